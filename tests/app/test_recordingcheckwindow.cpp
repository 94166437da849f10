// "Kontrola nahrávek" in the whole program on recordings the test writes: opened from the main
// window and from the preparation window, the table with its marks, a changed tolerance, the
// report and the copy, the progress bar of a long check, and the calibration page.

#include "appfixture.h"
#include "fakemeter.h"
#include "support/control.h"
#include "support/testrecordings.h"
#include "ui/preparationwindow.h"
#include "ui/recordingcheckwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <condition_variable>

namespace {

// Six complete sets of 2 s tones at -23 dBFS, 48 kHz stereo 16-bit: vzorky2/vzorek_3.wav 3 dB
// louder, vzorky4/vzorek_1.wav at 44,1 kHz, and a stray TAKE.WAV in vzorky5.
void writeSets(const TempWorkspace &ws)
{
    for (int set = 1; set <= 6; ++set) {
        ws.mkdir(QStringLiteral("vzorky%1").arg(set));
        for (int slot = 0; slot <= 5; ++slot) {
            TestTone tone;
            tone.seconds = 2;
            if (set == 2 && slot == 3)
                tone.peakDbfs += 3;
            if (set == 4 && slot == 1)
                tone.sampleRate = 44100;
            const QString name = slot == 0 ? QStringLiteral("reference.wav") : QStringLiteral("vzorek_%1.wav").arg(slot);
            QVERIFY(writeTone(ws.path(QStringLiteral("vzorky%1/%2").arg(set).arg(name)), tone));
        }
    }
    TestTone stray;
    stray.seconds = 1;
    QVERIFY(writeTone(ws.path("vzorky5/TAKE.WAV"), stray));
}

QStringList column(QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

// A meter that holds every measurement until released.
class HeldMeter : public FakeMeter
{
public:
    using FakeMeter::FakeMeter;
    Expected<RecordingFigures> measure(const QString &path) const override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_released.wait(lock, [this] { return m_open; });
        lock.unlock();
        return FakeMeter::measure(path);
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_released.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    bool m_open = false;
};

} // namespace

class TestRecordingCheckWindow : public QObject
{
    Q_OBJECT

private slots:
    void checksFromBothWindows_data();
    void checksFromBothWindows();
    void toleranceMarksAgain();
    void reportAndCopy();
    void longCheckShowsItsProgress();
    void matchingAsksAndMeasuresAgain();
    void calibrationPlaysUntilStopped();
    void keyboardAndScreenReader();

private:
    // Opens the check from `from` and waits for its table. False when it did not end in a minute.
    [[nodiscard]] bool openAndWait(AppFixture &app, const QString &from)
    {
        QSignalSpy shown(&app.application->recordingCheck(), &RecordingCheckFlow::checkShown);
        if (from == "main") {
            control<QPushButton>(app.forms->mainWindow.get(), "Button7")->click();
        } else {
            control<QPushButton>(app.forms->mainWindow.get(), "Button2")->click();
            control<QPushButton>(app.forms->preparationWindow.get(), "Button3")->click();
        }
        return shown.wait(60000);
    }
};

void TestRecordingCheckWindow::checksFromBothWindows_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("main window") << "main";
    QTest::newRow("preparation window") << "preparation";
}

void TestRecordingCheckWindow::checksFromBothWindows()
{
    QFETCH(QString, from);
    AppFixture app;
    writeSets(app.ws);
    app.start();
    QVERIFY(openAndWait(app, from));
    RecordingCheckWindow *window = app.forms->recordingCheckWindow.get();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Kontrola nahrávek"));
    auto *table = control<QTableWidget>(window, "StringGrid1");
    QCOMPARE(table->rowCount(), 37);
    QCOMPARE(column(table, 2).mid(0, 7),
             (QStringList { "reference.wav", "vzorek_1.wav", "vzorek_2.wav", "vzorek_3.wav", "vzorek_4.wav",
                            "vzorek_5.wav", "reference.wav" }));
    const QStringList reasons = column(table, 12);
    QStringList marked;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!reasons[row].isEmpty())
            marked << column(table, 0)[row] + "/" + column(table, 2)[row];
    }
    QCOMPARE(marked, (QStringList { "2/vzorek_3.wav", "4/vzorek_1.wav", "5/TAKE.WAV" }));
    QVERIFY2(reasons[9].startsWith(QStringLiteral("o 3,0 LU hlasitější než reference")), qPrintable(reasons[9]));
    QCOMPARE(column(table, 3)[9], QStringLiteral("-20,0"));
    QVERIFY(reasons[19].contains(QStringLiteral("vzorkovací kmitočet 44\u00a0100 Hz, reference 48\u00a0000 Hz")));
    QCOMPARE(control<QLabel>(window, "Label1")->text(), QStringLiteral("Změřeno nahrávek: 37, s upozorněním: 3."));
    QVERIFY(!control<QProgressBar>(window, "ProgressBar1")->isVisible());
    window->close();
}

void TestRecordingCheckWindow::toleranceMarksAgain()
{
    AppFixture app;
    writeSets(app.ws);
    app.start();
    QVERIFY(openAndWait(app, "main"));
    RecordingCheckWindow *window = app.forms->recordingCheckWindow.get();
    auto *tolerance = control<QDoubleSpinBox>(window, "Edit1");
    tolerance->setValue(3.0);
    QCOMPARE(control<QLabel>(window, "Label1")->text(), QStringLiteral("Změřeno nahrávek: 37, s upozorněním: 2."));
    tolerance->setValue(2.9);
    QCOMPARE(control<QLabel>(window, "Label1")->text(), QStringLiteral("Změřeno nahrávek: 37, s upozorněním: 3."));
    QVERIFY(column(control<QTableWidget>(window, "StringGrid1"), 12)[9].contains(QStringLiteral("(tolerance 2,9 LU)")));
    window->close();
}

void TestRecordingCheckWindow::reportAndCopy()
{
    AppFixture app;
    writeSets(app.ws);
    app.start();
    QVERIFY(openAndWait(app, "main"));
    RecordingCheckWindow *window = app.forms->recordingCheckWindow.get();
    control<QPushButton>(window, "Button3")->click();
    QCOMPARE(app.messages.informed,
             QStringList { QStringLiteral("Zpráva je uložena v souboru kontrola_nahravek/kontrola_nahravek.csv.") });
    const QByteArray report = app.ws.read("kontrola_nahravek/kontrola_nahravek.csv");
    QCOMPARE(report.count("\r\n"), 38);
    QVERIFY(report.contains("2;vzorek_3;vzorek_3.wav;-20,0;+3,0;"));
    QVERIFY(QDir(app.ws.root()).entryList({ "*.csv" }, QDir::Files).isEmpty());

    control<QPushButton>(window, "Button2")->click();
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(copied, checkTableText(app.application->recordingCheck().check()));
    QVERIFY(copied.startsWith(QStringLiteral("Test\tVzorek\tSoubor\t")));
    QCOMPARE(control<QLabel>(window, "Label1")->text(), QStringLiteral("Tabulka je zkopírována do schránky."));
    window->close();
}

void TestRecordingCheckWindow::longCheckShowsItsProgress()
{
    TempWorkspace ws;
    ws.makePreparedSets();
    FakeMessages messages;
    FakeCalibration calibration;
    FakeClock clock;
    auto meter = std::make_shared<HeldMeter>(ws.root());
    RecordingCheckWindow window;
    RecordingCheckFlow flow(ws.root(), messages, clock, calibration, meter, window);
    QSignalSpy shown(&flow, &RecordingCheckFlow::checkShown);
    flow.open();
    auto *bar = control<QProgressBar>(&window, "ProgressBar1");
    QVERIFY(!bar->isVisible());
    // The measurement is held: after the delay the bar shows how far it is.
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->maximum(), 36);
    meter->release();
    QVERIFY(shown.wait(60000));
    QVERIFY(!bar->isVisible());
    QCOMPARE(control<QTableWidget>(&window, "StringGrid1")->rowCount(), 36);
    window.close();
}

void TestRecordingCheckWindow::matchingAsksAndMeasuresAgain()
{
    AppFixture app;
    writeSets(app.ws);
    // Test 3's reference is so loud that no sample can be raised to it without clipping.
    TestTone loud;
    loud.seconds = 2;
    loud.peakDbfs = -0.5;
    QVERIFY(writeTone(app.ws.path("vzorky3/reference.wav"), loud));
    const QByteArray test3 = app.ws.read("vzorky3/vzorek_1.wav");
    app.start();
    QVERIFY(openAndWait(app, "main"));
    RecordingCheckWindow *window = app.forms->recordingCheckWindow.get();
    app.messages.clear();
    // Test 3 is left as it is; the rest is matched.
    app.messages.answers = { false, true };
    QSignalSpy ended(&app.application->recordingCheck(), &RecordingCheckFlow::matchingEnded);
    QSignalSpy shown(&app.application->recordingCheck(), &RecordingCheckFlow::checkShown);
    control<QComboBox>(window, "ComboBox1")->setCurrentIndex(0);
    control<QPushButton>(window, "Button4")->click();
    QCOMPARE(app.messages.asked.size(), 2);
    QVERIFY2(app.messages.asked[0].startsWith(QStringLiteral("V testu 3 nelze vyrovnat hlasitost těchto nahrávek bez zkreslení:\r\nvzorek_1.wav: zesílení o +22,5 dB")),
             qPrintable(app.messages.asked[0]));
    QCOMPARE(app.messages.askedButtons[0], (QStringList { "Vyrovnat ostatní", "Test neměnit" }));
    QCOMPARE(app.messages.asked[1],
             QStringLiteral("Vyrovnat hlasitost vzorků na hlasitost jejich reference (nahrávek ke změně: 1)? Původní "
                            "nahrávky se nejdříve uloží do složky puvodni_nahravky_07.03.2016 14-05.\r\n\r\n"
                            "Test 3 zůstává beze změny."));
    QVERIFY(ended.wait(60000));
    QCOMPARE(app.messages.informed,
             QStringList { "Vyrovnané nahrávky: 1. Původní nahrávky jsou ve složce puvodni_nahravky_07.03.2016 14-05." });
    QVERIFY(shown.wait(60000));
    auto *table = control<QTableWidget>(window, "StringGrid1");
    QCOMPARE(table->item(9, 2)->text(), QStringLiteral("vzorek_3.wav"));
    QCOMPARE(table->item(9, 4)->text(), QStringLiteral("0,0"));
    QCOMPARE(table->item(9, 12)->text(), QString());
    QCOMPARE(app.ws.read("vzorky3/vzorek_1.wav"), test3);
    QVERIFY(app.ws.exists("puvodni_nahravky_07.03.2016 14-05/vzorky2/vzorek_3.wav"));
    window->close();
}

void TestRecordingCheckWindow::calibrationPlaysUntilStopped()
{
    AppFixture app;
    writeSets(app.ws);
    app.start();
    QVERIFY(openAndWait(app, "main"));
    RecordingCheckWindow *window = app.forms->recordingCheckWindow.get();
    control<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
    auto *stop = control<QPushButton>(window, "Button7");
    QVERIFY(!stop->isEnabled());
    control<QPushButton>(window, "Button6")->click();
    QCOMPARE(app.calibration.requests, QStringList { "noise" });
    QCOMPARE(control<QLabel>(window, "Label2")->text(), QStringLiteral("Hraje růžový šum −23 LUFS."));
    // Another signal chosen while one plays replaces it.
    control<QRadioButton>(window, "RadioButton2")->setChecked(true);
    QCOMPARE(app.calibration.requests, (QStringList { "noise", "sine" }));
    QCOMPARE(control<QLabel>(window, "Label2")->text(), QStringLiteral("Hraje sinus 1 kHz −18 dBFS."));
    stop->click();
    QCOMPARE(app.calibration.requests, (QStringList { "noise", "sine", "stop" }));
    QVERIFY(!stop->isEnabled());
    // Choosing without playing plays nothing; closing the window stops what plays.
    control<QRadioButton>(window, "RadioButton1")->setChecked(true);
    QCOMPARE(app.calibration.requests.size(), 3);
    control<QPushButton>(window, "Button6")->click();
    window->close();
    QCOMPARE(app.calibration.requests, (QStringList { "noise", "sine", "stop", "noise", "stop" }));
    // The next opening starts on the recordings.
    QVERIFY(openAndWait(app, "main"));
    QCOMPARE(control<QTabWidget>(window, "PageControl1")->currentIndex(), 0);
    window->close();
}

// The named control that has the focus (a spin box's line edit counts as the spin box).
static QString focusName()
{
    QWidget *widget = QApplication::focusWidget();
    while (widget && (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))))
        widget = widget->parentWidget();
    return widget ? widget->objectName() : QString();
}

// The names Tab reaches in one round from the focus, in order.
static QStringList tabRound()
{
    QStringList names { focusName() };
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (focusName() == names.first())
            break;
        names << focusName();
    }
    return names;
}

void TestRecordingCheckWindow::keyboardAndScreenReader()
{
    AppFixture app;
    writeSets(app.ws);
    app.start();
    QVERIFY(openAndWait(app, "main"));
    RecordingCheckWindow *window = app.forms->recordingCheckWindow.get();
    QVERIFY(QTest::qWaitForWindowActive(window));
    control<QTabWidget>(window, "PageControl1")->setFocus();
    QCOMPARE(tabRound(), (QStringList { "PageControl1", "Edit1", "Button1", "StringGrid1", "Button2", "Button3",
                                        "ComboBox1", "Button4", "Button5" }));
    // Ctrl+Tab turns to the calibration page, whose controls Tab reaches as well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(control<QTabWidget>(window, "PageControl1")->currentIndex(), 1);
    control<QTabWidget>(window, "PageControl1")->setFocus();
    QCOMPARE(tabRound(), (QStringList { "PageControl1", "RadioButton1", "Button6", "Button5" }));
    // Space on "Přehrát" plays; Stop is reached once something plays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("Button6"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(app.calibration.requests, QStringList { "noise" });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("Button7"));

    // What a screen reader cannot name from a text has a Czech name.
    const struct
    {
        const char *name, *accessible;
    } named[] = {
        { "PageControl1", "Stránky kontroly nahrávek" }, { "Edit1", "Tolerance rozdílu hlasitosti v LU" },
        { "StringGrid1", "Nahrávky testů a jejich měření" }, { "ProgressBar1", "Měření nahrávek" },
    };
    for (const auto &row : named) {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(control<QWidget>(window, row.name));
        QCOMPARE(reader->text(QAccessible::Name), QString::fromUtf8(row.accessible));
    }
    // Qt reads a combo box by its chosen item; its own name stands beside it.
    QCOMPARE(control<QComboBox>(window, "ComboBox1")->accessibleName(), QStringLiteral("Které testy vyrovnat"));
    QCOMPARE(QAccessible::queryAccessibleInterface(control<QPushButton>(app.forms->mainWindow.get(), "Button7"))
                 ->text(QAccessible::Name),
             QStringLiteral("Kontrola nahrávek"));
    window->close();
}

QTEST_MAIN(TestRecordingCheckWindow)
#include "test_recordingcheckwindow.moc"
