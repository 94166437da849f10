#pragma once
// Decimal numbers as the program shows and stores them: always with a decimal comma, whatever
// the system locale, because the files and the listeners' habits are Czech. Ratings are held
// as integer tenths so that sums and averages are exact.

#include <QString>
#include <optional>

// The rating scale in tenths: a slider runs from 10 (1,0, "Stejné") to 50 (5,0, "Odlišné").
constexpr int kRatingMin = 10;
constexpr int kRatingMax = 50;

// Slider position 10..50 (tenths) as shown and stored: "1,0" … "5,0".
QString ratingText(int tenths);

// Average of ratings whose sum is `sumTenths` (>= 0) tenths over `count` (> 0) ratings, rounded to
// hundredths exactly, half up: sum 41 over 4 (1,025) gives "1,03".
QString averageText(qint64 sumTenths, int count);

// Reads a rating as written by the program: digits, optionally a comma and one digit ("3,5",
// "4", "4,0"). A decimal point, blanks or more decimals are not a rating: nullopt.
std::optional<int> parseRatingTenths(const QString &text);

// Reads a whole decimal number with optional blanks around it and an optional sign
// ("3", " 20 ", "-1"). Anything else, or a value outside int, gives nullopt.
std::optional<int> parseWholeNumber(const QString &text);
