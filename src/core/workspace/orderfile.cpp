/*
 * Builds the lines of the order file and reads them back as a flat list in which each repetition
 * takes six entries, a heading and five sample numbers. readOrderFile() checks only the count and
 * fills up a short file with empty texts. checkOrderBlocks() is the separate step that checks the
 * samples themselves, so it belongs before any use of them as recording numbers.
 */
#include "core/workspace/orderfile.h"

#include "core/workspace/filereader.h"
#include "core/workspace/numbers.h"
#include "core/workspace/textio.h"

QString orderBlockHeading(int repetition)
{
    return QStringLiteral(" -- TEST %1 --").arg(repetition);
}

QStringList orderFileLines(const QVector<PresentationOrder> &orders)
{
    QStringList lines{QStringLiteral("opakovani testu:"), QString::number(orders.size())};
    lines.reserve(2 + 6 * orders.size());
    for (int r = 0; r < orders.size(); ++r) {
        lines << orderBlockHeading(r + 1);
        for (int sample : orders[r])
            lines << QString::number(sample);
    }
    return lines;
}

static LineLimits orderFileLimits()
{
    return { readlimits::kOrderFileBytes, readlimits::kOrderFileLineBytes, kMaxOrderFileLines };
}

Expected<QString> readOrderCountText(const QString &path, const QString &root)
{
    const Expected<QStringList> lines = readLines(path, orderFileLimits(), root);
    if (!lines)
        return lines.status();
    // A file with fewer than two lines gives an empty text, not a failure.
    return lines->size() >= 2 ? lines->at(1) : QString();
}

std::optional<int> parseCountLine(const QString &line)
{
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    int begin = 0;
    while (begin < line.size() && isBlank(line.at(begin)))
        ++begin;
    int end = begin;
    while (end < line.size() && !isBlank(line.at(end)))
        ++end;
    // Only the first word is parsed: "\t3 x" passes on "3", while "3x" goes whole and is refused,
    // as is the empty word of a blank line.
    return parseWholeNumber(line.mid(begin, end - begin));
}

Expected<OrderData> readOrderFile(const QString &path, const QString &root)
{
    const Expected<QStringList> lines = readLines(path, orderFileLimits(), root);
    if (!lines)
        return lines.status();
    const QString countLine = lines->size() >= 2 ? lines->at(1) : QString();
    const std::optional<int> count = parseCountLine(countLine);
    // The range is checked before the count is multiplied below, which bounds the list at 12000
    // entries.
    if (!count || *count < kMinRepetitions || *count > kMaxRepetitions) {
        return Status::failure(QStringLiteral("Soubor s pořadím vzorků „%1“ je poškozený: na druhém řádku "
                                              "není počet opakování testu mezi 1 až 2000 („%2“).")
                                   .arg(path, countLine));
    }
    OrderData data;
    data.repetitionCount = *count;
    data.orderList.reserve(6 * *count);
    for (int i = 0; i < 6 * *count; ++i)
        data.orderList << (2 + i < lines->size() ? lines->at(2 + i) : QString());
    // With N = 3 the file needs 20 lines, so one of 17 lacks 3; surplus lines would give a
    // negative number, which becomes 0.
    data.missingLines = qMax(0, 2 + 6 * *count - int(lines->size()));
    return data;
}

Status checkOrderBlocks(const OrderData &data, const QString &path)
{
    for (int r = 1; r <= data.repetitionCount; ++r) {
        QStringList entries;
        // Indexed by the digit itself, so slot 0 stays unused.
        bool seen[6] = {};
        bool valid = true;
        for (int k = 1; k <= 5; ++k) {
            const QString entry = orderEntry(data.orderList, r, k);
            entries << QStringLiteral("„%1“").arg(entry);
            // The plain-number test must come first: it keeps an empty text from at(0) and the
            // index within 1 to 5. Five such digits without a repeat are a permutation.
            if (!isPlainSampleNumber(entry) || seen[entry.at(0).unicode() - '0']) {
                valid = false;
                // The loop goes on after a bad entry so that the message can quote all five.
                continue;
            }
            seen[entry.at(0).unicode() - '0'] = true;
        }
        if (!valid) {
            return Status::failure(QStringLiteral("Soubor s pořadím vzorků „%1“ je poškozený: opakování %2 nemá pět "
                                                  "různých čísel vzorků 1 až 5, každé na svém řádku (%3).\r\n\r\n"
                                                  "Připravte vzorky a data znovu.")
                                       .arg(path, QString::number(r), entries.join(QStringLiteral(", "))));
        }
    }
    return Status::success();
}

QString orderEntry(const QStringList &orderList, int repetition, int position)
{
    // Position 0 would be the heading of the block: repetition 2 has its heading at index 6 and
    // its third sample at 9.
    const int index = 6 * (repetition - 1) + position;
    return index >= 0 && index < orderList.size() ? orderList.at(index) : QString();
}

bool isPlainSampleNumber(const QString &entry)
{
    return entry.size() == 1 && entry[0] >= QLatin1Char('1') && entry[0] <= QLatin1Char('5');
}
