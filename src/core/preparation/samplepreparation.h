#pragma once
// The whole preparation of a test series: check the assignment, write new presentation orders,
// rename the recordings, and decide from the files whether the test data are now complete.

#include "core/preparation/assignment.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/workspace.h"

struct PreparationOutcome
{
    enum class Step {
        Refused,         // the assignment is not valid: nothing was written or renamed
        OrderFileFailed, // the order file could not be written: the earlier one stays, nothing renamed
        Done,            // orders written and the renames attempted
    };
    Step step = Step::Refused;
    QString message;                    // Czech; for Done only when a rename failed
    QVector<PresentationOrder> orders;  // the orders written (Done)
    Readiness readiness;                // the readiness rule evaluated after the renames (Done)

    bool complete() const { return step == Step::Done && message.isEmpty() && readiness.ready; }
    // Why the preparation stopped before the renames: a refused assignment is a notice, an order
    // file that could not be written a failure. Done is a success here; a rename that failed is
    // reported after the windows have been brought up to date.
    Status status() const
    {
        switch (step) {
        case Step::Refused:
            return Status::notice(message);
        case Step::OrderFileFailed:
            return Status::failure(message);
        case Step::Done:
            break;
        }
        return Status::success();
    }
};

// `count` must already be a valid repetition count (1..2000); `seed` seeds the generator.
PreparationOutcome prepareSamples(const Workspace &workspace, const QVector<SetAssignment> &sets, int count,
                                  quint32 seed, const RenameFunction &rename = renameWithoutReplacing);
