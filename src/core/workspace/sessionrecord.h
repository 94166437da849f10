#pragma once
// The session record "test - P.json": how one listener's session was heard, so that a researcher
// can show later that every listener heard the same thing. Written when the session starts (so
// that a session that is killed still leaves its start, its machine and its output volume) and
// written again, whole, when it completes (the end time and the route actually used). It lies
// beside the result file and travels with it in the backup and the import from another booth.
//
// The study fingerprint identifies what was played: a SHA-256 over the SHA-256 of each of the
// 36 recordings (vzorky1/reference.wav … vzorky6/vzorek_5.wav), of the order file vzorky1/data
// and, where it exists, of the sample roles studie/role_vzorku.csv, each line naming the file.
// Two booths with byte-identical recordings, orders and roles have the same fingerprint.

#include "core/workspace/result.h"
#include "platform/sound/outputinfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

class Workspace;

namespace names {
QString sampleRolesFile(); // studie/role_vzorku.csv
} // namespace names

struct SessionRecord
{
    int participant = 0; // 0: no record (a session rebuilt from its files)
    QString programVersion;
    QString host;
    QDateTime start; // local time with its offset from UTC
    QDateTime end;   // invalid while the session runs (or when it was killed)
    SoundOutputDescription output;
    int repetitions = 0;
    QString fingerprint; // 64 hex digits; empty when the study could not be read
    QString fingerprintNote; // why not, in Czech
    bool sampleRoles = false; // the fingerprint includes studie/role_vzorku.csv
};

QString programVersion(); // this build's version ("2.0.6")

// The record as the file holds it: JSON, UTF-8, CR LF line ends.
QByteArray sessionRecordBytes(const SessionRecord &record);
// Parses a record; fails with a Czech reason for anything that is not one.
Expected<SessionRecord> parseSessionRecord(const QByteArray &bytes);
// Reads the record at `path` as every reader reads (a regular file inside `root`, at most 64 KB).
Expected<SessionRecord> readSessionRecord(const QString &path, const QString &root);

// The study fingerprint of the workspace (see above); a recording or the order file that cannot
// be read fails with a Czech reason naming it. Each file's hash is kept for the rest of the run
// while its size, time and identity stay the same, so only the first session start reads the
// recordings.
struct StudyFingerprint
{
    QString hex;
    bool sampleRoles = false;
};
Expected<StudyFingerprint> studyFingerprint(const Workspace &workspace);

// The newest record (by start time) of host `host` in the root and its backup folders, other
// than participant `except` of the root; nullopt when there is none.
std::optional<SessionRecord> previousSessionRecord(const Workspace &workspace, const QString &host, int except);

// The notice for an output volume that changed by more than kVolumeChangeDb since the previous
// session (both values, and that the program itself changes nothing); empty when it did not, or
// when either volume is not known.
constexpr double kVolumeChangeDb = 0.5;
QString volumeChangeNotice(const SessionRecord &previous, const SessionRecord &current);

// The volume as the record and the messages show it: "-12,3 dB" (decimal comma).
QString volumeText(double db);
