// The window thread during a listener's hour, with hostile files in the workspace (a pipe and a
// sparse gigabyte file named like result files, a questionnaire record that is a link to
// /dev/zero): questionnaire, six tests of five repetitions, "Ukončit", and a backup. No step holds
// the window thread for more than 100 ms, so the sound, the sliders and the window manager are
// never kept waiting.

#include "appfixture.h"
#include "core/workspace/orderfile.h"
#include "support/control.h"
#include "support/windowwatchdog.h"
#include "ui/backupwindow.h"
#include "ui/mainwindow.h"
#include "ui/questionnaireform.h"
#include "ui/ratingscreen.h"
#include "ui/resultsviewer.h"
#include "ui/testlist.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>

class TestWindowThread : public QObject
{
    Q_OBJECT
private slots:
    void sessionCompletionAndBackup();
};

void TestWindowThread::sessionCompletionAndBackup()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.makePreparedSets();
    constexpr int kRepetitions = 5;
    QVector<PresentationOrder> orders;
    for (int r = 0; r < kRepetitions; ++r)
        orders.append(r % 2 ? PresentationOrder{5, 4, 3, 2, 1} : PresentationOrder{1, 2, 3, 4, 5});
    ws.writeLines("vzorky1/data", orderFileLines(orders));
    ws.mkdir("dotazniky");
    const QByteArray pipe = QFile::encodeName(ws.path("test - 5.csv"));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    {
        QFile huge(ws.path("test - 6.csv"));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30)); // sparse
    }
    QVERIFY(QFile::link("/dev/zero", ws.path("dotazniky/dotaznik - 7.txt")));

    Windows &forms = app.start();
    WindowThreadWatchdog watchdog;
    watchdog.setStage("Test");
    control<QAbstractButton>(forms.mainWindow.get(), "Button1")->click();
    const QString result = QStringLiteral("test - %1.csv").arg(app.session.participantNumber);
    QuestionnaireForm *questionnaire = forms.questionnaireForm.get();
    QVERIFY(questionnaire->isVisible());
    control<QAbstractButton>(questionnaire, "RadioButton2")->click();
    control<QComboBox>(questionnaire, "ComboBox1")->setCurrentText("23");
    control<QAbstractButton>(questionnaire, "RadioButton4")->click();
    watchdog.setStage("questionnaire saved");
    control<QAbstractButton>(questionnaire, "Button1")->click();
    watchdog.setStage("after the questionnaire");
    QTest::qWait(50);

    RatingScreen *rating = forms.ratingScreen.get();
    for (int test = 1; test <= 6; ++test) {
        watchdog.setStage("test " + QByteArray::number(test) + " opened");
        control<QAbstractButton>(forms.testList, QStringLiteral("BitBtn%1").arg(test))->click();
        QVERIFY(rating->isVisible());
        for (int repetition = 1; repetition <= kRepetitions; ++repetition) {
            for (int slider = 1; slider <= 5; ++slider)
                control<QAbstractSlider>(rating, QStringLiteral("TrackBar%1").arg(slider))
                    ->setValue(10 + 8 * slider - repetition);
            app.clock.tick += 1000; // the listener takes a second over each repetition
            watchdog.setStage("test " + QByteArray::number(test) + ", repetition " + QByteArray::number(repetition)
                              + " confirmed");
            control<QAbstractButton>(rating, "Button7")->click();
            watchdog.setStage("between repetitions");
            QTest::qWait(20);
        }
        QVERIFY2(!rating->isVisible(), qPrintable(app.messages.all.join('\n')));
    }
    watchdog.setStage("Ukončit");
    control<QAbstractButton>(forms.testList.get(), "BitBtn7")->click();
    watchdog.setStage("results shown");
    QTest::qWait(200);
    QVERIFY2(app.messages.errors.isEmpty(), qPrintable(app.messages.errors.join('\n')));
    QVERIFY2(ws.exists(result), qPrintable(result));
    QVERIFY(forms.resultsViewer->isVisible());

    watchdog.setStage("Záloha dat");
    control<QAbstractButton>(forms.mainWindow.get(), "Button5")->click();
    QVERIFY(forms.backupWindow->isVisible());
    watchdog.setStage("backup confirmed");
    QVERIFY(app.confirmBackup());
    watchdog.setStage("end");
    // The pipe and the link are not files and stay; everything else moved.
    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors.first().contains("test - 5.csv: ") &&
                 app.messages.errors.first().contains("dotazniky/dotaznik - 7.txt: "),
        qPrintable(app.messages.errors.first()));
    QVERIFY2(!ws.exists(result), qPrintable(app.messages.all.join('\n'))); // backed up

    qInfo("longest stand-still of the window thread: %.1f ms (%s)", watchdog.longestMs(), watchdog.longestStage());
    QVERIFY2(watchdog.longestMs() < 100.0,
        qPrintable(QStringLiteral("%1 ms in %2").arg(watchdog.longestMs()).arg(watchdog.longestStage())));
}

QTEST_MAIN(TestWindowThread)
#include "test_windowthread.moc"
