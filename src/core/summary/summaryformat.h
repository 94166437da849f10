#pragma once
// Numbers of the study summary as text: with a decimal comma for the window, with a decimal point
// for the export files that R, pandas and statistics programs read. An empty value (no SD for one
// listener) is an empty text, never "nan".

#include <QString>
#include <optional>

// `value` rounded to `decimals` places with a decimal comma: 3,1623. Non-finite values give "".
QString decimalComma(double value, int decimals);
QString decimalComma(const std::optional<double> &value, int decimals);

// The same with a decimal point: 3.1623.
QString decimalPoint(double value, int decimals);
QString decimalPoint(const std::optional<double> &value, int decimals);

// A field of a comma-separated export line (RFC 4180): quoted, with quotes doubled, when it
// holds a comma, a quote or a line break; as it is otherwise.
QString csvField(const QString &text);
