#include "app/completion.h"

#include "platform/messages.h"
#include "platform/widgets/window.h"
#include "core/results/testresults.h"
#include "ui/tform5.h"
#include "ui/tform10.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/resultfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QFile>

void completeSession(Services &services, Forms &forms)
{
    const SessionState &session = services.session;
    const Workspace &workspace = services.workspace;
    TForm5 &viewer = *forms.form5;
    const int participant = session.participantNumber;
    const int repetitions = session.repetitionCount;

    if (participant < 1 || repetitions < kMinRepetitions || repetitions > kMaxRepetitions) {
        services.messages.error(QStringLiteral("Sezení nemá platné číslo účastníka (%1) nebo počet opakování (%2); "
                                               "výsledky nelze vyhodnotit.")
                                    .arg(QString::number(participant), QString::number(repetitions)));
        return;
    }

    std::array<ResultTable, 6> tables;
    for (int test = 1; test <= 6; ++test) {
        const QString ratingFile = names::perTestFile(participant, test);
        Expected<TestResults> results = loadTestResults(workspace.path(ratingFile), repetitions, ratingFile);
        if (!results) {
            showProblem(services.messages, results.status());
            return;
        }
        viewer.showTestResults(test, results.value());
        if (Status saved = viewer.saveChartImage(test, workspace.path(names::chartImage(participant, test))); !saved) {
            showProblem(services.messages, saved);
            return;
        }
        tables[test - 1] = std::move(results.value().table);
    }

    // The ratings exist only in the per-test files until the result file is safely on disk.
    const QString resultPath = workspace.path(names::resultFile(participant));
    const QByteArray bytes = encodeLines(resultFileLines(tables, session.answers, session.orderList, repetitions));
    if (Status written = writeWholeFileBytes(resultPath, bytes); !written) {
        showProblem(services.messages, written);
        return;
    }
    // The per-test files go only when the result file is seen on disk, whole, with every byte.
    if (!fileHolds(resultPath, bytes)) {
        services.messages.error(cannotWriteMessage(resultPath,
            QStringLiteral("Zapsaný soubor se při kontrole neshoduje s výsledky. Hodnocení zůstávají v souborech "
                           "jednotlivých testů.")));
        return;
    }
    for (int test = 1; test <= 6; ++test)
        QFile::remove(workspace.path(names::perTestFile(participant, test))); // a failure leaves it, silently

    viewer.showTest(1);
    forms.form10->endSession();
    showModeless(&viewer);
}
