// The study summary through its window: reading off the window thread, the tables and charts it
// shows, the skipped files named in one message, the backups on request, and the export.

#include "app/studysummaryflow.h"
#include "core/summary/sampleroles.h"
#include "core/summary/studyexport.h"
#include "core/workspace/sessionrecord.h"
#include "core/workspace/workspace.h"
#include "diskfaults.h"
#include "fakeservices.h"
#include "ui/studychart.h"
#include "studyfixture.h"
#include "support/control.h"
#include "support/windowwatchdog.h"
#include "ui/studysummarywindow.h"

#include <QAccessible>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <sys/stat.h>

class TestStudySummary : public QObject
{
    Q_OBJECT
private slots:
    void showsStudyAndSkippedFiles();
    void backupsOnRequest();
    void exportWritesFolder();
    void windowThreadNeverBlocked();
    void stationsAddedThroughTheWindow();
    void rolesAndThresholdFromTheWindow_data();
    void rolesAndThresholdFromTheWindow();
    void handDecisionSurvivesRestart();
    void withoutExcludedRecomputesAndExports();
    void preparedAgainSaidOnce();
    void newControlsByKeyboardAndNamed();
    void settingNotStoredIsNotShown();
    void listeningAidSettings();
};

namespace {

// Row and column count from 0, so row 1 of the samples table is sample 2.
QString cell(QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

// Listeners 1..3 rate sample s at s - 1 + listener / 2 (tenths rounded), so the averages differ.
RatingFn ratingsOf(int listener)
{
    // Ratings are in tenths and held to 10..50. Listener 3 gives sample 2 the value 10 + 15 = 25,
    // shown as 2,5, whereas sample 5 would get 55 and is cut to 50.
    return [listener](int, int, int sample) { return qBound(10, 10 * (sample - 1) + 5 * listener, 50); };
}

// Five listeners, N = 2: 1 … 4 rate sample 5 at 1,0 and the others by their number; listener 5
// rates sample 5 at `carelessReference` in every test. With `referenceTest` (1..6) sample 5 of
// that test is stored as its hidden reference, for the recordings there now.
void writeScreeningStudy(const TempWorkspace &ws, int referenceTest = 0, int carelessReference = 30)
{
    ws.makePreparedSets();
    for (int p = 1; p <= 5; ++p) {
        ws.writeLines(resultName(p), resultLines(2, [p, carelessReference](int, int r, int s) {
            if (s == 5)
                return p == 5 ? carelessReference : 10;
            return 10 * s + p + r;
        }));
    }
    if (referenceTest > 0) {
        StudySettings settings;
        settings.roles[size_t(referenceTest - 1)][4] = SampleRole::HiddenReference;
        settings.recordings = recordingFingerprints(ws.root());
        QVERIFY(writeSampleRoles(ws.root(), settings));
    }
}

QString roleLine(const TempWorkspace &ws, int test, int sample)
{
    for (const QByteArray &line : ws.read(QStringLiteral("studie/role_vzorku.csv")).split('\n')) {
        if (line.startsWith(QByteArray::number(test) + ',' + QByteArray::number(sample) + ','))
            return QString::fromUtf8(line.trimmed());
    }
    return QString();
}

struct SummaryFixture
{
    TempWorkspace ws;
    FakeMessages messages;
    FakeClock clock;
    StudySummaryWindow window;
    StudySummaryFlow flow{ws.root(), messages, clock, window};

    bool openAndWait()
    {
        QSignalSpy shown(&flow, &StudySummaryFlow::studyShown);
        flow.open();
        return shown.wait(60000);
    }
    // Runs `change` and waits until the study has been shown again.
    template<typename Change>
    bool shownAfter(Change change)
    {
        QSignalSpy shown(&flow, &StudySummaryFlow::studyShown);
        change();
        return shown.wait(60000);
    }
    QString count() { return control<QLabel>(window, QStringLiteral("Label1"))->text(); }
};

// The summary opened anew over a workspace, as after a restart of the program.
struct Restarted
{
    explicit Restarted(const QString &root)
        : flow(root, messages, clock, window)
    {
        QSignalSpy shown(&flow, &StudySummaryFlow::studyShown);
        flow.open();
        opened = shown.wait(60000);
    }
    FakeMessages messages;
    FakeClock clock;
    StudySummaryWindow window;
    StudySummaryFlow flow;
    bool opened = false;
};

} // namespace

void TestStudySummary::showsStudyAndSkippedFiles()
{
    SummaryFixture f;
    for (int p = 1; p <= 3; ++p)
        f.ws.writeLines(resultName(p), resultLines(2, ratingsOf(p)));
    f.ws.write(resultName(4), QByteArray()); // empty: skipped and named
    f.ws.writeLines(QStringLiteral("test - 5a.csv"), {QStringLiteral("unfinished")}); // passed over
    QVERIFY(f.openAndWait());
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.window.objectName(), QStringLiteral("Form11"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Souhrn studie"));

    QCOMPARE(f.messages.informed.size(), 1);
    QVERIFY(f.messages.informed.first().contains(resultName(4)));
    QVERIFY(!f.messages.informed.first().contains(QStringLiteral("5a")));

    auto *samples = control<QTableView>(f.window, QStringLiteral("StringGrid1"));
    QVERIFY(samples);
    QCOMPARE(samples->model()->rowCount(), 5);
    // Sample 2: listeners' averages 1,5 / 2,0 / 2,5 -> n 3, mean 2,00, SD 0,50, median 2,00.
    // (After the number its letters and role: three listeners are too few for any pair to
    // differ after Holm's correction, so every sample is in group a; no roles are set.)
    QCOMPARE(cell(samples, 1, 0), QStringLiteral("2"));
    QCOMPARE(cell(samples, 1, 1), QStringLiteral("a"));
    QCOMPARE(cell(samples, 1, 2), QString());
    QCOMPARE(cell(samples, 1, 3), QStringLiteral("3"));
    QCOMPARE(cell(samples, 1, 4), QStringLiteral("2,00"));
    QCOMPARE(cell(samples, 1, 5), QStringLiteral("0,50"));
    QCOMPARE(cell(samples, 1, 8), QStringLiteral("2,00"));

    // Choosing another test shows its chart alone.
    auto *choice = control<QComboBox>(f.window, QStringLiteral("ComboBox1"));
    choice->setCurrentIndex(3);
    for (int test = 1; test <= 6; ++test)
        QCOMPARE(control<QChartView>(f.window, QStringLiteral("Chart%1").arg(test))->isVisibleTo(&f.window), test == 4);

    auto *listeners = control<QTableView>(f.window, QStringLiteral("StringGrid2"));
    QCOMPARE(listeners->model()->rowCount(), 3);
    QCOMPARE(cell(listeners, 0, 0), QStringLiteral("1"));
}

void TestStudySummary::backupsOnRequest()
{
    SummaryFixture f;
    f.ws.writeLines(resultName(1), resultLines(1, ratingsOf(1)));
    const QString backup = QStringLiteral("zaloha_vysledku_07.03.2016 14-05");
    f.ws.mkdir(backup);
    // The backup holds a result with the same number as the one in the root but other ratings, so
    // the two must be kept apart by folder and not merged by number.
    f.ws.writeLines(backup + QStringLiteral("/") + resultName(1), resultLines(1, ratingsOf(2)));
    QVERIFY(f.openAndWait());
    // Until the box is ticked, the backup folder does not count.
    QCOMPARE(f.flow.study().listeners.size(), 1);

    // Created before the box is ticked, because ticking it starts the new reading.
    QSignalSpy shown(&f.flow, &StudySummaryFlow::studyShown);
    control<QCheckBox>(f.window, QStringLiteral("CheckBox1"))->setChecked(true);
    QVERIFY(shown.wait(60000));
    QCOMPARE(f.flow.study().listeners.size(), 2);
    auto *listeners = control<QTableView>(f.window, QStringLiteral("StringGrid2"));
    QCOMPARE(listeners->model()->rowCount(), 2);
    // A listener from a backup carries the folder's name before the number, which tells it from
    // listener 1 of the root.
    QCOMPARE(cell(listeners, 1, 0), backup + QStringLiteral(" / 1"));
}

void TestStudySummary::exportWritesFolder()
{
    SummaryFixture f;
    for (int p = 1; p <= 2; ++p)
        f.ws.writeLines(resultName(p), resultLines(3, ratingsOf(p)));
    QVERIFY(f.openAndWait());
    QSignalSpy exported(&f.flow, &StudySummaryFlow::exportFinished);
    control<QPushButton>(f.window, QStringLiteral("Button1"))->click();
    QVERIFY(exported.wait(60000));
    QCOMPARE(f.messages.errors, QStringList());
    QCOMPARE(f.messages.informed,
             QStringList{QStringLiteral("Souhrn studie je uložen ve složce souhrn_studie.")});
    const QString folder = summaryFolderName() + QStringLiteral("/");
    // Two listeners x 6 tests x 3 repetitions x 5 samples, and the header.
    QCOMPARE(f.ws.read(folder + QStringLiteral("hodnoceni.csv")).count('\n'), 2 * 6 * 3 * 5 + 1);
    for (int test = 1; test <= 6; ++test) {
        QImage image;
        // Decoding the data shows that a complete PNG was written, not merely a file with that
        // name.
        QVERIFY(image.loadFromData(f.ws.read(folder + QStringLiteral("test_%1.png").arg(test)), "PNG"));
        QCOMPARE(image.size(), studyChartSize());
    }
}

// Reading, showing, re-reading with the backups, exporting, closing and reopening a study of four
// thousand listeners, five of them with long files, and hostile files among them (a pipe, a link
// to /dev/zero, a gigabyte file, a backup link to a pipe): the window thread never stands still
// for more than 100 ms.
void TestStudySummary::windowThreadNeverBlocked()
{
    SummaryFixture f;
    const int listeners = 5;
    const QStringList lines = resultLines(2000);
    for (int p = 1; p <= listeners; ++p)
        f.ws.writeLines(resultName(p), lines);
    // The numbers start at 101, which leaves 6, 7 and 8 free for the hostile files below.
    const int shortListeners = 4000;
    const QStringList shortLines = resultLines(1);
    for (int p = 101; p < 101 + shortListeners; ++p)
        f.ws.writeLines(resultName(p), shortLines);
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does.
    const QByteArray pipe = QFile::encodeName(f.ws.path(resultName(listeners + 1)));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), f.ws.path(resultName(listeners + 2))));
    {
        QFile huge(f.ws.path(resultName(listeners + 3)));
        // Resizing gives the file its length of 2^30 bytes without writing them, so the test needs
        // little disk space; the enclosing block closes it before the study is read.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30)); // sparse
    }
    const QString backup = QStringLiteral("zaloha_vysledku_07.03.2016 14-05");
    f.ws.mkdir(backup);
    QVERIFY(QFile::link(f.ws.path(resultName(listeners + 1)), f.ws.path(backup + QStringLiteral("/") + resultName(1))));

    // Started only now, so that writing thousands of files on this thread is not measured.
    WindowThreadWatchdog watchdog;
    watchdog.setStage("read");
    QVERIFY(f.openAndWait());
    QCOMPARE(f.flow.study().listeners.size(), listeners + shortListeners);
    // The pipe, the link to /dev/zero and the gigabyte file; the valid results among them must all
    // still be read.
    QCOMPARE(f.flow.study().skipped.size(), 3);

    watchdog.setStage("read with the backups");
    QSignalSpy shown(&f.flow, &StudySummaryFlow::studyShown);
    f.window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    QVERIFY(shown.wait(60000));
    // The three from before and the backup's link, which leads to the pipe and must be skipped
    // just as the pipe itself is.
    QCOMPARE(f.flow.study().skipped.size(), 4);

    watchdog.setStage("export");
    QSignalSpy exported(&f.flow, &StudySummaryFlow::exportFinished);
    f.window.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    QVERIFY(exported.wait(60000));
    QVERIFY2(f.messages.errors.isEmpty(), qPrintable(f.messages.errors.join('\n')));
    watchdog.pause(); // the test's own reading
    // Five listeners with 2000 repetitions and 4000 with one make 14000 repetitions; times 6 tests
    // and 5 samples, plus the header, that is 420001 lines.
    QCOMPARE(
        f.ws.read(summaryFolderName() + QStringLiteral("/hodnoceni.csv")).count('\n'), (listeners * 2000 + shortListeners) * 6 * 5 + 1);
    watchdog.resume();

    watchdog.setStage("close and reopen");
    f.window.close();
    // Opening again after closing must deliver a study once more, so the flow may not be spent
    // after one use.
    QVERIFY(f.openAndWait());
    f.window.close();
    watchdog.setStage("end");
    qInfo("longest stand-still of the window thread: %.1f ms (%s)", watchdog.longestMs(), watchdog.longestStage());
    // The longest pause of all stages is held to the limit, and the message names the stage in
    // which it occurred.
    QVERIFY2(watchdog.longestMs() < 100.0,
        qPrintable(QStringLiteral("%1 ms in %2").arg(watchdog.longestMs()).arg(watchdog.longestStage())));
}



void TestStudySummary::rolesAndThresholdFromTheWindow_data()
{
    QTest::addColumn<int>("upPresses"); // of the threshold from 1,4
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<QString>("count");
    // Listener 5 rates the hidden reference 3,0: excluded up to a threshold of 2,9, kept from 3,0.
    QTest::newRow("1,4") << 0 << "1,4" << "Posluchačů: 5 (zahrnuto 4, vyloučeno 1)";
    QTest::newRow("1,5") << 1 << "1,5" << "Posluchačů: 5 (zahrnuto 4, vyloučeno 1)";
    QTest::newRow("3,0") << 16 << "3,0" << "Posluchačů: 5 (zahrnuto 5, vyloučeno 0)";
}

void TestStudySummary::rolesAndThresholdFromTheWindow()
{
    QFETCH(int, upPresses);
    QFETCH(QString, threshold);
    QFETCH(QString, count);
    SummaryFixture f;
    writeScreeningStudy(f.ws);
    const Workspace workspace(f.ws.root());
    const int next = workspace.nextParticipantNumber();
    QVERIFY(f.openAndWait());
    QCOMPARE(f.count(), QStringLiteral("Posluchačů: 5 (zahrnuto 5, vyloučeno 0)"));

    // Sample 5 of test 3 becomes the hidden reference, by keyboard as an operator would.
    control<QComboBox>(f.window, QStringLiteral("ComboBox1"))->setCurrentIndex(2);
    auto *role = control<QComboBox>(f.window, QStringLiteral("ComboBox6"));
    QVERIFY(f.shownAfter([role] { QTest::keyClick(role, Qt::Key_Down); }));
    QCOMPARE(role->currentText(), QStringLiteral("skrytá reference"));
    QCOMPARE(roleLine(f.ws, 3, 5).section(',', 0, 2), QStringLiteral("3,5,skryta_reference"));
    QVERIFY(!roleLine(f.ws, 3, 5).section(',', 3).isEmpty()); // the recording it describes
    QCOMPARE(f.count(), QStringLiteral("Posluchačů: 5 (zahrnuto 4, vyloučeno 1)"));
    auto *screening = control<QTableView>(f.window, QStringLiteral("StringGrid3"));
    QCOMPARE(cell(screening, 4, 1), QStringLiteral("vyloučen(a)"));
    QCOMPARE(cell(screening, 4, 2), QStringLiteral("2 z 2"));
    QCOMPARE(cell(screening, 4, 4), QStringLiteral("skrytou referenci hodnotil(a) hůře než 1,4 ve 2 z 2 prezentací (100 %)"));
    // The sample table of test 3 names the role.
    QCOMPARE(cell(control<QTableView>(f.window, QStringLiteral("StringGrid1")), 4, 2), QStringLiteral("skrytá reference"));

    auto *spin = control<QDoubleSpinBox>(f.window, QStringLiteral("SpinEdit1"));
    for (int i = 0; i < upPresses; ++i)
        QVERIFY(f.shownAfter([spin] { QTest::keyClick(spin, Qt::Key_Up); }));
    QCOMPARE(spin->text(), threshold);
    QCOMPARE(f.count(), count);
    if (upPresses > 0)
        QCOMPARE(f.ws.read(QStringLiteral("studie/prah_screeningu.txt")), (threshold + QStringLiteral("\r\n")).toUtf8());
    // Nothing of it is a CSV in the root, and the next participant keeps their number.
    QCOMPARE(workspace.listFiles(QString(), QStringLiteral("*.csv")).size(), 5);
    QCOMPARE(workspace.nextParticipantNumber(), next);

    // Another window and flow over the same workspace (a restart) shows the same.
    Restarted again(f.ws.root());
    QVERIFY(again.opened);
    control<QComboBox>(again.window, QStringLiteral("ComboBox1"))->setCurrentIndex(2);
    QCOMPARE(control<QComboBox>(again.window, QStringLiteral("ComboBox6"))->currentText(), QStringLiteral("skrytá reference"));
    QCOMPARE(control<QDoubleSpinBox>(again.window, QStringLiteral("SpinEdit1"))->text(), threshold);
    QCOMPARE(control<QLabel>(again.window, QStringLiteral("Label1"))->text(), count);
    QCOMPARE(again.messages.informed, QStringList());
}

void TestStudySummary::handDecisionSurvivesRestart()
{
    SummaryFixture f;
    writeScreeningStudy(f.ws, 1);
    QVERIFY(f.openAndWait());
    QCOMPARE(f.count(), QStringLiteral("Posluchačů: 5 (zahrnuto 4, vyloučeno 1)"));

    // Listener 5 readmitted, listener 2 excluded, each with a reason.
    auto *screening = control<QTableView>(f.window, QStringLiteral("StringGrid3"));
    auto *choice = control<QComboBox>(f.window, QStringLiteral("ComboBox7"));
    auto *reason = control<QLineEdit>(f.window, QStringLiteral("Edit1"));
    auto *save = control<QPushButton>(f.window, QStringLiteral("Button3"));
    const auto decide = [&](int row, int decision, const QString &text) {
        screening->setCurrentIndex(screening->model()->index(row, 0));
        choice->setCurrentIndex(decision);
        reason->setText(text);
        return f.shownAfter([save] { save->click(); });
    };
    QVERIFY(decide(4, 2, QStringLiteral("referenci slyšel(a) správně, zaměnil(a) posuvníky")));
    QVERIFY(decide(1, 1, QStringLiteral("usnul(a), 2. opakování")));
    QCOMPARE(f.count(), QStringLiteral("Posluchačů: 5 (zahrnuto 4, vyloučeno 1)"));
    QCOMPARE(cell(screening, 1, 1), QStringLiteral("vyloučen(a)"));
    QCOMPARE(cell(screening, 4, 1), QStringLiteral("zahrnut(a)"));
    QVERIFY(cell(screening, 4, 4).startsWith(QStringLiteral("ponechán(a) ručně: referenci slyšel(a) správně")));
    QVERIFY(f.ws.exists(QStringLiteral("studie/rozhodnuti_posluchacu.csv")));

    // A restart: the decisions and their reasons come back from studie/.
    Restarted again(f.ws.root());
    QVERIFY(again.opened);
    StudySummaryWindow &window = again.window;
    auto *table = control<QTableView>(window, QStringLiteral("StringGrid3"));
    QCOMPARE(cell(table, 1, 1), QStringLiteral("vyloučen(a)"));
    QCOMPARE(cell(table, 4, 1), QStringLiteral("zahrnut(a)"));
    table->setCurrentIndex(table->model()->index(1, 0));
    QCOMPARE(control<QComboBox>(window, QStringLiteral("ComboBox7"))->currentIndex(), 1);
    QCOMPARE(control<QLineEdit>(window, QStringLiteral("Edit1"))->text(), QStringLiteral("usnul(a), 2. opakování"));

    // Back to the rules for listener 2.
    QVERIFY(decide(1, 0, QString()));
    QCOMPARE(cell(screening, 1, 1), QStringLiteral("zahrnut(a)"));
    QCOMPARE(f.flow.settings().decisions.size(), 1);
}

void TestStudySummary::withoutExcludedRecomputesAndExports()
{
    SummaryFixture f;
    writeScreeningStudy(f.ws, 1);
    QVERIFY(f.openAndWait());
    auto *samples = control<QTableView>(f.window, QStringLiteral("StringGrid1"));
    auto *pairs = control<QTableView>(f.window, QStringLiteral("StringGrid4"));
    QCOMPARE(cell(samples, 0, 3), QStringLiteral("5"));
    QCOMPARE(pairs->model()->rowCount(), 10);
    QCOMPARE(cell(pairs, 0, 0), QStringLiteral("1 – 2"));
    QCOMPARE(cell(pairs, 0, 1), QStringLiteral("5"));
    QVERIFY(control<QLabel>(f.window, QStringLiteral("Label3"))->text().startsWith(QStringLiteral("Friedmanův test: χ² = ")));

    QVERIFY(f.shownAfter([&f] { control<QCheckBox>(f.window, QStringLiteral("CheckBox2"))->setChecked(true); }));
    QCOMPARE(cell(samples, 0, 3), QStringLiteral("4"));
    QCOMPARE(cell(pairs, 0, 1), QStringLiteral("4"));
    QVERIFY(control<QLabel>(f.window, QStringLiteral("Label3"))->text().endsWith(QStringLiteral("(n = 4)")));
    // The screening still lists everybody, so an excluded listener can be readmitted.
    QCOMPARE(control<QTableView>(f.window, QStringLiteral("StringGrid3"))->model()->rowCount(), 5);
    QCOMPARE(control<QTableView>(f.window, QStringLiteral("StringGrid2"))->model()->rowCount(), 4);

    QSignalSpy exported(&f.flow, &StudySummaryFlow::exportFinished);
    control<QPushButton>(f.window, QStringLiteral("Button1"))->click();
    QVERIFY(exported.wait(60000));
    QCOMPARE(f.messages.errors, QStringList());
    const QString folder = summaryFolderName() + QStringLiteral("/");
    const QList<QByteArray> statistics = f.ws.read(folder + QStringLiteral("statistika.csv")).split('\n');
    QVERIFY(statistics.at(1).startsWith("1,1,4,"));
    const QList<QByteArray> screening = f.ws.read(folder + QStringLiteral("screening.csv")).split('\n');
    QVERIFY(screening.at(5).startsWith(",5,vyloucen,skryta_reference,2,2,1.0000,"));
    for (const QByteArray &row : f.ws.read(folder + QStringLiteral("hodnoceni.csv")).split('\n').mid(1)) {
        if (!row.isEmpty())
            QCOMPARE(row.trimmed().endsWith(",ne,,"), row.startsWith(",5,")); // no play logs here
    }
    QVERIFY(f.ws.read(folder + QStringLiteral("srovnani.csv")).split('\n').at(1).startsWith("1,1,2,4,"));
    QVERIFY(f.ws.read(folder + QStringLiteral("friedman.csv")).split('\n').at(1).startsWith("1,4,"));
}

void TestStudySummary::preparedAgainSaidOnce()
{
    SummaryFixture f;
    writeScreeningStudy(f.ws, 2);
    // A new preparation puts another recording into test 2's slots.
    f.ws.write(QStringLiteral("vzorky2/vzorek_5.wav"), "RIFF of another recording");
    QVERIFY(f.openAndWait());
    QCOMPARE(f.messages.informed.size(), 1);
    QVERIFY2(f.messages.informed.first().startsWith(QStringLiteral("Nahrávky testu 2 byly od nastavení rolí vzorků znovu "
                                                                   "připraveny")),
        qPrintable(f.messages.informed.first()));
    // The roles themselves stay; the next opening says nothing more.
    QCOMPARE(roleLine(f.ws, 2, 5).section(',', 0, 2), QStringLiteral("2,5,skryta_reference"));
    f.window.close();
    QVERIFY(f.openAndWait());
    QCOMPARE(f.messages.informed.size(), 1);
}

void TestStudySummary::newControlsByKeyboardAndNamed()
{
    SummaryFixture f;
    writeScreeningStudy(f.ws);
    QVERIFY(f.openAndWait());
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    control<QComboBox>(f.window, QStringLiteral("ComboBox1"))->setFocus();
    // Tab runs through every control in reading order, the pages' controls after their tab.
    const QStringList ring{"ComboBox1", "CheckBox1", "CheckBox2", "Button4", "Button1", "Button2", "ComboBox2", "ComboBox3",
        "ComboBox4", "ComboBox5", "ComboBox6", "SpinEdit1", "CheckBox3", "CheckBox4", "StringGrid1", "PageControl1", "StringGrid3",
        "ComboBox7",
        "Edit1", "Button3"};
    QStringList walked;
    for (int i = 0; i < ring.size(); ++i) {
        QWidget *w = QApplication::focusWidget();
        // The spin box's line edit and the pages' tab bar have the focus inside their control.
        while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
            w = w->parentWidget();
        walked << (w ? w->objectName() : QStringLiteral("<none>"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(walked, ring);
    // Every new control has a Czech name a screen reader reads (a combo box's name reaches
    // a reader on Linux through its label's relation, its text is its value).
    for (const char *name : {"CheckBox2", "ComboBox2", "ComboBox6", "SpinEdit1", "PageControl1", "StringGrid3",
             "ComboBox7", "Edit1", "Button3", "StringGrid4", "Button4"}) {
        QWidget *w = control<QWidget>(f.window, QString::fromLatin1(name));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(a && !a->text(QAccessible::Name).isEmpty(), name);
        if (qobject_cast<QComboBox *>(w))
            QVERIFY2(!w->accessibleName().isEmpty(), name);
    }
    QCOMPARE(control<QWidget>(f.window, "ComboBox3")->accessibleName(), QStringLiteral("role vzorku 2"));
    QAccessibleInterface *role = QAccessible::queryAccessibleInterface(control<QWidget>(f.window, "ComboBox3"));
    const auto labels = role->relations(QAccessible::Label);
    QVERIFY(!labels.isEmpty());
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("2:"));
    QCOMPARE(QAccessible::queryAccessibleInterface(control<QWidget>(f.window, "SpinEdit1"))->text(QAccessible::Name),
        QStringLiteral("práh posuzování posluchačů"));
    // The pages by keyboard: the right arrow on the tabs brings the comparisons forward.
    auto *pages = control<QTabWidget>(f.window, QStringLiteral("PageControl1"));
    pages->tabBar()->setFocus();
    QTest::keyClick(pages->tabBar(), Qt::Key_Right);
    QCOMPARE(pages->currentIndex(), 1);
    QVERIFY(control<QTableView>(f.window, QStringLiteral("StringGrid4"))->isVisible());
}

void TestStudySummary::settingNotStoredIsNotShown()
{
    // Sample 5 of test 1 is the hidden reference on the disk; the operator makes sample 4 the
    // anchor, and each disk operation of storing it fails in turn (a full disk): the message
    // names the file and the reason, and the window shows the roles the disk holds, the old
    // file whole or the new one whole.
    const auto makeAnchor = [](SummaryFixture &f) {
        return f.shownAfter([&f] { QTest::keyClick(control<QComboBox>(f.window, QStringLiteral("ComboBox5")), Qt::Key_End); });
    };
    int calls = 0;
    QByteArray withAnchor;
    {
        SummaryFixture f;
        writeScreeningStudy(f.ws, 1);
        QVERIFY(f.openAndWait());
        DiskFaultPlan count;
        QVERIFY(makeAnchor(f));
        calls = count.count();
        withAnchor = f.ws.read(QStringLiteral("studie/role_vzorku.csv"));
        QVERIFY(withAnchor.contains("1,4,kotva,"));
        QCOMPARE(f.messages.errors, QStringList());
    }
    QVERIFY(calls >= 3); // write, sync and rename at least
    for (int failAt = 1; failAt <= calls; ++failAt) {
        SummaryFixture f;
        writeScreeningStudy(f.ws, 1);
        const QByteArray before = f.ws.read(QStringLiteral("studie/role_vzorku.csv"));
        QVERIFY(f.openAndWait());
        DiskFaultPlan plan(failAt, ENOSPC);
        QVERIFY(makeAnchor(f));
        const QString call = QStringLiteral("call %1 (%2)").arg(failAt).arg(operationName(plan.failed()->operation));
        QCOMPARE(f.messages.errors.size(), 1);
        QVERIFY2(f.messages.errors.first().contains(QStringLiteral("role_vzorku.csv")), qPrintable(call));
        QVERIFY2(f.messages.errors.first().contains(expectedReason(ENOSPC)), qPrintable(call));
        const QByteArray now = f.ws.read(QStringLiteral("studie/role_vzorku.csv"));
        QVERIFY2(now == before || now == withAnchor, qPrintable(call));
        QCOMPARE(control<QComboBox>(f.window, QStringLiteral("ComboBox5"))->currentText(),
            now == before ? QStringLiteral("—") : QStringLiteral("kotva"));
    }
}

// "Pomůcky poslechu" and "Povinný poslech": off without a settings file, ticked by the keyboard
// and stored in studie/ at once, shown as stored when the summary opens again; a setting that
// cannot be stored is said and the box shows what the disk holds.
void TestStudySummary::listeningAidSettings()
{
    const QString file = QStringLiteral("studie/pomucky_poslechu.txt");
    {
        SummaryFixture f;
        writeScreeningStudy(f.ws);
        QVERIFY(f.openAndWait());
        auto *aids = control<QCheckBox>(f.window, QStringLiteral("CheckBox3"));
        auto *mustListen = control<QCheckBox>(f.window, QStringLiteral("CheckBox4"));
        QVERIFY(!aids->isChecked() && !mustListen->isChecked());
        QVERIFY(!f.ws.exists(file));
        for (QCheckBox *box : {aids, mustListen}) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(box);
            QVERIFY(a && !a->text(QAccessible::Name).isEmpty());
            QVERIFY(box->focusPolicy() & Qt::TabFocus);
        }
        mustListen->setFocus();
        QTest::keyClick(mustListen, Qt::Key_Space);
        QCOMPARE(f.ws.read(file), QByteArray("pomucky_poslechu;ne\r\npovinny_poslech;ano\r\n"));
        QCOMPARE(f.messages.errors, QStringList());
    }
    SummaryFixture f;
    writeScreeningStudy(f.ws);
    f.ws.writeLines(file, {"pomucky_poslechu;ano", "povinny_poslech;ne"});
    QVERIFY(f.openAndWait());
    auto *aids = control<QCheckBox>(f.window, QStringLiteral("CheckBox3"));
    QVERIFY(aids->isChecked());
    QVERIFY(!control<QCheckBox>(f.window, QStringLiteral("CheckBox4"))->isChecked());
    // The folder is replaced by a file: nothing can be stored there.
    QDir(f.ws.path("studie")).removeRecursively();
    f.ws.write("studie", "not a folder");
    aids->click();
    QCOMPARE(f.messages.errors.size(), 1);
    QVERIFY2(f.messages.errors.first().contains("studie"), qPrintable(f.messages.errors.first()));
    QVERIFY(!aids->isChecked()); // nothing is stored: off
}

QTEST_MAIN(TestStudySummary)
// Six sets and an order file with the same bytes at every booth.
static void makeStudy(const TempWorkspace &ws)
{
    for (int test = 1; test <= 6; ++test) {
        ws.write(names::reference(test), "ref" + QByteArray::number(test));
        for (int s = 1; s <= 5; ++s)
            ws.write(names::sample(test, QString::number(s)), "s" + QByteArray::number(10 * test + s));
    }
    ws.write(names::orderFile(), "opakovani testu:\r\n2\r\n");
}

static void boothListener(const TempWorkspace &ws, int participant, const QString &fingerprint)
{
    ws.writeLines(resultName(participant), resultLines(2, ratingsOf(participant)));
    if (fingerprint.isEmpty())
        return;
    SessionRecord record;
    record.participant = participant;
    record.host = QStringLiteral("booth2");
    record.start = QDateTime(QDate(2016, 3, 6), QTime(9, participant));
    record.output.route = QStringLiteral("PipeWire");
    record.fingerprint = fingerprint;
    ws.write(names::sessionRecord(participant), sessionRecordBytes(record));
}

// Picks `folder` in the dialog that "Přidat výsledky z jiné stanice" opens, and waits for the end.
static bool pickStation(SummaryFixture &f, const QString &folder)
{
    QSignalSpy finished(&f.flow, &StudySummaryFlow::stationImportFinished);
    control<QPushButton>(&f.window, "Button4")->click();
    QFileDialog *dialog = nullptr; // the one open now (a closed one may wait for its deletion)
    for (QFileDialog *candidate : f.window.findChildren<QFileDialog *>(QStringLiteral("StationFolderDialog"))) {
        if (candidate->isVisible())
            dialog = candidate;
    }
    if (!dialog)
        return false;
    emit dialog->fileSelected(folder);
    dialog->close();
    return finished.wait(60000);
}

void TestStudySummary::stationsAddedThroughTheWindow()
{
    SummaryFixture f;
    makeStudy(f.ws);
    const QString fingerprint = studyFingerprint(Workspace(f.ws.root()))->hex;
    f.ws.writeLines(resultName(1), resultLines(2, ratingsOf(3)));
    TempWorkspace other;
    makeStudy(other);
    boothListener(other, 1, fingerprint);
    boothListener(other, 2, QString()); // an older program's result: asked about
    QVERIFY(f.openAndWait());
    QPushButton *add = control<QPushButton>(&f.window, "Button4");
    QCOMPARE(add->text(), QStringLiteral("Přidat výsledky z jiné stanice"));
    QCOMPARE(add->accessibleName(), QStringLiteral("Přidat výsledky z jiné stanice"));
    QVERIFY(add->focusPolicy() & Qt::TabFocus);

    f.messages.answer = false; // "Ne" to the results without a record
    QSignalSpy shown(&f.flow, &StudySummaryFlow::studyShown);
    QVERIFY(pickStation(f, other.root()));
    QCOMPARE(f.messages.asked.size(), 1);
    QVERIFY(f.messages.asked.first().contains(resultName(2)));
    QVERIFY(f.messages.errors.isEmpty());
    const QString station = QStringLiteral("stanice_booth2_07.03.2016 14-05");
    QVERIFY2(f.messages.informed.last().contains(station), qPrintable(f.messages.informed.last()));
    QVERIFY(shown.wait(60000)); // read again, with the stations
    QVERIFY(control<QCheckBox>(&f.window, "CheckBox1")->isChecked());
    QTableView *listeners = control<QTableView>(&f.window, "StringGrid2");
    QStringList rows;
    for (int row = 0; row < listeners->model()->rowCount(); ++row)
        rows << cell(listeners, row, 0) + " " + cell(listeners, row, 14) + " " + cell(listeners, row, 15);
    rows.sort();
    QCOMPARE(rows, (QStringList { "1  ", station + " / 1 PipeWire " + fingerprint.left(8) }));

    // The same folder again: listener 1 is not brought twice; listener 2, declined before, is
    // asked about again, and "Ne" adds nothing.
    f.messages.clear();
    QVERIFY(pickStation(f, other.root()));
    QCOMPARE(f.messages.asked.size(), 1);
    QCOMPARE(f.messages.informed, QStringList { "Nic nebylo přidáno." });
    QCOMPARE(QDir(f.ws.root()).entryList({ "stanice_*" }, QDir::Dirs).size(), 1);
    // "Ano" brings listener 2 alone; a third time everything is there already.
    f.messages.clear();
    f.messages.answer = true;
    QVERIFY(pickStation(f, other.root()));
    QVERIFY(f.messages.informed.first().contains(station + " (2)"));
    QCOMPARE(QDir(f.ws.path(station + " (2)")).entryList({ "*.csv" }, QDir::Files), QStringList { resultName(2) });
    f.messages.clear();
    QVERIFY(pickStation(f, other.root()));
    QVERIFY2(f.messages.informed.size() == 1 && f.messages.informed.first().contains("už v pracovní složce jsou"),
        qPrintable(f.messages.all.join('|')));
    QCOMPARE(QDir(f.ws.root()).entryList({ "stanice_*" }, QDir::Dirs).size(), 2);
}

#include "test_studysummary.moc"
