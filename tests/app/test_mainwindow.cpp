// The main window at start-up: the ten windows and the state of the test data.

#include "appfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void status_data();
    void status();
    void windowsInOrder();
    void testRefusedWhenNotReady();
};

void TestMainWindow::status_data()
{
    QTest::addColumn<QByteArray>("orderFile"); // empty: no order file
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("ready") << QByteArray("opakovani testu:\r\n3\r\n") << "OK - opakování testu: 3" << QColor(0, 128, 0);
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
    if (!orderFile.isEmpty())
        ws.write("vzorky1/data", orderFile);
    Windows *forms = &app.start();

    auto *label = forms->mainWindow->findChild<QLabel *>("Label2");
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(app.session.testDataReady, !orderFile.isEmpty());
    forms->mainWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(forms->mainWindow.get()));
    const QImage shot = label->grab().toImage();
    bool found = false;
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
    QCOMPARE(forms->mainWindow->size(), QSize(676, 172));
    QStringList buttons;
    for (const char *name : {"Button1", "Button2", "Button3", "Button4", "Button5"})
        buttons << forms->mainWindow->findChild<QPushButton *>(name)->text();
    QCOMPARE(buttons, QStringList({"Test", "Příprava vzorků", "Nápověda", "Vyhodnocení dotaz.", "Záloha dat"}));
}

void TestMainWindow::testRefusedWhenNotReady()
{
    AppFixture app;
    const TempWorkspace &ws = app.ws;
    ws.makePreparedSets();
    Windows *forms = &app.start();
    forms->mainWindow->Button1->click();
    QCOMPARE(app.messages.all, QStringList{"Testovací data nejsou připravena!"});
    QVERIFY(!ws.exists("test - 1a.csv"));
    QVERIFY(!ws.exists("dotazniky/dotaznik - 1.txt"));
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
