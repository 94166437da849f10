/*
 * Runs the preparation as a chain in which an early return leaves the outcome at the step reached.
 * The assignment is checked before anything is written, and the order file is written before the
 * renames, so a failed write leaves the recordings under their old names. Problems after that
 * point no longer change the step; they go into the message and the readiness.
 */
#include "core/preparation/samplepreparation.h"

#include "core/preparation/ordergeneration.h"

PreparationOutcome prepareSamples(const Workspace &workspace, const QVector<SetAssignment> &sets, int count,
                                  quint32 seed, const RenameFunction &rename)
{
    PreparationOutcome outcome;
    const Status valid = validateAssignment(workspace, sets);
    if (!valid) {
        outcome.message = valid.message();
        return outcome;
    }

    QVector<PresentationOrder> orders = generateOrders(count, seed);
    const Status written = writeOrderFile(workspace, orders);
    if (!written) {
        outcome.step = PreparationOutcome::Step::OrderFileFailed;
        outcome.message = written.message();
        return outcome;
    }

    outcome.step = PreparationOutcome::Step::Done;
    outcome.orders = std::move(orders);
    // Readiness must be read after this call, because the renames decide which recordings the
    // folders now hold.
    const QStringList problems = applyAssignment(workspace, sets, rename);
    outcome.readiness = workspace.readiness();
    if (!problems.isEmpty() || !outcome.readiness.ready) {
        // The text is also built when no rename failed but recordings are incomplete; otherwise
        // the message stays empty, as complete() requires.
        QString message = problems.isEmpty()
            ? QStringLiteral("Nahrávky byly přejmenovány a pořadí vzorků uloženo.")
            : QStringLiteral("Pořadí vzorků bylo uloženo, ale některé nahrávky nebylo možné přejmenovat:\r\n\r\n")
                + problems.join(QStringLiteral("\r\n"));
        if (!outcome.readiness.ready)
            message += QStringLiteral("\r\n\r\nTestovací data nejsou připravena: ve složkách vzorky1 až vzorky6 "
                                      "nejsou všechny nahrávky reference.wav a vzorek_1.wav až vzorek_5.wav.");
        outcome.message = message;
    }
    return outcome;
}
