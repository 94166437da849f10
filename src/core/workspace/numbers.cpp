/*
 * Converts ratings between integer tenths and texts with a decimal comma, and reads whole numbers,
 * without floating point or the system locale.
 */
#include "core/workspace/numbers.h"

#include <QRegularExpression>

QString ratingText(int tenths)
{
    // The sign is set apart because -5 / 10 is 0 and would lose it: -5 gives "-0,5".
    const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
    const int magnitude = tenths < 0 ? -tenths : tenths;
    return sign + QString::number(magnitude / 10) + QLatin1Char(',') + QString::number(magnitude % 10);
}

QString averageText(qint64 sumTenths, int count)
{
    Q_ASSERT(count > 0 && sumTenths >= 0);
    // hundredths = sumTenths * 10 / count, rounded half up, in integers only.
    const qint64 twiceCount = 2 * static_cast<qint64>(count);
    // Adding half the divisor rounds half up: sum 41 over 4 gives (820 + 4) / 8 = 103, shown as
    // "1,03".
    const qint64 hundredths = (20 * sumTenths + count) / twiceCount;
    return QString::number(hundredths / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

std::optional<int> parseRatingTenths(const QString &text)
{
    // Six digits at most keep the tenths within int; the range of the scale is not checked here.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,6})(?:,([0-9]))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int tenths = match.captured(1).toInt() * 10;
    if (match.hasCaptured(2))
        tenths += match.captured(2).toInt();
    return tenths;
}

std::optional<int> parseWholeNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^ *([+-]?[0-9]+) *$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern allows any number of digits, so toInt() has to report overflow.
    const int value = match.captured(1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}
