#pragma once
// The participant number of a session, claimed before any file of the session exists, so that two
// booths sharing one workspace never give two listeners the same number.
//
// A claim is the file "dotazniky/.zabrano - P", created exclusively (O_EXCL): of two programs
// that count the same "*.csv" files at the same moment only one creates it, and the other moves
// on to the next number. It lives in the questionnaire folder, which every session needs anyway:
// not a "*.csv" of the root (the count stays as it was), on the same disk as the session's files
// (a shared network folder included), and never moved by the backup. It holds the host name, the
// process id and the time of the claim; it is removed when the session completes or is left.
//
// A claim left by a program that was killed is stale: its host is this host and no process of
// that id runs here, or it comes from another host and is older than a day. A stale claim is taken
// over, and every take-over is written as a line into the log (claimLog) and to the error output.

#include "core/workspace/result.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class Workspace;

namespace names {
QString participantClaim(int participant); // dotazniky/.zabrano - P
QString claimLog();                        // dotazniky/protokol_stanic.txt
} // namespace names

// Who claims, and how a claim's owner is judged. The defaults describe this process on this
// machine; tests give other hosts, ids and times.
struct ClaimContext
{
    QString host;    // this machine's name
    qint64 pid = 0;  // this process
    QDateTime now;   // UTC
    // Whether a process of this id runs on this host.
    std::function<bool(qint64 pid)> processRuns;

    static ClaimContext thisProcess();
};

// What a claim file says about its owner; `valid` is false for a file that is not (yet) one
// (a claim being written holds nothing for an instant).
struct ClaimOwner
{
    bool valid = false;
    QString host;
    qint64 pid = 0;
    QDateTime time; // UTC
};
ClaimOwner parseClaim(const QByteArray &bytes);
QByteArray claimBytes(const ClaimOwner &owner);

// A claim file left by a program that no longer runs (see above). `modified` stands in for the
// time of a claim whose content cannot be read.
bool claimIsStale(const ClaimOwner &owner, const QDateTime &modified, const ClaimContext &context);

// True when the number `participant` is claimed by a session that may still run (a claim that is
// not stale): its files are not to be touched by anything but that session.
bool participantClaimIsLive(const Workspace &workspace, int participant, const ClaimContext &context);

class ParticipantClaim
{
public:
    ParticipantClaim(const ParticipantClaim &) = delete;
    ParticipantClaim &operator=(const ParticipantClaim &) = delete;
    // Releases the claim (a session left with the program, or replaced by the next one).
    ~ParticipantClaim() { release(); }

    // Claims the number of a new session: the count of "*.csv" files in the root plus one, moved
    // on while that number is claimed or any file of a session of that number exists. The
    // questionnaire folder must exist. A failure (the claim cannot be written) names the file;
    // nothing is left behind.
    static Expected<std::unique_ptr<ParticipantClaim>> claimNext(
        const Workspace &workspace, const ClaimContext &context = ClaimContext::thisProcess());

    int participant() const { return m_participant; }
    // Removes the claim file when it is still this claim's own; later calls do nothing.
    void release();

private:
    ParticipantClaim(QString path, int participant, QByteArray bytes)
        : m_path(std::move(path)), m_participant(participant), m_bytes(std::move(bytes))
    {
    }
    QString m_path;
    int m_participant = 0;
    QByteArray m_bytes; // the claim file's content as written
    bool m_released = false;
};
