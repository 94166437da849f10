// The study summary through its window: reading off the window thread, the tables and charts it
// shows, the skipped files named in one message, the backups on request, and the export.

#include "app/studysummaryflow.h"
#include "core/summary/studyexport.h"
#include "fakeservices.h"
#include "platform/studychart.h"
#include "studyfixture.h"
#include "ui/studysummarywindow.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

class TestStudySummary : public QObject
{
    Q_OBJECT
private slots:
    void showsStudyAndSkippedFiles();
    void backupsOnRequest();
    void exportWritesFolder();
};

namespace {

QString cell(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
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
    StudySummaryWindow window;
    StudySummaryFlow flow{ws.root(), messages, window};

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

    auto *samples = f.window.findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
    QVERIFY(samples);
    QCOMPARE(samples->rowCount(), 5);
    // Sample 2: listeners' averages 1,5 / 2,0 / 2,5 -> n 3, mean 2,00, SD 0,50, median 2,00.
    QCOMPARE(cell(samples, 1, 0), QStringLiteral("2"));
    QCOMPARE(cell(samples, 1, 1), QStringLiteral("3"));
    QCOMPARE(cell(samples, 1, 2), QStringLiteral("2,00"));
    QCOMPARE(cell(samples, 1, 3), QStringLiteral("0,50"));
    QCOMPARE(cell(samples, 1, 6), QStringLiteral("2,00"));

    // Choosing another test shows its chart alone.
    auto *choice = f.window.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    choice->setCurrentIndex(3);
    for (int test = 1; test <= 6; ++test)
        QCOMPARE(f.window.findChild<QChartView *>(QStringLiteral("Chart%1").arg(test))->isVisibleTo(&f.window),
                 test == 4);

    auto *listeners = f.window.findChild<QTableWidget *>(QStringLiteral("StringGrid2"));
    QCOMPARE(listeners->rowCount(), 3);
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
    f.window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    QVERIFY(shown.wait(60000));
    QCOMPARE(f.flow.study().listeners.size(), 2);
    auto *listeners = f.window.findChild<QTableWidget *>(QStringLiteral("StringGrid2"));
    QCOMPARE(listeners->rowCount(), 2);
    QCOMPARE(cell(listeners, 1, 0), backup + QStringLiteral(" / 1"));
}

void TestStudySummary::exportWritesFolder()
{
    SummaryFixture f;
    for (int p = 1; p <= 2; ++p)
        f.ws.writeLines(resultName(p), resultLines(3, ratingsOf(p)));
    QVERIFY(f.openAndWait());
    QSignalSpy exported(&f.flow, &StudySummaryFlow::exportFinished);
    f.window.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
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

QTEST_MAIN(TestStudySummary)
#include "test_studysummary.moc"
