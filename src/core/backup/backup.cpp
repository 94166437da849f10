#include "core/backup/backup.h"

#include "core/questionnaire/statistics.h"
#include "core/workspace/participantclaim.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <map>

QString noBackupDataMessage()
{
    return QStringLiteral("Žádná data k záloze.");
}

QString backupCompletedMessage()
{
    return QStringLiteral("Zálohování bylo dokončeno.");
}

namespace {

// Participant numbers as the program writes them (the rule the study summary reads by too).
const QString kNumber = names::participantNumberPattern();

const QRegularExpression &resultPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^test - %1\\.csv$").arg(kNumber));
    return pattern;
}

const QRegularExpression &chartPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^test - %1_([1-6])\\.png$").arg(kNumber));
    return pattern;
}

// The session record beside a result file: "test - 3.json".
const QRegularExpression &sessionRecordPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^test - %1\\.json$").arg(kNumber));
    return pattern;
}

// A per-test file of a session that has not ended: "test - 3a.csv".
const QRegularExpression &perTestPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^test - %1[a-f]\\.csv$").arg(kNumber));
    return pattern;
}

// A kept abandoned attempt at a test: "test - 3a - přerušeno 1.txt".
const QRegularExpression &abandonedPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^test - %1[a-f] - přerušeno [1-9][0-9]{0,17}\\.txt$").arg(kNumber));
    return pattern;
}

// The play log of a session: "test - 3_prehravani.txt".
const QRegularExpression &playLogPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^test - %1_prehravani\\.txt$").arg(kNumber));
    return pattern;
}

// Every entry directly in `folder` (files and folders alike), by name.
QStringList entriesOf(const Workspace &workspace, const QString &folder)
{
    QDir dir(folder.isEmpty() ? workspace.root() : workspace.path(folder));
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct ParticipantFiles
{
    QString result;
    QString sessionRecord;
    QString charts[6];
    QStringList abandoned;
    QString record;
    QString playLog;
    bool perTestFiles = false; // a per-test file of the number is in the root
    // A session that has begun (its per-test files or kept attempts are there) and has no result
    // file yet is running, maybe at another booth, or its completion was interrupted: its record,
    // images and attempts belong to it until it ends, so the backup leaves them all.
    bool unfinished() const { return result.isEmpty() && (perTestFiles || !abandoned.isEmpty()); }
};

QString folderName()
{
    return QLatin1String(names::questionnaireFolder());
}

} // namespace

bool hasResultFiles(const Workspace &workspace)
{
    const QStringList files = workspace.listFiles(QString(), QStringLiteral("*.csv"));
    return std::any_of(
        files.begin(), files.end(), [](const QString &name) { return resultPattern().match(name).hasMatch(); });
}

QString freeBackupFolderName(const Workspace &workspace, const QString &base)
{
    QString name = base;
    for (int copy = 2; QFileInfo::exists(workspace.path(name)) || QFileInfo(workspace.path(name)).isSymLink(); ++copy)
        name = QStringLiteral("%1 (%2)").arg(base, QString::number(copy));
    return name;
}

// The files of every participant number found in the root and the questionnaire folder, by
// number.
static std::map<quint64, ParticipantFiles> participantFiles(const Workspace &workspace)
{
    // Keyed by the number's value: equal-length digit strings compare like numbers.
    auto key = [](const QString &digits) { return digits.toULongLong(); };
    std::map<quint64, ParticipantFiles> participants;

    for (const QString &name : entriesOf(workspace, QString())) {
        if (const QRegularExpressionMatch m = resultPattern().match(name); m.hasMatch())
            participants[key(m.captured(1))].result = name;
        else if (const QRegularExpressionMatch j = sessionRecordPattern().match(name); j.hasMatch())
            participants[key(j.captured(1))].sessionRecord = name;
        else if (const QRegularExpressionMatch c = chartPattern().match(name); c.hasMatch())
            participants[key(c.captured(1))].charts[c.captured(2).toInt() - 1] = name;
        else if (const QRegularExpressionMatch a = abandonedPattern().match(name); a.hasMatch())
            participants[key(a.captured(1))].abandoned << name;
        else if (const QRegularExpressionMatch t = perTestPattern().match(name); t.hasMatch())
            participants[key(t.captured(1))].perTestFiles = true;
        else if (const QRegularExpressionMatch p = playLogPattern().match(name); p.hasMatch())
            participants[key(p.captured(1))].playLog = name;
    }
    for (const QString &name : entriesOf(workspace, folderName())) {
        if (quint64 number = 0; isQuestionnaireRecordName(name, &number))
            participants[number].record = names::join(folderName(), name);
    }
    return participants;
}

QList<quint64> unfinishedSessions(const Workspace &workspace)
{
    QList<quint64> numbers;
    for (const auto &[number, files] : participantFiles(workspace)) {
        if (files.unfinished())
            numbers << number;
    }
    return numbers;
}

QVector<BackupItem> planBackup(const Workspace &workspace)
{
    QVector<BackupItem> items;
    for (const auto &[number, files] : participantFiles(workspace)) {
        if (files.unfinished())
            continue;
        if (!files.result.isEmpty())
            items.append({ files.result });
        // A record without a result file belongs to a session that was killed before its first
        // test was done, or to one that is only starting (at another booth): it stays while the
        // number is claimed.
        if (!files.sessionRecord.isEmpty() && (!files.result.isEmpty() || !participantClaimIsLive(workspace,
                                                   int(qMin<quint64>(number, INT_MAX)), ClaimContext::thisProcess())))
            items.append({ files.sessionRecord });
        for (const QString &chart : files.charts) {
            if (!chart.isEmpty())
                items.append({ chart });
        }
        for (const QString &attempt : files.abandoned)
            items.append({ attempt });
        if (!files.record.isEmpty())
            items.append({ files.record });
        if (!files.playLog.isEmpty())
            items.append({ files.playLog });
    }
    for (const QString &relative :
         { questionnaireSummaryFile(), sexChartImage(), ageChartImage(), experienceChartImage() }) {
        const QFileInfo info(workspace.path(relative));
        if (info.exists() || info.isSymLink())
            items.append({ relative });
    }
    return items;
}

// True when both files hold the same bytes.
static bool sameContent(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    while (true) {
        const QByteArray chunk = first.read(1 << 16);
        if (chunk != second.read(1 << 16))
            return false;
        if (chunk.isEmpty())
            return first.error() == QFileDevice::NoError && second.error() == QFileDevice::NoError;
    }
}

enum class MoveResult { Moved, Missing, Failed };

// Moves one file. On failure the source is where it was and `reason` tells why.
static MoveResult moveOne(const QString &source, const QString &destination, QString *reason)
{
    const QFileInfo info(source);
    if (!info.exists() && !info.isSymLink())
        return MoveResult::Missing; // gone meanwhile: nothing to move
    if (!info.isFile()) {
        *reason = QStringLiteral("není to soubor");
        return MoveResult::Failed;
    }
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
        *reason = QStringLiteral("v zálohovací složce už soubor toho jména je");
        return MoveResult::Failed;
    }

    // The copy is written to a temporary file, synced and renamed, never over an existing file;
    // only once it is on the disk may the original go.
    const qint64 size = info.size();
    if (const QString copyProblem = copyFileSynced(source, destination); !copyProblem.isEmpty()) {
        *reason = QStringLiteral("nelze ho zkopírovat (%1)").arg(copyProblem);
        return MoveResult::Failed;
    }
    const QFileInfo copy(destination);
    if (!copy.isFile() || copy.size() != size || !sameContent(source, destination)) {
        *reason = QStringLiteral("kopie není úplná (%1 z %2 bajtů)").arg(QString::number(copy.size()), QString::number(size));
        removeFile(destination);
        return MoveResult::Failed;
    }
    if (const QString removeProblem = removeFile(source); !removeProblem.isEmpty()) {
        *reason = QStringLiteral("zkopírován je, ale z pracovní složky ho nelze smazat (%1)").arg(removeProblem);
        return MoveResult::Failed;
    }
    return MoveResult::Moved;
}

BackupReport runBackup(const Workspace &workspace, const QString &folder, const QVector<BackupItem> &items)
{
    BackupReport report;
    report.folder = folder;

    const QString backupRoot = workspace.path(folder);
    QString &folderProblem = report.folderProblem;
    if (QFileInfo::exists(backupRoot) || QFileInfo(backupRoot).isSymLink())
        folderProblem = QStringLiteral("zálohovací složka „%1“ už existuje").arg(folder);
    else if (const QString reason = makeFoldersSynced(QDir(backupRoot).filePath(folderName())); !reason.isEmpty())
        folderProblem = QStringLiteral("zálohovací složku „%1“ nelze vytvořit (%2)").arg(folder, reason);

    for (const BackupItem &item : items) {
        QString reason = folderProblem;
        const MoveResult result = folderProblem.isEmpty()
            ? moveOne(workspace.path(item.relative), QDir(backupRoot).filePath(item.relative), &reason)
            : MoveResult::Failed;
        if (result == MoveResult::Moved) {
            report.moved << item.relative;
        } else if (result == MoveResult::Failed) {
            report.stayed << item.relative;
            report.problems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(item.relative), reason);
        }
    }
    return report;
}

QString incompleteBackupMessage(const BackupReport &report)
{
    if (report.stayed.isEmpty())
        return QStringLiteral("Zálohování se nepodařilo: %1.").arg(report.folderProblem);
    return QStringLiteral("Zálohování do složky „%1“ nebylo úplné. V pracovní složce zůstaly tyto soubory:\r\n\r\n%2")
        .arg(report.folder, report.problems.join(QStringLiteral("\r\n")));
}

QString unfinishedSessionsNote(const QList<quint64> &numbers)
{
    if (numbers.isEmpty())
        return QString();
    QStringList texts;
    for (const quint64 number : numbers)
        texts << QString::number(number);
    return QStringLiteral("Soubory neukončených sezení (účastník %1) včetně dotazníků zůstaly v pracovní složce: "
                          "sezení možná ještě běží na jiném stanovišti, nebo bylo přerušeno jeho dokončení.")
        .arg(texts.join(QStringLiteral(", ")));
}
