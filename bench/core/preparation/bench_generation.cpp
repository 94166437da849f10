// "Generovat znovu" with 2000 repetitions: drawing the orders, writing vzorky1/data atomically
// and filling the review grid, until the window has processed its pending events. Prints the
// median of several runs in milliseconds; the target is at most 100 ms.

#include "appfixture.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/window.h"
#include "ui/orderreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    AppFixture app;
    app.ws.makePreparedSets();
    app.ws.writeLines("vzorky1/data", {"opakovani testu:", "1", " -- TEST 1 --", "1", "2", "3", "4", "5"});
    Windows &forms = app.start();
    OrderReview &review = *forms.orderReview;
    // The controls by their object names, as a listener's screen reader finds them.
    auto *countBox = review.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *regenerate = review.findChild<QPushButton *>(QStringLiteral("Button2"));
    auto *orders = review.findChild<StringGrid *>(QStringLiteral("StringGrid1"));
    if (!countBox || !regenerate || !orders) {
        std::fprintf(stderr, "the order review lacks Edit1, Button2 or StringGrid1\n");
        return 1;
    }
    showModal(&review);
    QCoreApplication::processEvents();

    constexpr int kRuns = 21;
    std::vector<double> milliseconds;
    for (int run = 0; run < kRuns; ++run) {
        // Start every run from a small grid, so each one fills 2000 rows anew.
        countBox->setText(QStringLiteral("1"));
        regenerate->click();
        QCoreApplication::processEvents();

        app.clock.tick = 1000u + quint32(run);
        countBox->setText(QStringLiteral("2000"));
        QElapsedTimer timer;
        timer.start();
        regenerate->click();
        QCoreApplication::processEvents();
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
        if (orders->rows() != 2001 || !app.messages.all.isEmpty()) {
            std::fprintf(stderr, "generation failed: %d rows, %s\n", orders->rows(),
                qPrintable(app.messages.all.join(QLatin1Char('\n'))));
            return 1;
        }
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("bench_generation: N = 2000, %d runs: median %.1f ms (min %.1f, max %.1f); target <= 100 ms\n", kRuns,
                milliseconds[kRuns / 2], milliseconds.front(), milliseconds.back());
    return 0;
}
