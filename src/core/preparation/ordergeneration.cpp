/*
 * Checks the typed repetition count, draws the presentation orders from a seed and writes them to
 * the order file. generateOrders expects a count that has passed checkRepetitionCount and calls
 * drawSampleNumber until each order holds five different numbers.
 */
#include "core/preparation/ordergeneration.h"

#include "core/workspace/numbers.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QRegularExpression>

CountCheck checkRepetitionCount(const QString &text)
{
    CountCheck check;
    const std::optional<int> number = parseWholeNumber(text);
    if (!number) {
        static const QRegularExpression digits(QStringLiteral("^ *[+-]?[0-9]+ *$"));
        if (!digits.match(text).hasMatch()) {
            check.problem = CountCheck::Problem::NotWholeNumber;
            check.message = QStringLiteral("Počet opakování testu nelze přečíst: „%1“ není platné celé číslo.").arg(text);
            return check;
        }
        // Digits that do not fit an int: a number, but far outside the range.
        check.problem = CountCheck::Problem::OutOfRange;
    } else if (*number < kMinRepetitions || *number > kMaxRepetitions) {
        check.problem = CountCheck::Problem::OutOfRange;
    }
    if (check.problem == CountCheck::Problem::OutOfRange) {
        check.message = QStringLiteral("Špatně zadaný počet opakování testu!\r\n\r\nZadej číslo mezi 1 až 2000.");
        return check;
    }
    // A value is present here: without one, the first branch has either returned or set
    // OutOfRange, which returned just above.
    check.count = *number;
    return check;
}

int drawSampleNumber(std::mt19937 &generator)
{
    const std::uint64_t u = static_cast<std::uint32_t>(generator());
    // Scales 32 random bits to 1..5 and needs the 64-bit product: u = 2147483648 gives 2.5, cut to
    // 2, so sample 3; the largest u gives 4, so sample 5.
    return static_cast<int>((u * 5) >> 32) + 1;
}

QVector<PresentationOrder> generateOrders(int count, quint32 seed)
{
    Q_ASSERT(count >= kMinRepetitions && count <= kMaxRepetitions);
    QVector<PresentationOrder> orders;
    orders.reserve(count);
    orders.append(PresentationOrder{1, 2, 3, 4, 5});
    std::mt19937 generator(seed);
    for (int r = 2; r <= count; ++r) {
        PresentationOrder order{};
        for (int position = 0; position < 5; ++position) {
            int sample = 0;
            bool repeated = true;
            while (repeated) {
                // A number already in this order is drawn again: draws 3, 3, 1 fill two positions
                // with 3 and 1. Repeats use up generator output too, so changing this loop changes
                // the orders a seed gives.
                sample = drawSampleNumber(generator);
                repeated = false;
                for (int earlier = 0; earlier < position; ++earlier)
                    repeated = repeated || order[earlier] == sample;
            }
            order[position] = sample;
        }
        orders.append(order);
    }
    return orders;
}

Status writeOrderFile(const Workspace &workspace, const QVector<PresentationOrder> &orders)
{
    // A refused folder ends the call before anything is written.
    if (Status usable = workspace.writableFolder(names::setFolder(1), Workspace::FolderUse::Check); !usable)
        return usable;
    return writeWholeFile(workspace.path(names::orderFile()), orderFileLines(orders));
}
