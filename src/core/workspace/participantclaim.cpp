#include "core/workspace/participantclaim.h"

#include "core/workspace/diskio.h"
#include "core/workspace/systemerror.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace names {

QString participantClaim(int participant)
{
    return join(QLatin1String(questionnaireFolder()), QStringLiteral(".zabrano - %1").arg(participant));
}

QString claimLog()
{
    return join(QLatin1String(questionnaireFolder()), QStringLiteral("protokol_stanic.txt"));
}

} // namespace names

namespace {

constexpr qint64 kClaimBytes = 4096; // a claim is three short lines
constexpr qint64 kStaleAfterSeconds = 24 * 60 * 60;

bool processRunsHere(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    // Signal 0 only asks: EPERM means the process exists and belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true; // not known: never judged stale on this host
#endif
}

// The claim file's bytes, or an empty array when it cannot be read (gone, or not a file).
QByteArray readClaim(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(kClaimBytes);
}

// Appends one line to the log of take-overs and writes it to the error output. A log that
// cannot be written does not stop the session: the error output still has the line.
void logLine(const Workspace &workspace, const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    const QString path = workspace.path(names::claimLog());
    if (checkNotLink(path).ok()) {
        int fd = -1;
        if (diskio::openForWriting(path, O_CREAT | O_APPEND, &fd) == 0) {
            const QByteArray bytes = line.toUtf8() + "\r\n";
            if (diskio::writeAll(fd, path, bytes.constData(), bytes.size()) == 0)
                diskio::syncFile(fd, path);
            diskio::closeFile(fd, path);
        }
    }
}

enum class Created { Yes, Exists };

// Creates the claim file exclusively with `bytes`, synced with its folder. A failure after the
// create removes the file again.
Expected<Created> createClaim(const QString &path, const QByteArray &bytes)
{
    int fd = -1;
    if (const int e = diskio::openForWriting(path, O_CREAT | O_EXCL, &fd)) {
        if (e == EEXIST)
            return Created::Exists;
        return Status::failure(cannotCreateMessage(path, systemErrorReason(e)));
    }
    int error = diskio::writeAll(fd, path, bytes.constData(), bytes.size());
    if (!error)
        error = diskio::syncFile(fd, path);
    const int closed = diskio::closeFile(fd, path);
    if (!error)
        error = closed;
    if (!error)
        error = diskio::syncFolder(QFileInfo(path).absolutePath());
    if (error) {
        diskio::unlink(path); // ours: a claim that is not known to be on the disk claims nothing
        return Status::failure(cannotWriteMessage(path, systemErrorReason(error)));
    }
    return Created::Yes;
}

QString ownerText(const ClaimOwner &owner, const QByteArray &bytes)
{
    if (!owner.valid)
        return QStringLiteral("nečitelný obsah (%1 bajtů)").arg(bytes.size());
    return QStringLiteral("stanice %1, proces %2, od %3")
        .arg(owner.host, QString::number(owner.pid), owner.time.toString(Qt::ISODate));
}

// Takes the stale claim whose bytes were `stale` away: it is renamed to a name of this process
// first, so that of two programs that found it stale at once only one moves it, and one that
// moved a fresh claim of a third (made between the read and the rename) puts it back. True when
// the stale claim is gone and the number may be claimed again.
bool takeOver(const Workspace &workspace, const QString &path, int participant, const QByteArray &stale,
    const QDateTime &modified, const ClaimContext &context)
{
    const QString moved = QStringLiteral("%1.prevzato %2 %3").arg(path, context.host, QString::number(context.pid));
    if (diskio::rename(path, moved, false) != 0)
        return false; // gone meanwhile, or moved by another program: look again
    const QByteArray bytes = readClaim(moved);
    if (bytes != stale) {
        diskio::rename(moved, path, false); // a fresh claim of another program: give it back
        return false;
    }
    diskio::unlink(moved);
    const ClaimOwner owner = parseClaim(stale);
    logLine(workspace,
        QStringLiteral("%1 stanice %2 (proces %3): převzato opuštěné číslo účastníka %4 (%5, soubor změněn %6)")
            .arg(context.now.toString(Qt::ISODate), context.host, QString::number(context.pid),
                QString::number(participant), ownerText(owner, stale), modified.toUTC().toString(Qt::ISODate)));
    return true;
}

} // namespace

ClaimContext ClaimContext::thisProcess()
{
    return { QSysInfo::machineHostName(), QCoreApplication::applicationPid(), QDateTime::currentDateTimeUtc(),
        processRunsHere };
}

ClaimOwner parseClaim(const QByteArray &bytes)
{
    ClaimOwner owner;
    const QList<QByteArray> lines = bytes.split('\n');
    auto value = [&lines](const char *key) {
        const QByteArray prefix = QByteArray(key) + '=';
        for (QByteArray line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.startsWith(prefix))
                return QString::fromUtf8(line.mid(prefix.size()));
        }
        return QString();
    };
    bool pidOk = false;
    owner.host = value("stanice");
    owner.pid = value("proces").toLongLong(&pidOk);
    owner.time = QDateTime::fromString(value("cas"), Qt::ISODate);
    owner.valid = !owner.host.isEmpty() && pidOk && owner.time.isValid();
    return owner;
}

QByteArray claimBytes(const ClaimOwner &owner)
{
    return encodeLines({ QStringLiteral("stanice=") + owner.host, QStringLiteral("proces=") + QString::number(owner.pid),
        QStringLiteral("cas=") + owner.time.toUTC().toString(Qt::ISODate) });
}

bool claimIsStale(const ClaimOwner &owner, const QDateTime &modified, const ClaimContext &context)
{
    if (owner.valid && owner.host == context.host)
        return owner.pid != context.pid && !context.processRuns(owner.pid);
    // Another host's claim (or one that cannot be read) cannot be looked up: only its age tells.
    const QDateTime since = owner.valid ? owner.time : modified;
    return since.isValid() && since.secsTo(context.now) > kStaleAfterSeconds;
}

bool participantClaimIsLive(const Workspace &workspace, int participant, const ClaimContext &context)
{
    const QString path = workspace.path(names::participantClaim(participant));
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    return !claimIsStale(parseClaim(readClaim(path)), info.lastModified().toUTC(), context);
}

Expected<std::unique_ptr<ParticipantClaim>> ParticipantClaim::claimNext(
    const Workspace &workspace, const ClaimContext &context)
{
    const QByteArray bytes = claimBytes({ true, context.host, context.pid, context.now });
    int participant = workspace.listFiles(QString(), QStringLiteral("*.csv")).size() + 1;
    int attempts = 0; // on one number: a claim that keeps changing is passed over
    for (;;) {
        if (workspace.participantHasFiles(participant)) {
            ++participant;
            attempts = 0;
            continue;
        }
        const QString path = workspace.path(names::participantClaim(participant));
        if (Status link = checkNotLink(path); !link)
            return link;
        const Expected<Created> created = createClaim(path, bytes);
        if (!created)
            return created.status();
        if (created.value() == Created::Yes) {
            std::unique_ptr<ParticipantClaim> claim(new ParticipantClaim(path, participant, bytes));
            // A session of a program without claims may have begun meanwhile.
            if (!workspace.participantHasFiles(participant))
                return std::move(claim);
            claim->release();
            ++participant;
            attempts = 0;
            continue;
        }
        const QByteArray existing = readClaim(path);
        const QDateTime modified = QFileInfo(path).lastModified().toUTC();
        if (++attempts < 10 && claimIsStale(parseClaim(existing), modified, context)
            && takeOver(workspace, path, participant, existing, modified, context))
            continue; // the number is free again: claim it
        if (attempts < 10 && !QFileInfo::exists(path))
            continue; // released meanwhile
        ++participant;
        attempts = 0;
    }
}

void ParticipantClaim::release()
{
    if (m_released)
        return;
    m_released = true;
    // Taken over meanwhile (a program that was thought gone): the claim is no longer ours.
    if (readClaim(m_path) == m_bytes)
        diskio::unlink(m_path);
}
