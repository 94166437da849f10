#include "core/summary/stationimport.h"

#include "core/workspace/diskio.h"
#include "core/workspace/filereader.h"
#include "core/workspace/sessionrecord.h"
#include "core/workspace/systemerror.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <set>

namespace {

const QString kStationPrefix = QStringLiteral("stanice_");
const QString kTemporaryPrefix = QStringLiteral(".stanice_prenos_");
const QString kManifest = QStringLiteral(".puvod"); // in each station folder: what it was made of

QString sanitizedHost(const QString &host)
{
    QString name;
    for (const QChar c : host) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.');
        name += plain ? c : QLatin1Char('-');
    }
    return name.left(40).isEmpty() ? QStringLiteral("stanice") : name.left(40);
}

// The real folders directly in `folder` whose names start with `prefix`.
QStringList subfolders(const QString &folder, const QString &prefix)
{
    QStringList found;
    for (const QFileInfo &info : QDir(folder).entryInfoList({ prefix + QLatin1Char('*') },
             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!info.isSymLink())
            found << info.fileName();
    }
    return found;
}

// The result hashes every earlier import holds, each with its station folder.
std::map<QString, QString> importedResults(const Workspace &workspace)
{
    std::map<QString, QString> imported;
    for (const QString &station : subfolders(workspace.root(), kStationPrefix)) {
        const Expected<QStringList> lines
            = readLines(workspace.path(names::join(station, kManifest)), { 64 << 20, 64 << 10, 0 }, workspace.root());
        if (!lines)
            continue;
        for (const QString &line : lines.value()) {
            const QString hash = line.section(QLatin1Char(' '), 0, 0);
            if (hash.size() == 64)
                imported.emplace(hash, station);
        }
    }
    return imported;
}

bool isInsideOrSame(const QString &inner, const QString &outer)
{
    const QString a = QFileInfo(inner).canonicalFilePath();
    const QString b = QFileInfo(outer).canonicalFilePath();
    return !a.isEmpty() && (a == b || a.startsWith(b + QLatin1Char('/')));
}

} // namespace

Expected<StationImportPlan> planStationImport(const Workspace &workspace, const QString &source)
{
    const QFileInfo info(source);
    if (!info.isDir())
        return Status::failure(QStringLiteral("Složka „%1“ neexistuje.").arg(source));
    if (isInsideOrSame(source, workspace.root()))
        return Status::failure(QStringLiteral("Složka „%1“ je tato pracovní složka nebo leží v ní. Vyberte pracovní "
                                              "složku jiné stanice nebo kopii jejích výsledků.")
                                   .arg(source));
    const Expected<StudyFingerprint> current = studyFingerprint(workspace);
    if (!current)
        return Status::failure(
            QStringLiteral("Otisk této studie nelze spočítat, výsledky jiné stanice proto nelze ověřit.\r\n\r\n%1")
                .arg(current.message()));

    StationImportPlan plan;
    plan.source = info.absoluteFilePath();
    const std::map<QString, QString> imported = importedResults(workspace);
    static const QRegularExpression resultName(QStringLiteral("^test - %1\\.csv$").arg(names::participantNumberPattern()));
    QStringList folders { QString() };
    folders << subfolders(plan.source, QStringLiteral("zaloha_vysledku_"));
    for (const QString &folder : folders) {
        const QDir dir(folder.isEmpty() ? plan.source : QDir(plan.source).filePath(folder));
        for (const QString &name : dir.entryList({ QStringLiteral("test - *.csv") }, QDir::Files, QDir::Name)) {
            const QRegularExpressionMatch match = resultName.match(name);
            if (!match.hasMatch())
                continue;
            StationListener listener;
            listener.folder = folder;
            listener.participant = match.captured(1).toInt();
            const QString result = names::join(folder, name);
            const Expected<QByteArray> bytes
                = readWorkspaceFile(QDir(plan.source).filePath(result), plan.source, readlimits::kResultFileBytes);
            if (!bytes)
                return Status::failure(
                    QStringLiteral("Soubor „%1“ nelze přečíst: %2").arg(QDir(plan.source).filePath(result), bytes.message()));
            listener.resultHash
                = QString::fromLatin1(QCryptographicHash::hash(bytes.value(), QCryptographicHash::Sha256).toHex());
            listener.files << result;
            for (int test = 1; test <= 6; ++test)
                listener.files << names::join(folder, names::chartImage(listener.participant, test));
            listener.files << names::join(folder, names::sessionRecord(listener.participant))
                           << names::join(folder, names::questionnaireRecord(listener.participant));
            listener.files.erase(std::remove_if(listener.files.begin() + 1, listener.files.end(),
                                     [&](const QString &file) {
                                         return !QFileInfo(QDir(plan.source).filePath(file)).isFile();
                                     }),
                listener.files.end());

            const QString recordPath = QDir(plan.source).filePath(names::join(folder, names::sessionRecord(listener.participant)));
            if (QFileInfo::exists(recordPath)) {
                const Expected<SessionRecord> record = readSessionRecord(recordPath, plan.source);
                if (!record) {
                    plan.foreign << QStringLiteral("%1 (záznam sezení nelze přečíst: %2)").arg(result, record.message());
                    continue;
                }
                if (plan.host.isEmpty())
                    plan.host = record->host;
                if (record->fingerprint.isEmpty()) {
                    plan.withoutRecord << result;
                } else if (record->fingerprint != current->hex) {
                    plan.foreign << QStringLiteral("%1 (otisk studie %2…, tato studie %3…)")
                                        .arg(result, record->fingerprint.left(8), current->hex.left(8));
                    continue;
                } else {
                    listener.hasRecord = true;
                }
            } else {
                plan.withoutRecord << result;
            }
            if (const auto it = imported.find(listener.resultHash); it != imported.end()) {
                if (plan.alreadyImported++ == 0)
                    plan.alreadyImportedIn = it->second;
                plan.withoutRecord.removeAll(result);
                continue;
            }
            plan.listeners << listener;
        }
    }
    if (plan.listeners.isEmpty() && plan.foreign.isEmpty() && plan.alreadyImported == 0)
        return Status::failure(QStringLiteral("Ve složce „%1“ nejsou žádné výsledky posluchačů (soubory „test - "
                                              "číslo.csv“ v ní ani v jejích zálohách).")
                                   .arg(plan.source));
    if (plan.host.isEmpty())
        plan.host = info.fileName();
    return plan;
}

QString foreignStudyMessage(const StationImportPlan &plan)
{
    if (plan.foreign.isEmpty())
        return QString();
    return QStringLiteral("Výsledky ve složce „%1“ nepatří k této studii: stanice je získala s jinými nahrávkami, "
                          "jiným pořadím nebo jinými rolemi vzorků. Nic nebylo přidáno.\r\n\r\n%2")
        .arg(plan.source, plan.foreign.join(QStringLiteral("\r\n")));
}

QString alreadyImportedMessage(const StationImportPlan &plan)
{
    if (!plan.listeners.isEmpty() || plan.alreadyImported == 0)
        return QString();
    return QStringLiteral("Výsledky ze složky „%1“ už v pracovní složce jsou (ve složce „%2“); znovu se nepřidávají.")
        .arg(plan.source, plan.alreadyImportedIn);
}

QString withoutRecordQuestion(const StationImportPlan &plan)
{
    return QStringLiteral("Tyto výsledky nemají záznam sezení s otiskem studie (zapsal je starší program), nelze "
                          "proto ověřit, že posluchači slyšeli tytéž nahrávky ve stejném pořadí:\r\n\r\n%1\r\n\r\n"
                          "Přidat je přesto?")
        .arg(plan.withoutRecord.join(QStringLiteral("\r\n")));
}

QString stationFolderName(const Workspace &workspace, const QString &host, const QDateTime &now)
{
    const QString base = kStationPrefix + sanitizedHost(host) + QLatin1Char('_')
        + now.toString(QStringLiteral("dd.MM.yyyy HH-mm"));
    QString name = base;
    for (int copy = 2; QFileInfo::exists(workspace.path(name)) || QFileInfo(workspace.path(name)).isSymLink(); ++copy)
        name = QStringLiteral("%1 (%2)").arg(base, QString::number(copy));
    return name;
}

Expected<QString> runStationImport(
    const Workspace &workspace, const StationImportPlan &plan, const QDateTime &now, const std::atomic<bool> *cancelled)
{
    // What a kill left of an earlier import is never read; it goes now.
    for (const QString &left : subfolders(workspace.root(), kTemporaryPrefix))
        QDir(workspace.path(left)).removeRecursively();

    QString letters;
    for (int i = 0; i < 8; ++i)
        letters += QLatin1Char(char('a' + QRandomGenerator::global()->bounded(26)));
    const QString temporary = workspace.path(kTemporaryPrefix + letters);
    auto fail = [&](const QString &message) {
        QDir(temporary).removeRecursively();
        return Status::failure(message + QStringLiteral("\r\n\r\nNic nebylo přidáno."));
    };
    if (const QString reason = makeFoldersSynced(temporary); !reason.isEmpty())
        return fail(cannotCreateFolderMessage(temporary, reason));

    QStringList manifest { QStringLiteral("zdroj=") + plan.source, QStringLiteral("stanice=") + plan.host,
        QStringLiteral("cas=") + now.toString(Qt::ISODate) };
    std::set<QString> madeFolders;
    for (const StationListener &listener : plan.listeners) {
        for (const QString &file : listener.files) {
            if (cancelled && cancelled->load())
                return fail(QStringLiteral("Přidávání bylo přerušeno."));
            const QString destination = QDir(temporary).filePath(file);
            const QString folder = QFileInfo(destination).absolutePath();
            if (madeFolders.insert(folder).second) {
                if (const QString reason = makeFoldersSynced(folder); !reason.isEmpty())
                    return fail(cannotCreateFolderMessage(folder, reason));
            }
            const QString from = QDir(plan.source).filePath(file);
            if (const QString reason = copyFileUnsynced(from, destination); !reason.isEmpty())
                return fail(QStringLiteral("Soubor „%1“ nelze přenést do pracovní složky.\r\n\r\n%2").arg(from, reason));
        }
        manifest << listener.resultHash + QLatin1Char(' ') + listener.files.first();
    }
    if (Status written = writeWholeFile(QDir(temporary).filePath(kManifest), manifest); !written)
        return fail(written.message());
    // Every copy reaches the disk before the folder gets its name (one sync for all of them).
    if (const int e = diskio::syncFileSystem(temporary))
        return fail(cannotWriteMessage(temporary, systemErrorReason(e)));

    const QString name = stationFolderName(workspace, plan.host, now);
    if (const int e = diskio::rename(temporary, workspace.path(name), false))
        return fail(QStringLiteral("Složku „%1“ nelze vytvořit.\r\n\r\n%2").arg(workspace.path(name), systemErrorReason(e)));
    if (const int e = diskio::syncFolder(workspace.root()))
        return Status::failure(QStringLiteral("Výsledky jsou ve složce „%1“, ale nemusí být na disku uložené: %2")
                                   .arg(workspace.path(name), systemErrorReason(e)));
    return name;
}
