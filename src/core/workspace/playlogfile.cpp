#include "core/workspace/playlogfile.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

bool PresentationPlays::operator==(const PresentationPlays &other) const
{
    return test == other.test && repetition == other.repetition && positionSamples == other.positionSamples
        && presses == other.presses && heardMs == other.heardMs
        && firstSoundToConfirmMs == other.firstSoundToConfirmMs && loopOrSegmentUsed == other.loopOrSegmentUsed;
}

namespace {

constexpr int kFields = 2 + 2 + 5 * 3 + 2;
const QChar kSeparator = QLatin1Char(';');

// Milliseconds as seconds with three decimals and a decimal comma: 7250 -> "7,250".
QString secondsText(qint64 ms)
{
    return QStringLiteral("%1,%2").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// "7,250" -> 7250; nullopt unless digits, a comma and exactly three digits.
std::optional<qint64> parseSeconds(const QString &text)
{
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 1 || comma > 12 || text.size() != comma + 4)
        return std::nullopt;
    qint64 ms = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (i == comma)
            continue;
        if (!text.at(i).isDigit() || text.at(i).unicode() > '9')
            return std::nullopt;
        ms = ms * 10 + (text.at(i).unicode() - '0');
    }
    return ms;
}

// A whole number 0 … 10^9 without sign or leading zeros; nullopt otherwise.
std::optional<int> parseCount(const QString &text)
{
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.startsWith(QLatin1Char('0'))))
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return text.toInt();
}

bool isSampleText(const QString &text)
{
    return text.isEmpty() || (text.size() == 1 && text.at(0) >= QLatin1Char('1') && text.at(0) <= QLatin1Char('5'));
}

} // namespace

QString playLogHeader()
{
    QStringList fields { QStringLiteral("test"), QStringLiteral("opakovani"), QStringLiteral("reference_prehrani"),
        QStringLiteral("reference_s") };
    for (int k = 1; k <= 5; ++k) {
        fields << QStringLiteral("pozice%1_vzorek").arg(k) << QStringLiteral("pozice%1_prehrani").arg(k)
               << QStringLiteral("pozice%1_s").arg(k);
    }
    fields << QStringLiteral("prvni_zvuk_az_potvrzeni_s") << QStringLiteral("smycka_nebo_usek");
    return fields.join(kSeparator);
}

QString playLogLine(const PresentationPlays &plays)
{
    QStringList fields { QString::number(plays.test), QString::number(plays.repetition),
        QString::number(plays.presses[PresentationPlays::kReference]),
        secondsText(plays.heardMs[PresentationPlays::kReference]) };
    for (int k = 1; k <= 5; ++k) {
        // Only a plain sample number is written: the order file's other texts never reach the log.
        const QString &sample = plays.positionSamples[size_t(k - 1)];
        fields << (isSampleText(sample) ? sample : QString()) << QString::number(plays.presses[size_t(k)])
               << secondsText(plays.heardMs[size_t(k)]);
    }
    fields << (plays.firstSoundToConfirmMs < 0 ? QString() : secondsText(plays.firstSoundToConfirmMs))
           << (plays.loopOrSegmentUsed ? QStringLiteral("ano") : QStringLiteral("ne"));
    return fields.join(kSeparator);
}

std::optional<PresentationPlays> parsePlayLogLine(const QString &line)
{
    const QStringList fields = line.split(kSeparator);
    if (fields.size() != kFields)
        return std::nullopt;
    PresentationPlays plays;
    const std::optional<int> test = parseCount(fields.at(0));
    const std::optional<int> repetition = parseCount(fields.at(1));
    if (!test || *test < 1 || *test > 6 || !repetition || *repetition < 1)
        return std::nullopt;
    plays.test = *test;
    plays.repetition = *repetition;
    for (int source = 0; source < PresentationPlays::kSources; ++source) {
        const int first = source == 0 ? 2 : 4 + (source - 1) * 3 + 1;
        if (source > 0) {
            const QString &sample = fields.at(first - 1);
            if (!isSampleText(sample))
                return std::nullopt;
            plays.positionSamples[size_t(source - 1)] = sample;
        }
        const std::optional<int> presses = parseCount(fields.at(first));
        const std::optional<qint64> heard = parseSeconds(fields.at(first + 1));
        if (!presses || !heard)
            return std::nullopt;
        plays.presses[size_t(source)] = *presses;
        plays.heardMs[size_t(source)] = *heard;
    }
    const QString &toConfirm = fields.at(kFields - 2);
    if (!toConfirm.isEmpty()) {
        const std::optional<qint64> ms = parseSeconds(toConfirm);
        if (!ms)
            return std::nullopt;
        plays.firstSoundToConfirmMs = *ms;
    }
    const QString &loop = fields.at(kFields - 1);
    if (loop != QLatin1String("ano") && loop != QLatin1String("ne"))
        return std::nullopt;
    plays.loopOrSegmentUsed = loop == QLatin1String("ano");
    return plays;
}

QVector<PresentationPlays> parsePlayLog(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    QVector<PresentationPlays> presentations;
    if (lines.isEmpty() || lines.first() != playLogHeader())
        return presentations;
    QHash<qint64, int> index; // test * 2^32 + repetition -> place in `presentations`
    for (int i = 1; i < lines.size(); ++i) {
        const std::optional<PresentationPlays> plays = parsePlayLogLine(lines.at(i));
        if (!plays)
            continue;
        const qint64 key = (qint64(plays->test) << 32) + plays->repetition;
        if (const auto it = index.constFind(key); it != index.constEnd())
            presentations[*it] = *plays;
        else {
            index.insert(key, int(presentations.size()));
            presentations.append(*plays);
        }
    }
    return presentations;
}

Status PlayLogWriter::append(const QString &path, const PresentationPlays &plays)
{
    if (!m_writer.isOpen() || m_writer.path() != path) {
        m_writer.close();
        // The participant's number is this session's own, so a log of that name is never
        // another's to replace; one that is there all the same is left alone.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            return Status::failure(cannotCreateMessage(path,
                QStringLiteral("Soubor toho jména už existuje a program ho nepřepíše.")));
        }
        Status status = m_writer.create(path);
        if (status)
            status = m_writer.writeLine(playLogHeader());
        if (!status) {
            if (m_writer.isOpen()) {
                m_writer.close();
                removeFile(path); // a log of ours without its header; the failure is reported
            }
            return status;
        }
    }
    if (Status named = m_writer.checkStillNamed(); !named)
        return named;
    return m_writer.writeLine(playLogLine(plays));
}
