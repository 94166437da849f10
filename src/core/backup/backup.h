#pragma once
// The results backup: which files leave the workspace, the folder they go to, and moving them
// so that nothing is ever lost or overwritten. No widgets here.

#include "core/workspace/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class Workspace;

QString noBackupDataMessage(); // "Žádná data k záloze."
QString backupCompletedMessage(); // "Zálohování bylo dokončeno."

// True when the workspace root holds a participant result file "test - <n>.csv" of any number.
// Numbers are never reused, so results need not start at 1; the per-test files of a session
// ("test - 3a.csv") are not results.
bool hasResultFiles(const Workspace &workspace);

// The backup folder name for `base` ("zaloha_vysledku_07.03.2016 14-05") that nothing in the
// workspace root uses yet: `base` itself, else `base` + " (2)", " (3)" …
QString freeBackupFolderName(const Workspace &workspace, const QString &base);

// One file to move: its name relative to the workspace root and relative to the backup folder
// (the same name, in the same sub-folder).
struct BackupItem
{
    QString relative;
};

// What a backup moves, in this order: for every participant number n in ascending order the
// result file "test - n.csv", its session record "test - n.json", its chart images "test - n_1.png" … "test - n_6.png", its kept
// abandoned attempts "test - n<letter> - přerušeno k.txt" (by name) and the record
// "dotazniky/dotaznik - n.txt", and its play log "test - n_prehravani.txt" (which the study
// summary reads beside the result file); then "dotazniky/dotazniky.csv", "pohlavi.png",
// "vekove_rozlozeni.png" and "zkusenosti.png". Only entries that exist are listed. Names match
// exactly; per-test files of an unfinished session and every other file are never listed.
// A session that has not ended (per-test files or kept attempts and no result file, see
// unfinishedSessions) is left whole: none of its files is listed.
// An entry of such a name that is not a regular file (a folder) is listed too, so that the
// move reports it instead of passing over it silently.
QVector<BackupItem> planBackup(const Workspace &workspace);

// The participant numbers whose session has begun and not ended: a per-test file "test - na.csv"
// or a kept attempt is in the root and no result file "test - n.csv". Such a session may be
// running at another booth, or its completion was interrupted; the backup leaves all its files,
// the open questionnaire record included. Ascending.
QList<quint64> unfinishedSessions(const Workspace &workspace);

// The note that the files of the sessions `numbers` stayed in the workspace; empty for none.
QString unfinishedSessionsNote(const QList<quint64> &numbers);

struct BackupReport
{
    QString folder; // the backup folder's name in the workspace root
    QStringList moved; // relative names, in the order moved
    QStringList stayed; // relative names still in the workspace
    QStringList problems; // one Czech line per name in `stayed`, giving the reason
    QString folderProblem; // why the backup folder could not be made; empty when it was
    bool complete() const { return stayed.isEmpty() && folderProblem.isEmpty(); }
};

// Creates `folder` and its "dotazniky" sub-folder in the workspace root and moves every item
// into it. A move copies the file to the backup folder, checks that the copy is complete and of
// the source's size, and only then deletes the source. A destination that exists already is
// never replaced. A file that cannot be moved stays where it is and is listed in the report;
// the others are moved all the same.
BackupReport runBackup(const Workspace &workspace, const QString &folder, const QVector<BackupItem> &items);

// The message for a backup that is not complete: the folder and each file left behind with its
// reason.
QString incompleteBackupMessage(const BackupReport &report);
