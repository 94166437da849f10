/*
 * Formats numbers and text fields for the summary's tables and export files. The comma versions go
 * through the point versions, so rounding, empty values and the sign of zero are handled in one
 * place.
 */
#include "core/summary/summaryformat.h"

#include <cmath>

QString decimalPoint(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero from below would read "-0.0000".
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0.0)
        text.remove(0, 1);
    return text;
}

QString decimalPoint(const std::optional<double> &value, int decimals)
{
    return value ? decimalPoint(*value, decimals) : QString();
}

QString decimalComma(double value, int decimals)
{
    // The text holds at most one point, since QString::number writes no group separators.
    return decimalPoint(value, decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString decimalComma(const std::optional<double> &value, int decimals)
{
    return value ? decimalComma(*value, decimals) : QString();
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString escaped = text;
    // Inner quotes are doubled before the outer pair is added: a "b", c becomes "a ""b"", c".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
