// The study summary through its window: reading off the window thread, the tables and charts it
// shows, the skipped files named in one message, the backups on request, and the export.

#include "app/studysummaryflow.h"
#include "core/summary/studyexport.h"
#include "core/workspace/sessionrecord.h"
#include "core/workspace/workspace.h"
#include "fakeservices.h"
#include "ui/studychart.h"
#include "studyfixture.h"
#include "support/control.h"
#include "support/windowwatchdog.h"
#include "ui/studysummarywindow.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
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
};

namespace {

QString cell(QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

// Listeners 1..3 rate sample s at s - 1 + listener / 2 (tenths rounded), so the averages differ.
RatingFn ratingsOf(int listener)
{
    return [listener](int, int, int sample) { return qBound(10, 10 * (sample - 1) + 5 * listener, 50); };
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
    QCOMPARE(cell(samples, 1, 0), QStringLiteral("2"));
    QCOMPARE(cell(samples, 1, 1), QStringLiteral("3"));
    QCOMPARE(cell(samples, 1, 2), QStringLiteral("2,00"));
    QCOMPARE(cell(samples, 1, 3), QStringLiteral("0,50"));
    QCOMPARE(cell(samples, 1, 6), QStringLiteral("2,00"));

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
    f.ws.writeLines(backup + QStringLiteral("/") + resultName(1), resultLines(1, ratingsOf(2)));
    QVERIFY(f.openAndWait());
    QCOMPARE(f.flow.study().listeners.size(), 1);

    QSignalSpy shown(&f.flow, &StudySummaryFlow::studyShown);
    control<QCheckBox>(f.window, QStringLiteral("CheckBox1"))->setChecked(true);
    QVERIFY(shown.wait(60000));
    QCOMPARE(f.flow.study().listeners.size(), 2);
    auto *listeners = control<QTableView>(f.window, QStringLiteral("StringGrid2"));
    QCOMPARE(listeners->model()->rowCount(), 2);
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
    const int shortListeners = 4000;
    const QStringList shortLines = resultLines(1);
    for (int p = 101; p < 101 + shortListeners; ++p)
        f.ws.writeLines(resultName(p), shortLines);
    const QByteArray pipe = QFile::encodeName(f.ws.path(resultName(listeners + 1)));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), f.ws.path(resultName(listeners + 2))));
    {
        QFile huge(f.ws.path(resultName(listeners + 3)));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30)); // sparse
    }
    const QString backup = QStringLiteral("zaloha_vysledku_07.03.2016 14-05");
    f.ws.mkdir(backup);
    QVERIFY(QFile::link(f.ws.path(resultName(listeners + 1)), f.ws.path(backup + QStringLiteral("/") + resultName(1))));

    WindowThreadWatchdog watchdog;
    watchdog.setStage("read");
    QVERIFY(f.openAndWait());
    QCOMPARE(f.flow.study().listeners.size(), listeners + shortListeners);
    QCOMPARE(f.flow.study().skipped.size(), 3);

    watchdog.setStage("read with the backups");
    QSignalSpy shown(&f.flow, &StudySummaryFlow::studyShown);
    f.window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    QVERIFY(shown.wait(60000));
    QCOMPARE(f.flow.study().skipped.size(), 4);

    watchdog.setStage("export");
    QSignalSpy exported(&f.flow, &StudySummaryFlow::exportFinished);
    f.window.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    QVERIFY(exported.wait(60000));
    QVERIFY2(f.messages.errors.isEmpty(), qPrintable(f.messages.errors.join('\n')));
    watchdog.pause(); // the test's own reading
    QCOMPARE(
        f.ws.read(summaryFolderName() + QStringLiteral("/hodnoceni.csv")).count('\n'), (listeners * 2000 + shortListeners) * 6 * 5 + 1);
    watchdog.resume();

    watchdog.setStage("close and reopen");
    f.window.close();
    QVERIFY(f.openAndWait());
    f.window.close();
    watchdog.setStage("end");
    qInfo("longest stand-still of the window thread: %.1f ms (%s)", watchdog.longestMs(), watchdog.longestStage());
    QVERIFY2(watchdog.longestMs() < 100.0,
        qPrintable(QStringLiteral("%1 ms in %2").arg(watchdog.longestMs()).arg(watchdog.longestStage())));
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
    control<QPushButton>(&f.window, "Button3")->click();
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
    QPushButton *add = control<QPushButton>(&f.window, "Button3");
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
