#include "core/preparation/studychange.h"

#include "core/workspace/orderfile.h"
#include "core/workspace/sessionrecord.h"
#include "core/workspace/workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <set>

namespace {

// The folders that hold results: the root, its backups, the folders from other booths and
// their backups (real folders only).
QStringList resultFolders(const Workspace &workspace)
{
    QStringList folders { QString() };
    const auto subfolders = [&workspace](const QString &folder, const QStringList &masks) {
        QStringList found;
        const QDir dir(folder.isEmpty() ? workspace.root() : workspace.path(folder));
        for (const QFileInfo &info : dir.entryInfoList(masks, QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!info.isSymLink())
                found << names::join(folder, info.fileName());
        }
        return found;
    };
    folders << subfolders(QString(), { QStringLiteral("zaloha_vysledku_*") });
    for (const QString &station : subfolders(QString(), { QStringLiteral("stanice_*") }))
        folders << station << subfolders(station, { QStringLiteral("zaloha_vysledku_*") });
    return folders;
}

QString listenersText(int count)
{
    return count == 1 ? QStringLiteral("1 posluchače") : QStringLiteral("%1 posluchačů").arg(count);
}

QString repetitionsText(int count)
{
    return count == 1 ? QStringLiteral("1 opakováním") : QStringLiteral("%1 opakováními").arg(count);
}

} // namespace

StudyResults currentStudyResults(const Workspace &workspace)
{
    StudyResults results;
    const Expected<OrderData> orders = readOrderFile(workspace.path(names::orderFile()), workspace.root());
    if (orders)
        results.repetitions = orders->repetitionCount;
    const Expected<StudyFingerprint> fingerprint = studyFingerprint(workspace);
    static const QRegularExpression resultName(
        QStringLiteral("^test - %1\\.(csv|json)$").arg(names::participantNumberPattern()),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &folder : resultFolders(workspace)) {
        std::set<QString> counted;
        for (const QString &name : workspace.listFiles(folder, QStringLiteral("test - *"))) {
            const QRegularExpressionMatch match = resultName.match(name);
            if (!match.hasMatch() || counted.count(match.captured(1)))
                continue;
            const int participant = match.captured(1).toInt();
            const QString record = workspace.path(names::join(folder, names::sessionRecord(participant)));
            bool current = false;
            if (QFileInfo::exists(record)) {
                const Expected<SessionRecord> read = readSessionRecord(record, workspace.root());
                current = read && fingerprint && read->fingerprint == fingerprint->hex;
            } else {
                current = match.captured(2).compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
            }
            if (current) {
                counted.insert(match.captured(1));
                ++results.listeners;
            }
        }
    }
    return results;
}

QString studyChangeQuestion(const StudyResults &results, int newCount, bool preparation)
{
    const QString have = QStringLiteral("V pracovní složce jsou výsledky %1 s %2.")
                             .arg(listenersText(results.listeners), repetitionsText(results.repetitions));
    const QString count = newCount == results.repetitions
        ? QStringLiteral("počet opakování zůstane %1").arg(newCount)
        : QStringLiteral("počet opakování se změní z %1 na %2").arg(results.repetitions).arg(newCount);
    const QString change = preparation
        ? QStringLiteral("Nová příprava změní nahrávky v sadách i pořadí vzorků (%1).").arg(count)
        : QStringLiteral("Nová pořadí změní pořadí vzorků (%1).").arg(count);
    return have + QLatin1Char(' ') + change
        + QStringLiteral(" Další posluchači by pak hodnotili jinou studii než dosavadní; souhrn studie je "
                         "ukáže odděleně podle otisku studie.\r\n\r\n")
        + (preparation ? QStringLiteral("Připravit vzorky a data znovu?") : QStringLiteral("Generovat pořadí znovu?"));
}
