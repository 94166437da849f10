#pragma once
// The presentation-order file vzorky1/data: "opakovani testu:", the repetition count N, then
// N blocks of a heading " -- TEST r --" and five sample numbers, one per line.

#include "core/workspace/result.h"

#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

using PresentationOrder = std::array<int, 5>; // sample number at positions 1..5

constexpr int kMinRepetitions = 1;
constexpr int kMaxRepetitions = 2000;
// The most lines an order file can need (2 + 6 * 2000); a longer file is refused unread.
constexpr int kMaxOrderFileLines = 2 + 6 * kMaxRepetitions;

// The lines of the file for the given orders (orders.size() is N).
QStringList orderFileLines(const QVector<PresentationOrder> &orders);
QString orderBlockHeading(int repetition);

struct OrderData
{
    int repetitionCount = 0; // N
    QStringList orderList;   // exactly 6 * N texts after line 2; missing lines read as ""
    int missingLines = 0;    // lines of the 2 + 6 * N that the file lacks
};

// Line 2 unchanged (without its line end), as the main window shows it. `root`, when given, is
// the workspace the file (after resolving a link) must lie in.
Expected<QString> readOrderCountText(const QString &path, const QString &root = QString());

// The count of line 2: blanks (spaces, tabs) before the number are skipped and whatever follows
// the number after a blank is passed over ("3 x" and "\t3" give 3; "3x" is no number).
std::optional<int> parseCountLine(const QString &line);

// Reads the count and the OrderList for a session or for the review. A count that is not a
// whole number from 1 to 2000 is refused with a Czech message; a short file reads its missing
// lines as empty texts; lines after the last block are ignored. Only a regular file is read
// (inside `root` when given), and never more than kMaxOrderFileLines lines, each within the
// limit of readlimits: a longer file is refused.
Expected<OrderData> readOrderFile(const QString &path, const QString &root = QString());

// Every block of `data` holds five sample numbers written as a single digit 1 to 5, together a
// permutation of 1 to 5. Otherwise fails with a message naming `path` and the first repetition
// that is not such a block, since its recordings would be played and rated under wrong numbers.
Status checkOrderBlocks(const OrderData &data, const QString &path);

// OrderList entry of position k (1..5) in repetition r (1..N): entry 6(r-1)+k, "" if absent.
QString orderEntry(const QStringList &orderList, int repetition, int position);

// True for the texts "1" … "5", the only entries that may name a recording.
bool isPlainSampleNumber(const QString &entry);
