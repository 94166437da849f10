// The main window at start-up: the ten windows and the state of the test data.

#include "appfixture.h"
#include "studyfixture.h"
#include "support/control.h"
#include "ui/recordingcheckwindow.h"
#include "ui/studysummarywindow.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Starts the program on a prepared temporary workspace and checks what the main window shows and
// which actions it allows. The order file decides readiness: with it the label gives the
// repetition count, without it a warning, and the test button is refused. Controls are found by
// object name, so the names and their order are part of what is checked. The study summary does
// not depend on readiness and reads its data asynchronously, so that test waits for a signal.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void status_data();
    void status();
    void windowsInOrder();
    void testRefusedWhenNotReady();
    void studySummaryOpensFromMainWindow();
};

void TestMainWindow::status_data()
{
    QTest::addColumn<QByteArray>("orderFile"); // empty: no order file
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("ready") << QByteArray("opakovani testu:\r\n3\r\n") << "OK - opakování testu: 3" << QColor(0, 128, 0);
    // The line is shown as it stands in the file: the blank before the 3 follows the one after the
    // colon, which gives two, and the trailing blank stays as well.
    QTest::newRow("blanks kept") << QByteArray("opakovani testu:\r\n 3 \r\n") << "OK - opakování testu:  3 "
                                 << QColor(0, 128, 0);
    QTest::newRow("no order file") << QByteArray() << "NEPŘIPRAVENA" << QColor(255, 0, 0);
}

void TestMainWindow::status()
{
    QFETCH(QByteArray, orderFile);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.makePreparedSets();
    // An empty column means that no file is written at all, not that an empty one is.
    if (!orderFile.isEmpty())
        ws.write("vzorky1/data", orderFile);
    Windows *forms = &app.start();

    auto *label = control<QLabel>(forms->mainWindow, "Label2");
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(app.application->testDataReadiness().ready, !orderFile.isEmpty());
    forms->mainWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(forms->mainWindow.get()));
    const QImage shot = label->grab().toImage();
    bool found = false;
    // One pixel of the exact colour is enough. Smoothed glyph edges blend with the background, so
    // just the solid part of a stroke can match, and the search stops at the first hit.
    for (int y = 0; y < shot.height() && !found; ++y) {
        for (int x = 0; x < shot.width() && !found; ++x)
            found = shot.pixelColor(x, y) == colour;
    }
    QVERIFY2(found, "the status text is drawn in its colour");
}

void TestMainWindow::windowsInOrder()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    Windows *forms = &app.start();
    const QWidget *windows[] = {forms->mainWindow.get(), (QWidget *)forms->ratingScreen.get(), (QWidget *)forms->preparationWindow.get(),
                                (QWidget *)forms->tutorialWindow.get(), (QWidget *)forms->resultsViewer.get(),
                                (QWidget *)forms->questionnaireForm.get(), (QWidget *)forms->questionnaireCharts.get(),
                                (QWidget *)forms->orderReview.get(), (QWidget *)forms->backupWindow.get(),
                                (QWidget *)forms->testList.get()};
    const QString captions[] = {"Testování 2.0.6", "Test", "Příprava vzorků", "Nápověda", "Výsledky testu",
                                "Dotazník", "Vyhodnocení dotazníků", "Pořadí vzorků", "Záloha výsledků",
                                "Seznam testů"};
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(windows[i]->objectName(), QStringLiteral("Form%1").arg(i + 1));
        QCOMPARE(windows[i]->windowTitle(), captions[i]);
    }
    QCOMPARE(forms->studySummaryWindow->objectName(), QStringLiteral("Form11"));
    QCOMPARE(forms->studySummaryWindow->windowTitle(), QStringLiteral("Souhrn studie"));
    QCOMPARE(forms->recordingCheckWindow->objectName(), QStringLiteral("Form12"));
    QCOMPARE(forms->recordingCheckWindow->windowTitle(), QStringLiteral("Kontrola nahrávek"));
    // As wide as its seven buttons need (at least the 800 of six), as high as designed.
    QCOMPARE(forms->mainWindow->height(), 172);
    QVERIFY(forms->mainWindow->width() >= 800);
    QStringList buttons;
    int right = 0;
    for (const char *name : {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7"}) {
        const QPushButton *button = control<QPushButton>(forms->mainWindow, name);
        buttons << button->text();
        // One row, left to right, none overlapping another or the window's edge, each caption whole.
        QVERIFY(button->geometry().left() > right);
        right = button->geometry().right();
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width() - 8);
    }
    QVERIFY(right < forms->mainWindow->width());
    QCOMPARE(buttons, QStringList({"Test", "Příprava vzorků", "Nápověda", "Vyhodnocení dotaz.", "Záloha dat",
                                   "Souhrn studie", "Kontrola nahrávek"}));
}

void TestMainWindow::testRefusedWhenNotReady()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    // The sample sets are there but the order file is not, so the missing orders alone cause the
    // refusal.
    ws.makePreparedSets();
    Windows *forms = &app.start();
    control<QPushButton>(forms->mainWindow, "Button1")->click();
    QCOMPARE(app.messages.all, QStringList{"Testovací data nejsou připravena!"});
    // The refusal must come before the session claims a participant number: neither the first
    // rating file nor the questionnaire record may appear.
    QVERIFY(!ws.exists("test - 1a.csv"));
    QVERIFY(!ws.exists("dotazniky/dotaznik - 1.txt"));
}

void TestMainWindow::studySummaryOpensFromMainWindow()
{
    // A listener's result file is read by the summary that "Souhrn studie" opens, even while the
    // test data are not ready.
    AppFixture app;
    app.ws.writeLines(resultName(1), resultLines(2));
    Windows *forms = &app.start();
    // Connected before the click, so no emission is missed.
    QSignalSpy shown(&app.application->studySummary(), &StudySummaryFlow::studyShown);
    control<QPushButton>(forms->mainWindow, "Button6")->click();
    QVERIFY(forms->studySummaryWindow->isVisible());
    // wait() returns as soon as the signal arrives; the 60 seconds are just the limit. It counts
    // new emissions, so this relies on the study arriving through the event loop after the click
    // has returned.
    QVERIFY(shown.wait(60000));
    QCOMPARE(app.application->studySummary().study().listeners.size(), 1);
    QCOMPARE(app.messages.all, QStringList());
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
