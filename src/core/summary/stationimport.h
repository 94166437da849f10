#pragma once
// "Přidat výsledky z jiné stanice": the results of another booth (its workspace, or a folder
// copied from it onto a USB stick) brought into this workspace, into a folder of their own
// "stanice_<host>_<DD.MM.YYYY HH-MM>" that the study summary reads as it reads backups.
//
// From the source's root and each of its backup folders "zaloha_vysledku_…" the listeners' files
// are taken: the result file "test - P.csv", its chart images, its session record
// "test - P.json" and its questionnaire record "dotazniky/dotaznik - P.txt", each backup in a
// folder of the same name inside the station folder. The study fingerprint of every session
// record must be this workspace's: results of another study are refused, results without a
// record (an older program) need the operator's yes. A listener whose result file (by its
// content) was imported before is left out, so importing the same folder twice is refused and
// importing it again after more sessions brings only the new ones.
//
// The copy is whole or nothing: the files go into a hidden folder ".stanice_prenos_…" first
// (checked writes, then one sync of the file system for all of them), which is renamed to its name only once everything is there; a
// failure removes it, and one left by a kill is removed at the next import. Nothing existing is
// ever overwritten. No widgets; the functions may run off the window thread.

#include "core/workspace/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>

class Workspace;

struct StationListener
{
    QString folder; // relative to the source: "" or "zaloha_vysledku_…"
    int participant = 0;
    QStringList files; // relative to the source, the result file first
    QString resultHash; // SHA-256 (hex) of the result file
    bool hasRecord = false; // a session record of this study lies beside it
};

struct StationImportPlan
{
    QString source; // absolute
    QString host;   // the booth's name, from its session records (else the folder's name)
    QVector<StationListener> listeners; // to be copied
    QStringList foreign;       // result files of another study (relative to the source, with why)
    QStringList withoutRecord; // result files without a session record (relative to the source)
    int alreadyImported = 0;   // listeners left out: an earlier import holds them
    QString alreadyImportedIn; // the station folder of the first of those
};

// Looks at `source`: which listeners it holds, their fingerprints against this workspace's, and
// which of them were imported before. Fails with a Czech message when `source` is not a folder,
// is this workspace or lies inside it, or holds no results at all.
Expected<StationImportPlan> planStationImport(const Workspace &workspace, const QString &source);

// The refusal of a plan with results of another study, naming them; empty when there are none.
QString foreignStudyMessage(const StationImportPlan &plan);
// The refusal of a source whose every listener was imported before; empty when some are new.
QString alreadyImportedMessage(const StationImportPlan &plan);
// The question before importing results that have no session record.
QString withoutRecordQuestion(const StationImportPlan &plan);

// The station folder's name for `host` at `now` that the root does not hold yet.
QString stationFolderName(const Workspace &workspace, const QString &host, const QDateTime &now);

// Copies the plan's listeners into a new station folder (see above) and returns its name. A
// failure (a full disk, a file that cannot be read) leaves nothing of the import and names the
// file with the reason.
Expected<QString> runStationImport(
    const Workspace &workspace, const StationImportPlan &plan, const QDateTime &now, const std::atomic<bool> *cancelled = nullptr);
