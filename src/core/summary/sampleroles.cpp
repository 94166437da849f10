#include "core/summary/sampleroles.h"

#include "core/summary/summaryformat.h"
#include "core/workspace/filereader.h"
#include "core/workspace/numbers.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kRolesFile = QStringLiteral("role_vzorku.csv");
const QString kThresholdFile = QStringLiteral("prah_screeningu.txt");
const QString kDecisionsFile = QStringLiteral("rozhodnuti_posluchacu.csv");
const QString kRolesHeader = QStringLiteral("test,vzorek,role,otisk_nahravky");
const QString kDecisionsHeader = QStringLiteral("zdroj,ucastnik,rozhodnuti,duvod");
constexpr qint64 kFingerprintBytes = 64 << 10;

QString settingsPath(const QString &root, const QString &name)
{
    return QDir(root).filePath(names::join(studySettingsFolder(), name));
}

QString roleWord(SampleRole role)
{
    switch (role) {
    case SampleRole::HiddenReference:
        return QStringLiteral("skryta_reference");
    case SampleRole::Anchor:
        return QStringLiteral("kotva");
    case SampleRole::None:
        break;
    }
    return QString();
}

// The fields of one comma-separated line (RFC 4180 quoting within the line); nullopt when a
// quote is not closed or text follows a closing quote.
std::optional<QStringList> splitCsvLine(const QString &line)
{
    QStringList fields;
    int i = 0;
    while (true) {
        QString field;
        if (i < line.size() && line.at(i) == QLatin1Char('"')) {
            ++i;
            while (true) {
                if (i >= line.size())
                    return std::nullopt;
                if (line.at(i) == QLatin1Char('"')) {
                    if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line.at(i++);
            }
            if (i < line.size() && line.at(i) != QLatin1Char(','))
                return std::nullopt;
        } else {
            const int comma = line.indexOf(QLatin1Char(','), i);
            field = line.mid(i, comma < 0 ? -1 : comma - i);
            i = comma < 0 ? int(line.size()) : comma;
        }
        fields << field;
        if (i >= line.size())
            return fields;
        ++i; // the comma
    }
}

// The lines of a settings file, or nullopt when it does not exist (a missing file is no problem).
std::optional<Expected<QStringList>> settingsLines(const QString &root, const QString &name)
{
    const QString path = settingsPath(root, name);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    return readLines(path, {readlimits::kStudySettingsBytes, readlimits::kStudySettingsLineBytes, 0}, root);
}

QString badLine(const QString &name, int line, const QString &what)
{
    return QStringLiteral("Soubor „%1“, řádek %2: %3")
        .arg(names::join(studySettingsFolder(), name))
        .arg(line)
        .arg(what);
}

} // namespace

QString parseSampleRoles(const QStringList &lines, StudySettings &settings)
{
    if (lines.isEmpty() || lines.first() != kRolesHeader)
        return badLine(kRolesFile, 1, QStringLiteral("chybí záhlaví „%1“; role vzorků se berou jako nenastavené.").arg(kRolesHeader));
    StudySettings parsed = settings;
    for (int i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const QStringList fields = lines.at(i).split(QLatin1Char(','));
        bool testOk = false, sampleOk = false;
        const int test = fields.value(0).toInt(&testOk);
        const int sample = fields.value(1).toInt(&sampleOk);
        const QString role = fields.value(2);
        if (fields.size() != 4 || !testOk || !sampleOk || test < 1 || test > kStudyTests || sample < 1
            || sample > kStudySamples
            || !(role.isEmpty() || role == roleWord(SampleRole::HiddenReference) || role == roleWord(SampleRole::Anchor)))
            return badLine(kRolesFile, i + 1,
                QStringLiteral("„%1“ není řádek role vzorku; role vzorků se berou jako nenastavené.").arg(lines.at(i).left(80)));
        parsed.roles[size_t(test - 1)][size_t(sample - 1)] = role.isEmpty() ? SampleRole::None
            : role == roleWord(SampleRole::Anchor)                          ? SampleRole::Anchor
                                                                            : SampleRole::HiddenReference;
        parsed.recordings[size_t(test - 1)][size_t(sample - 1)] = fields.at(3);
    }
    settings = parsed;
    return QString();
}

QString parseThreshold(const QStringList &lines, StudySettings &settings)
{
    const std::optional<int> tenths = lines.size() == 1 ? parseRatingTenths(lines.first().trimmed()) : std::nullopt;
    if (!tenths || *tenths < kLowestThresholdTenths || *tenths > kHighestThresholdTenths)
        return badLine(kThresholdFile, 1,
            QStringLiteral("práh musí být číslo od 1,0 do 5,0 s desetinnou čárkou; platí výchozí 1,4."));
    settings.thresholdTenths = *tenths;
    return QString();
}

QString parseHandDecisions(const QStringList &lines, StudySettings &settings)
{
    if (lines.isEmpty() || lines.first() != kDecisionsHeader)
        return badLine(kDecisionsFile, 1,
            QStringLiteral("chybí záhlaví „%1“; ruční rozhodnutí se nepoužijí.").arg(kDecisionsHeader));
    QVector<HandDecision> decisions;
    for (int i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const std::optional<QStringList> fields = splitCsvLine(lines.at(i));
        bool numberOk = false;
        const qint64 participant = fields ? fields->value(1).toLongLong(&numberOk) : 0;
        const QString decision = fields ? fields->value(2) : QString();
        if (!fields || fields->size() != 4 || !numberOk || participant < 1
            || (decision != QLatin1String("vyloucit") && decision != QLatin1String("ponechat")))
            return badLine(kDecisionsFile, i + 1,
                QStringLiteral("„%1“ není řádek ručního rozhodnutí; ruční rozhodnutí se nepoužijí.").arg(lines.at(i).left(80)));
        decisions.append({fields->at(0), participant, decision == QLatin1String("vyloucit"), fields->at(3)});
    }
    settings.decisions = decisions;
    return QString();
}

namespace {

// Parses the file `name` of studie/ with `parse`; a missing file is no problem.
QString readSettingsFile(const QString &root, const QString &name, StudySettings &settings,
    QString (*parse)(const QStringList &, StudySettings &))
{
    const auto read = settingsLines(root, name);
    if (!read)
        return QString();
    if (!*read)
        return read->message();
    return parse(read->value(), settings);
}

Status writeSettingsFile(const QString &root, const QString &name, const QStringList &lines)
{
    if (Status usable = Workspace(root).writableFolder(studySettingsFolder(), Workspace::FolderUse::Create); !usable)
        return usable;
    return writeWholeFile(settingsPath(root, name), lines);
}

} // namespace

QString sampleRoleText(SampleRole role)
{
    switch (role) {
    case SampleRole::HiddenReference:
        return QStringLiteral("skrytá reference");
    case SampleRole::Anchor:
        return QStringLiteral("kotva");
    case SampleRole::None:
        break;
    }
    return QString();
}

bool StudySettings::hasRoles(int test) const
{
    for (SampleRole role : roles[size_t(test - 1)]) {
        if (role != SampleRole::None)
            return true;
    }
    return false;
}

const HandDecision *StudySettings::decisionFor(const QString &source, qint64 participant) const
{
    for (const HandDecision &decision : decisions) {
        if (decision.source == source && decision.participant == participant)
            return &decision;
    }
    return nullptr;
}

void StudySettings::setDecision(const QString &source, qint64 participant, std::optional<bool> exclude, const QString &reason)
{
    decisions.erase(std::remove_if(decisions.begin(), decisions.end(),
                        [&](const HandDecision &d) { return d.source == source && d.participant == participant; }),
        decisions.end());
    if (exclude) {
        QString line = reason;
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        decisions.append({source, participant, *exclude, line.trimmed()});
    }
}

StudySettingsRead readStudySettings(const QString &root)
{
    StudySettingsRead result;
    for (const QString &problem : {readSettingsFile(root, kRolesFile, result.settings, parseSampleRoles),
             readSettingsFile(root, kThresholdFile, result.settings, parseThreshold),
             readSettingsFile(root, kDecisionsFile, result.settings, parseHandDecisions)}) {
        if (!problem.isEmpty())
            result.problems << problem;
    }
    return result;
}

QStringList sampleRoleLines(const StudySettings &settings)
{
    QStringList lines{kRolesHeader};
    for (int test = 1; test <= kStudyTests; ++test) {
        for (int sample = 1; sample <= kStudySamples; ++sample)
            lines << QStringLiteral("%1,%2,%3,%4")
                         .arg(test)
                         .arg(sample)
                         .arg(roleWord(settings.role(test, sample)), settings.recordings[size_t(test - 1)][size_t(sample - 1)]);
    }
    return lines;
}

QStringList handDecisionLines(const StudySettings &settings)
{
    QStringList lines{kDecisionsHeader};
    for (const HandDecision &d : settings.decisions)
        lines << QStringList{csvField(d.source), QString::number(d.participant),
                             d.exclude ? QStringLiteral("vyloucit") : QStringLiteral("ponechat"), csvField(d.reason)}
                     .join(QLatin1Char(','));
    return lines;
}

Status writeSampleRoles(const QString &root, const StudySettings &settings)
{
    return writeSettingsFile(root, kRolesFile, sampleRoleLines(settings));
}

Status writeThreshold(const QString &root, const StudySettings &settings)
{
    return writeSettingsFile(root, kThresholdFile, {ratingText(settings.thresholdTenths)});
}

Status writeHandDecisions(const QString &root, const StudySettings &settings)
{
    return writeSettingsFile(root, kDecisionsFile, handDecisionLines(settings));
}

QString recordingFingerprint(const QString &root, int test, int sample)
{
    WorkspaceFile file;
    if (!file.open(QDir(root).filePath(names::sample(test, QString::number(sample))), root,
            std::numeric_limits<qint64>::max()))
        return QString();
    const Expected<QByteArray> head = file.readFirst(kFingerprintBytes);
    if (!head)
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(file.size()));
    hash.addData(QByteArrayView(":"));
    hash.addData(head.value());
    return QString::fromLatin1(hash.result().toHex().left(32));
}

std::array<std::array<QString, kStudySamples>, kStudyTests> recordingFingerprints(const QString &root)
{
    std::array<std::array<QString, kStudySamples>, kStudyTests> result;
    for (int test = 1; test <= kStudyTests; ++test) {
        for (int sample = 1; sample <= kStudySamples; ++sample)
            result[size_t(test - 1)][size_t(sample - 1)] = recordingFingerprint(root, test, sample);
    }
    return result;
}

QVector<int> testsWithChangedRecordings(
    const StudySettings &settings, const std::array<std::array<QString, kStudySamples>, kStudyTests> &fingerprints)
{
    QVector<int> tests;
    for (int test = 1; test <= kStudyTests; ++test) {
        if (settings.hasRoles(test) && settings.recordings[size_t(test - 1)] != fingerprints[size_t(test - 1)])
            tests << test;
    }
    return tests;
}

QString changedRecordingsMessage(const QVector<int> &tests)
{
    if (tests.isEmpty())
        return QString();
    QStringList numbers;
    for (int test : tests)
        numbers << QString::number(test);
    if (tests.size() == 1)
        return QStringLiteral("Nahrávky testu %1 byly od nastavení rolí vzorků znovu připraveny; role vzorků "
                              "tohoto testu už nemusí odpovídat. Zkontrolujte je.")
            .arg(numbers.first());
    return QStringLiteral("Nahrávky testů %1 byly od nastavení rolí vzorků znovu připraveny; role vzorků "
                          "těchto testů už nemusí odpovídat. Zkontrolujte je.")
        .arg(numbers.join(QStringLiteral(", ")));
}
