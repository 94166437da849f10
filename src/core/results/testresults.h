#pragma once
// The results of one test, computed from its per-test rating file: the results table shown by
// the viewer and stored in the result file, and the five unrounded averages drawn as bars.
// Averages come from integer sums of tenths, so "1,0 1,0 1,0 1,1" gives exactly 1,03.

#include "core/workspace/result.h"
#include "core/workspace/resultfile.h"

#include <QStringList>
#include <QVector>
#include <array>

// One line of comma-separated values. A field that starts with a double quote runs to the
// closing quote and may hold commas; a doubled quote inside it stands for one quote. The quotes
// are not kept. An empty line gives one empty field.
QStringList parseCsvLine(const QString &line);

// The rows of a comma-separated file as the results table loads it: every line is one row, except
// a line whose only field is empty, which is skipped.
QVector<QStringList> parseCsvRows(const QStringList &lines);

struct TestResults
{
    // N + 3 rows of 6 cells: the file's title row, its N repetition rows as the file holds them,
    // an empty row, and "prumer" with the five averages to two decimals.
    ResultTable table;
    // Average rating of samples 1..5, unrounded (the bar heights).
    std::array<double, 5> averages{};
};

// Builds the results of a test from the lines of its per-test rating file. `fileName` names the
// file in messages. Every rating cell of the N repetition rows (columns 1..5) must be a rating
// 1,0..5,0 written with a decimal comma. Fails with a Czech message when a cell is not such a
// rating (quoting the text), when the file has fewer than N repetition rows (naming the column
// and row of the first missing cell), and when it has more than N: extra rows mean the file does
// not belong to this session's N, and averaging only some of them would drop confirmed ratings
// from the result file while the per-test file is then deleted.
Expected<TestResults> computeTestResults(const QStringList &fileLines, int repetitionCount, const QString &fileName);

// Reads the per-test rating file at `path` and computes its results; a file that is missing or
// cannot be read fails with the message of readLines (naming the file). `root`, when given, is the
// workspace the file (after resolving a link) must lie in.
Expected<TestResults> loadTestResults(
    const QString &path, int repetitionCount, const QString &fileName, const QString &root = QString());
