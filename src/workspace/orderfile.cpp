/*
 * Turns presentation orders into the order file's lines and reads such a file back as a flat list
 * of texts. Two leading lines, a label and the repetition count, are followed by six lines per
 * repetition: a heading, then the samples. Reading rejects a bad count but keeps the entries as
 * raw text; orderEntry looks one up and isPlainSampleNumber judges it.
 */
#include "workspace/orderfile.h"

#include "workspace/numbers.h"
#include "workspace/textio.h"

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

Expected<QString> readOrderCountText(const QString &path)
{
    const Expected<QStringList> lines = readLines(path);
    if (!lines)
        return lines.status();
    // A file of fewer than two lines gives an empty text, not a failure.
    return lines->size() >= 2 ? lines->at(1) : QString();
}

Expected<OrderData> readOrderFile(const QString &path)
{
    const Expected<QStringList> lines = readLines(path);
    if (!lines)
        return lines.status();
    const QString countLine = lines->size() >= 2 ? lines->at(1) : QString();
    const std::optional<int> count = parseWholeNumber(countLine);
    if (!count || *count < kMinRepetitions || *count > kMaxRepetitions) {
        return Status::failure(QStringLiteral("Soubor s pořadím vzorků „%1“ je poškozený: na druhém řádku "
                                              "není počet opakování testu mezi 1 až 2000 („%2“).")
                                   .arg(path, countLine));
    }
    OrderData data;
    data.repetitionCount = *count;
    data.orderList.reserve(6 * *count);
    // Pads with empty entries, so the list always holds 6 * count items; surplus lines are
    // ignored.
    for (int i = 0; i < 6 * *count; ++i)
        data.orderList << (2 + i < lines->size() ? lines->at(2 + i) : QString());
    // With count 2, 14 lines are needed; a file of 11 gives 3.
    data.missingLines = qMax(0, 2 + 6 * *count - int(lines->size()));
    return data;
}

QString orderEntry(const QStringList &orderList, int repetition, int position)
{
    // Position 0 is the heading, so repetition 2, position 3 gives index 9.
    const int index = 6 * (repetition - 1) + position;
    return index >= 0 && index < orderList.size() ? orderList.at(index) : QString();
}

bool isPlainSampleNumber(const QString &entry)
{
    return entry.size() == 1 && entry[0] >= QLatin1Char('1') && entry[0] <= QLatin1Char('5');
}
