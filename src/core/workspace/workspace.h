#pragma once
// The workspace: one folder tree under a root fixed at start-up. Every name of the program is
// built here and joined to the root; the process never changes its current directory.

#include "core/workspace/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace names {
// Relative names inside the workspace, built with the host's separator conventions by joining.
QString join(const QString &folder, const QString &name);
QString setFolder(int test);                      // "vzorky" + n, n = 1..6
QString reference(int test);                      // vzorkyN/reference.wav
QString sample(int test, const QString &number);  // vzorkyN/vzorek_<number>.wav, number as text
QString testLetter(int test);                     // "a".."f"
QString perTestFile(int participant, int test);   // "test - Pa.csv"
// "test - Pa - přerušeno k.txt" (k = 1, 2 …): the rows of an attempt at a test that was left
// before its last repetition and then started again. Not a ".csv", so it neither counts for the
// participant number nor enters the averages.
QString abandonedAttempt(int participant, int test, int attempt);
QString resultFile(int participant);              // "test - P.csv"
// "test - P.json": the record of how the session was heard (machine, program, sound route,
// study fingerprint), beside the result file; not a ".csv", so the numbering is unchanged.
QString sessionRecord(int participant);
QString chartImage(int participant, int test);    // "test - P_n.png"
// "test - P_prehravani.txt": what the listener played in each presentation (playlogfile.h).
QString playLog(int participant);
QString questionnaireRecord(int participant);     // dotazniky/dotaznik - P.txt
QString tutorialSound(const QString &name);       // zvuk_napoveda/<name>.wav
QString backupFolder(const QDateTime &localTime); // "zaloha_vysledku_DD.MM.YYYY HH-MM"
QString orderFile();                              // vzorky1/data
// Every file a session of `participant` writes: the result file, the six per-test files, the
// six chart images, the questionnaire record and the session record.
QStringList sessionFiles(int participant);
// (The play log of the session is listed with them.)
inline const char *questionnaireFolder() { return "dotazniky"; }
inline const char *checkMark() { return "zatrzitko.png"; }

// A participant number in a file name, the one rule of the backup, the summary and the
// questionnaire statistics: decimal from 1 without leading zeros, at most 18 digits, so that
// it always fits a qint64 and numbers of equal length sort like their values.
constexpr int kMaxParticipantDigits = 18;
// The rule as a regular expression with one capturing group: "([1-9][0-9]{0,17})".
QString participantNumberPattern();
} // namespace names

// Result of the readiness check made at start-up.
struct Readiness
{
    bool ready = false;
    QString countText; // line 2 of the order file, unchanged; empty when not ready
};

class Workspace
{
public:
    // `root` is made absolute once; later changes of the current directory do not move it.
    explicit Workspace(const QString &root);

    const QString &root() const { return m_root; }
    // Absolute path of a relative workspace name.
    QString path(const QString &relative) const;

    // True when `relative` exists as a regular file (a folder of that name does not count).
    bool isFile(const QString &relative) const;

    // The 36 recordings of the six sets and vzorky1/data all exist as regular files; the count
    // text is read only when they do.
    Readiness readiness() const;

    // The folder `relative` (names below the root joined by "/"; "" is the root itself) as a
    // place the program writes into. Every folder on the way below the root must be a real
    // folder: a symbolic link is refused, since it may lead out of the workspace and the program
    // writes nothing outside it. With FolderUse::Create missing folders are created; with
    // FolderUse::Check a missing one is left to the writer, which reports it. Fails with a Czech
    // message naming the folder and the system's reason.
    enum class FolderUse { Check, Create };
    Status writableFolder(const QString &relative, FolderUse use) const;

    // Names of the regular files directly in `folder` (relative; "" for the root) that match
    // `mask` ("*.csv"), compared case-insensitively. Sorted by name. A name that is not valid
    // UTF-8 is listed too, with replacement characters where its bytes cannot be shown.
    QStringList listFiles(const QString &folder, const QString &mask) const;

    // Those of listFiles() whose stored names are not valid UTF-8: the program cannot open or
    // rename them by name, and the operator has to rename them.
    QStringList unreadableNames(const QString &folder, const QString &mask) const;

    // Participant number for a new session: the count of "*.csv" files in the root plus one,
    // moved on past every number that already has a file of its own (result file, per-test file,
    // chart image or questionnaire record), so no session ever overwrites another's files.
    int nextParticipantNumber() const;

    // True when any file that a session of `participant` writes exists already, or a kept
    // abandoned attempt of that participant.
    bool participantHasFiles(int participant) const;

private:
    QString m_root;
};
