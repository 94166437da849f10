// Questionnaire evaluation over 1000 records: reading them, the summary, the three chart images
// and refreshing the charts window. Target: median at most 500 ms. Prints its figures.

#include "appfixture.h"
#include "core/workspace/questionnairefiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

// Fills a workspace with 1000 generated records, then times evaluate() alone over them, run after
// run. A failed call or any message ends the benchmark with 1; otherwise the exit code is 0 when
// the median meets the target and 2 when it misses.
int main(int argc, char *argv[])
{
    // Must precede QApplication, which picks its platform plugin on construction; a value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const int records = 1000;
    const int runs = 21;
    AppFixture app;
    for (int n = 1; n <= records; ++n) {
        QuestionnaireAnswers answers;
        answers.male = n % 3 != 0;
        answers.female = !answers.male;
        // Ages stay within 10 to 90: n = 3 gives 111 % 81 = 30, so 40.
        answers.age = QString::number(10 + (n * 37) % 81);
        answers.experienced = n % 4 == 0;
        answers.inexperienced = !answers.experienced;
        app.ws.writeLines(QStringLiteral("dotazniky/dotaznik - %1.txt").arg(n), questionnaireRecordLines(answers));
    }
    Windows &forms = app.start();

    QVector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = app.application->questionnaires().evaluate();
        times << timer.nsecsElapsed() / 1e6;
        if (!ok || !app.messages.all.isEmpty()) {
            std::fprintf(stderr, "evaluation failed: %s\n", qPrintable(app.messages.all.join(" | ")));
            return 1;
        }
        // Handles events left pending by this run outside its measured time.
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    std::printf("questionnaire statistics, %d records, three PNG images, %d runs: median %.1f ms, min %.1f ms, "
                "max %.1f ms (target: median <= 500 ms)\n",
        records, runs, times[runs / 2], times.first(), times.last());
    // With 21 sorted runs, index 10 is the exact middle.
    return times[runs / 2] <= 500.0 ? 0 : 2;
}
