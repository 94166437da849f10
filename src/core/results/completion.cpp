#include "core/results/completion.h"

#include "core/workspace/chartimages.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/resultfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QFile>

Expected<SessionResults> completeSession(const Workspace &workspace, const SessionState &session, ChartImages &images)
{
    const int participant = session.participantNumber;
    const int repetitions = session.repetitionCount;
    if (participant < 1 || repetitions < kMinRepetitions || repetitions > kMaxRepetitions) {
        return Status::failure(QStringLiteral("Sezení nemá platné číslo účastníka (%1) nebo počet opakování (%2); "
                                              "výsledky nelze vyhodnotit.")
                                   .arg(QString::number(participant), QString::number(repetitions)));
    }

    SessionResults results;
    std::array<ResultTable, 6> tables;
    for (int test = 1; test <= 6; ++test) {
        const QString ratingFile = names::perTestFile(participant, test);
        Expected<TestResults> loaded
            = loadTestResults(workspace.path(ratingFile), repetitions, ratingFile, workspace.root());
        if (!loaded)
            return loaded.status();
        const QString image = workspace.path(names::chartImage(participant, test));
        if (Status drawn = images.drawTestAverages(test, loaded.value(), image); !drawn)
            return drawn;
        tables[test - 1] = loaded.value().table;
        results[test - 1] = std::move(loaded.value());
    }

    // The ratings exist only in the per-test files until the result file is safely on disk.
    const QString resultPath = workspace.path(names::resultFile(participant));
    const QByteArray bytes = encodeLines(resultFileLines(tables, session.answers, session.orderList, repetitions));
    if (Status written = writeWholeFileBytes(resultPath, bytes); !written)
        return written;
    // The per-test files go only when the result file is seen on disk, whole, with every byte.
    if (!fileHolds(resultPath, bytes)) {
        return Status::failure(cannotWriteMessage(resultPath,
            QStringLiteral("Zapsaný soubor se při kontrole neshoduje s výsledky. Hodnocení zůstávají v souborech "
                           "jednotlivých testů.")));
    }
    for (int test = 1; test <= 6; ++test)
        QFile::remove(workspace.path(names::perTestFile(participant, test))); // a failure leaves it, silently
    return results;
}
