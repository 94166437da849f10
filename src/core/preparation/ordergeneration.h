#pragma once
// The repetition count typed by the operator and the presentation orders generated for it.

#include "core/workspace/orderfile.h"
#include "core/workspace/result.h"

#include <QString>
#include <QVector>
#include <random>

class Workspace;

// Outcome of reading a repetition count typed into an edit box.
struct CountCheck
{
    enum class Problem {
        None,           // `count` holds a value from 1 to 2000
        NotWholeNumber, // for the general error box
        OutOfRange,     // for the fixed message box
    };
    Problem problem = Problem::None;
    int count = 0;
    QString message; // Czech, empty when problem is None

    bool ok() const { return problem == Problem::None; }
    // The problem as the windows show it: a text that is no whole number is a failure, a
    // number out of range a notice.
    Status status() const
    {
        switch (problem) {
        case Problem::None:
            break;
        case Problem::NotWholeNumber:
            return Status::failure(message);
        case Problem::OutOfRange:
            return Status::notice(message);
        }
        return Status::success();
    }
};

// Reads `text` as a whole decimal number (blanks around it and a sign are allowed) and checks
// that it lies from 1 to 2000. A string of digits too long for an int is out of range, not
// "not a number": the operator typed a number, just a far too large one.
CountCheck checkRepetitionCount(const QString &text);

// One draw of a sample number from 1 to 5: the generator's next 32-bit output u maps to
// floor(u * 5 / 2^32) + 1, so each number has the same chance.
int drawSampleNumber(std::mt19937 &generator);

// `count` (1..2000) presentation orders: the first is 1, 2, 3, 4, 5; every further one is a
// permutation drawn position by position, a draw that repeats an earlier position of the same
// order being drawn again. The generator is seeded once with `seed`, also when count is 1, so
// two generations with the same seed give the same orders.
QVector<PresentationOrder> generateOrders(int count, quint32 seed);

// Replaces vzorky1/data with the file of `orders`, atomically: on failure the earlier file
// stays as it was and the Czech message names the file and the reason.
Status writeOrderFile(const Workspace &workspace, const QVector<PresentationOrder> &orders);
