#include "core/workspace/sessionrecord.h"

#include "core/workspace/filereader.h"
#include "core/workspace/workspace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <cmath>

#ifndef TESTOVANI_VERSION
#define TESTOVANI_VERSION "0"
#endif

namespace names {
QString sampleRolesFile()
{
    return join(QStringLiteral("studie"), QStringLiteral("role_vzorku.csv"));
}
} // namespace names

namespace {

constexpr qint64 kRecordBytes = 64 << 10;
// A recording of two hours at 384 kHz, eight channels of 32 bits is far below this.
constexpr qint64 kRecordingBytes = qint64(16) << 30;
constexpr int kFormat = 1;

QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs) : QString();
}

// One file's SHA-256, read in chunks (a recording may be large); the file is opened as every
// reader opens (a regular file inside the workspace).
struct CachedHash
{
    qint64 size = 0;
    qint64 modifiedMs = 0;
    FileIdentity identity;
    QByteArray hash;
};

Expected<QByteArray> fileHash(const QString &path, const QString &root)
{
    static QMutex mutex;
    static QHash<QString, CachedHash> cache;
    WorkspaceFile checked;
    if (Status opened = checked.open(path, root, kRecordingBytes); !opened)
        return opened;
    const QFileInfo info(path);
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    {
        QMutexLocker lock(&mutex);
        const auto it = cache.constFind(path);
        if (it != cache.constEnd() && it->size == checked.size() && it->modifiedMs == modified
            && it->identity == checked.identity())
            return it->hash;
    }
    QFile file(info.canonicalFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (;;) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
    }
    if (file.error() != QFileDevice::NoError)
        return Status::failure(file.errorString());
    const QByteArray result = hash.result();
    QMutexLocker lock(&mutex);
    cache.insert(path, { checked.size(), modified, checked.identity(), result });
    return result;
}

QString rolesPath(const Workspace &workspace)
{
    return workspace.path(names::sampleRolesFile());
}

} // namespace

QString programVersion()
{
    return QStringLiteral(TESTOVANI_VERSION);
}

QString volumeText(double db)
{
    return QString::number(db, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" dB");
}

QByteArray sessionRecordBytes(const SessionRecord &record)
{
    QJsonObject output;
    output.insert(QStringLiteral("cesta"), record.output.route);
    output.insert(QStringLiteral("vystup"), record.output.sink);
    output.insert(QStringLiteral("vzorkovaci_kmitocet_hz"), record.output.sampleRate);
    if (record.output.volumeDb)
        output.insert(QStringLiteral("hlasitost_db"), std::round(*record.output.volumeDb * 100.0) / 100.0);
    else
        output.insert(QStringLiteral("hlasitost_db"), QJsonValue::Null);
    output.insert(QStringLiteral("poznamka"), record.output.note);

    QJsonObject object;
    object.insert(QStringLiteral("format"), kFormat);
    object.insert(QStringLiteral("ucastnik"), record.participant);
    object.insert(QStringLiteral("verze_programu"), record.programVersion);
    object.insert(QStringLiteral("stanice"), record.host);
    object.insert(QStringLiteral("zacatek"), timeText(record.start));
    object.insert(QStringLiteral("konec"), timeText(record.end));
    object.insert(QStringLiteral("zvuk"), output);
    object.insert(QStringLiteral("pocet_opakovani"), record.repetitions);
    object.insert(QStringLiteral("otisk_studie"), record.fingerprint);
    object.insert(QStringLiteral("otisk_poznamka"), record.fingerprintNote);
    object.insert(QStringLiteral("role_vzorku"), record.sampleRoles);
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    bytes.replace("\n", "\r\n");
    return bytes;
}

Expected<SessionRecord> parseSessionRecord(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Status::failure(QStringLiteral("Záznam sezení není platný soubor JSON."));
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toInt() != kFormat)
        return Status::failure(QStringLiteral("Záznam sezení má neznámý formát."));
    SessionRecord record;
    record.participant = object.value(QStringLiteral("ucastnik")).toInt();
    record.programVersion = object.value(QStringLiteral("verze_programu")).toString();
    record.host = object.value(QStringLiteral("stanice")).toString();
    record.start = QDateTime::fromString(object.value(QStringLiteral("zacatek")).toString(), Qt::ISODateWithMs);
    record.end = QDateTime::fromString(object.value(QStringLiteral("konec")).toString(), Qt::ISODateWithMs);
    const QJsonObject output = object.value(QStringLiteral("zvuk")).toObject();
    record.output.route = output.value(QStringLiteral("cesta")).toString();
    record.output.sink = output.value(QStringLiteral("vystup")).toString();
    record.output.sampleRate = output.value(QStringLiteral("vzorkovaci_kmitocet_hz")).toInt();
    if (output.value(QStringLiteral("hlasitost_db")).isDouble())
        record.output.volumeDb = output.value(QStringLiteral("hlasitost_db")).toDouble();
    record.output.note = output.value(QStringLiteral("poznamka")).toString();
    record.repetitions = object.value(QStringLiteral("pocet_opakovani")).toInt();
    record.fingerprint = object.value(QStringLiteral("otisk_studie")).toString();
    record.fingerprintNote = object.value(QStringLiteral("otisk_poznamka")).toString();
    record.sampleRoles = object.value(QStringLiteral("role_vzorku")).toBool();
    static const QRegularExpression hex(QStringLiteral("^([0-9a-f]{64})?$"));
    if (record.participant < 1 || !record.start.isValid() || !hex.match(record.fingerprint).hasMatch())
        return Status::failure(QStringLiteral("Záznam sezení nemá platné číslo účastníka, začátek nebo otisk studie."));
    return record;
}

Expected<SessionRecord> readSessionRecord(const QString &path, const QString &root)
{
    const Expected<QByteArray> bytes = readWorkspaceFile(path, root, kRecordBytes);
    if (!bytes)
        return bytes.status();
    return parseSessionRecord(bytes.value());
}

Expected<StudyFingerprint> studyFingerprint(const Workspace &workspace)
{
    QStringList files;
    for (int test = 1; test <= 6; ++test) {
        files << names::reference(test);
        for (int s = 1; s <= 5; ++s)
            files << names::sample(test, QString::number(s));
    }
    files << names::orderFile();
    StudyFingerprint result;
    if (QFileInfo::exists(rolesPath(workspace))) {
        files << names::sampleRolesFile();
        result.sampleRoles = true;
    }
    QByteArray text = "testovani otisk studie 1\n";
    for (const QString &file : files) {
        const Expected<QByteArray> hash = fileHash(workspace.path(file), workspace.root());
        if (!hash)
            return Status::failure(QStringLiteral("Soubor „%1“ nelze přečíst: %2").arg(file, hash.message()));
        // The name with "/" whatever the system, so that booths on different systems agree.
        text += QDir::fromNativeSeparators(file).toUtf8() + ' ' + hash.value().toHex() + '\n';
    }
    result.hex = QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    return result;
}

std::optional<SessionRecord> previousSessionRecord(const Workspace &workspace, const QString &host, int except)
{
    static const QRegularExpression recordName(
        QStringLiteral("^test - %1\\.json$").arg(names::participantNumberPattern()));
    QStringList folders { QString() };
    for (const QString &name : QDir(workspace.root()).entryList({ QStringLiteral("zaloha_vysledku_*") }, QDir::Dirs))
        folders << name;
    std::optional<SessionRecord> newest;
    for (const QString &folder : folders) {
        for (const QString &name : workspace.listFiles(folder, QStringLiteral("test - *.json"))) {
            if (!recordName.match(name).hasMatch())
                continue;
            if (folder.isEmpty() && name == names::sessionRecord(except))
                continue;
            const Expected<SessionRecord> record
                = readSessionRecord(workspace.path(names::join(folder, name)), workspace.root());
            if (!record || record->host != host)
                continue;
            if (!newest || newest->start < record->start)
                newest = record.value();
        }
    }
    return newest;
}

QString volumeChangeNotice(const SessionRecord &previous, const SessionRecord &current)
{
    if (!previous.output.volumeDb || !current.output.volumeDb)
        return QString();
    if (std::abs(*current.output.volumeDb - *previous.output.volumeDb) <= kVolumeChangeDb)
        return QString();
    return QStringLiteral("Hlasitost výstupu se změnila: při předchozím sezení (účastník %1, %2) byla %3, nyní je "
                          "%4 (výstup „%5“).\r\n\r\nProgram hlasitost sám nemění. Má-li poslech zůstat stejně "
                          "hlasitý, nastavte ji zpět, než posluchač začne.")
        .arg(QString::number(previous.participant), previous.start.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
            volumeText(*previous.output.volumeDb), volumeText(*current.output.volumeDb), current.output.sink);
}
