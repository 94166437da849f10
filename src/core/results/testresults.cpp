/*
 * Splits the lines of a rating file into fields, checks them against the expected repetition
 * count, and builds the results table and the averages in one pass. The CSV functions accept any
 * text; computeTestResults alone judges row count and ratings, and a failure returns no partial
 * table. Ratings are kept as whole tenths until the averages are formed, so the sums stay exact.
 */
#include "core/results/testresults.h"

#include "core/workspace/filereader.h"
#include "core/workspace/numbers.h"
#include "core/workspace/textio.h"

namespace {

constexpr int kSamples = 5;
constexpr int kColumns = 6; // repetition number + five samples
constexpr int kLowestRating = 10;  // 1,0 in tenths
constexpr int kHighestRating = 50; // 5,0 in tenths

// A short row gives an empty text instead of an index past its end, and in a rating column that
// text then faces the same check as any other.
QString cellOf(const QStringList &row, int column)
{
    return column < row.size() ? row.at(column) : QString();
}

// The rating of a cell in tenths. The form the rating screen writes, digit comma digit, is read
// directly (a file of 2000 repetitions holds 60 000 of them); every other text goes through the
// general reader, which accepts exactly the same texts.
std::optional<int> ratingTenths(const QString &text)
{
    // "4,5" becomes 4 * 10 + 5 = 45. "0,5" also passes here, as 5; the range from 1,0 to 5,0 is
    // the caller's check.
    if (text.size() == 3 && text.at(1) == QLatin1Char(',')) {
        const int whole = text.at(0).unicode() - '0';
        const int tenth = text.at(2).unicode() - '0';
        if (whole >= 0 && whole <= 9 && tenth >= 0 && tenth <= 9)
            return whole * 10 + tenth;
    }
    return parseRatingTenths(text);
}

// Gives each table row exactly six cells: missing ones are filled with empty text and columns past
// the sixth are dropped.
QStringList firstColumns(const QStringList &row)
{
    QStringList cells;
    cells.reserve(kColumns);
    for (int column = 0; column < kColumns; ++column)
        cells << cellOf(row, column);
    return cells;
}

} // namespace

QStringList parseCsvLine(const QString &line)
{
    QStringList fields;
    QString field;
    const int length = line.size();
    int i = 0;
    // Each pass reads one field, and the end of the line is tested only after the field is stored,
    // which is why an empty line still gives one. The line a,"b,""c""", gives three fields: a,
    // then b,"c" and an empty one.
    while (true) {
        field.clear();
        if (i < length && line.at(i) == QLatin1Char('"')) {
            ++i;
            // A quote that is never closed takes the rest of the line, commas included, without an
            // error.
            while (i < length) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('"')) {
                    // The next character has to be looked at before a quote is taken as closing,
                    // or a doubled quote would end the field early.
                    if (i + 1 < length && line.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += c;
                ++i;
            }
        }
        // Text after a closing quote, or an unquoted field, runs to the next comma as it is.
        while (i < length && line.at(i) != QLatin1Char(',')) {
            field += line.at(i);
            ++i;
        }
        fields << field;
        if (i >= length)
            break;
        ++i; // the comma; a comma at the end of the line starts one more, empty field
    }
    return fields;
}

QVector<QStringList> parseCsvRows(const QStringList &lines)
{
    QVector<QStringList> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines) {
        QStringList fields = parseCsvLine(line);
        // A line holding just "" is skipped as well, while a line of bare commas has several empty
        // fields and stays a row, so it counts as a repetition.
        if (fields.size() == 1 && fields.first().isEmpty())
            continue;
        rows << std::move(fields);
    }
    return rows;
}

Expected<TestResults> computeTestResults(const QStringList &fileLines, int repetitionCount, const QString &fileName)
{
    if (repetitionCount < 1)
        return Status::failure(QStringLiteral("Počet opakování testu (%1) není platný; soubor „%2“ nelze vyhodnotit.")
                                   .arg(QString::number(repetitionCount), fileName));

    const QVector<QStringList> rows = parseCsvRows(fileLines);
    // The first row is the title and not a repetition; qMax keeps a file without rows at 0 instead
    // of -1.
    const int dataRows = qMax(0, int(rows.size()) - 1);
    if (dataRows < repetitionCount) {
        // The first cell read beyond the table: sample 1 in the first row the file lacks.
        return Status::failure(
            QStringLiteral("Soubor „%1“ obsahuje méně řádků hodnocení (%2), než kolik má test opakování (%3): "
                           "buňka ve sloupci 1, řádku %4 v tabulce chybí.")
                .arg(fileName, QString::number(dataRows), QString::number(repetitionCount),
                     QString::number(dataRows + 1)));
    }
    if (dataRows > repetitionCount) {
        return Status::failure(
            QStringLiteral("Soubor „%1“ obsahuje více řádků hodnocení (%2), než kolik má test opakování (%3). "
                           "Vyhodnocení se zastavilo, aby se žádné hodnocení neztratilo; soubor zůstává beze změny.")
                .arg(fileName, QString::number(dataRows), QString::number(repetitionCount)));
    }

    TestResults results;
    results.table.reserve(repetitionCount + 3);
    std::array<qint64, kSamples> sums{};
    // After the two checks above there are exactly repetitionCount + 1 rows, so every index used
    // here exists.
    for (int row = 0; row <= repetitionCount; ++row) {
        const QStringList &fields = rows.at(row);
        // The title row is copied without a rating check, so `row` is also the repetition's
        // position counted from 1, as the message gives it. The first column is not compared with
        // that position.
        if (row > 0) {
            for (int sample = 1; sample <= kSamples; ++sample) {
                const QString text = cellOf(fields, sample);
                const std::optional<int> tenths = ratingTenths(text);
                if (!tenths || *tenths < kLowestRating || *tenths > kHighestRating) {
                    return Status::failure(
                        QStringLiteral("Text „%1“ ve sloupci %2, řádku %3 souboru „%4“ není hodnocení "
                                       "(číslo od 1,0 do 5,0 s desetinnou čárkou).")
                            .arg(text, QString::number(sample), QString::number(row), fileName));
                }
                sums[sample - 1] += *tenths;
            }
        }
        results.table << firstColumns(fields);
    }

    results.table << QStringList(kColumns, QString());
    QStringList averageRow{QStringLiteral("prumer")};
    for (int sample = 0; sample < kSamples; ++sample) {
        // The shown text and the bar height come separately from the same sum: 41 tenths over 4
        // repetitions give the text 1,03 but the height 41 / 40.0 = 1.025. Computing the text from
        // the double would let a binary fraction decide the rounding.
        averageRow << averageText(sums[sample], repetitionCount);
        results.averages[sample] = double(sums[sample]) / (10.0 * repetitionCount);
    }
    results.table << averageRow;
    return results;
}

Expected<TestResults> loadTestResults(
    const QString &path, int repetitionCount, const QString &fileName, const QString &root)
{
    // `path` is what gets opened, while `fileName` serves the messages of the computation. The
    // size limits apply during reading, before any line is parsed.
    const Expected<QStringList> lines
        = readLines(path, { readlimits::kRatingFileBytes, readlimits::kRatingFileLineBytes }, root);
    if (!lines)
        return lines.status();
    return computeTestResults(lines.value(), repetitionCount, fileName);
}
