// The preparation window and the order review, driven as the operator drives them, on a
// temporary workspace with fake message and clock services.

#include "appfixture.h"
#include "expectedorders.h"
#include "platform/widgets/stringgrid.h"
#include "support/control.h"
#include "ui/orderreview.h"
#include "ui/preparationwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

namespace {

// In the order in which the grid lists them, so the index also gives the row within a set.
// Take1.wav and take3.WAV carry capitals on purpose for the checks: take3.WAV is expected to end
// as vzorek_3.wav.
const QStringList kFresh{"Take1.wav", "take2.wav", "take3.WAV", "take4.wav", "take5.wav", "take6.wav"};

// Every set holds six recordings of the operator's own names.
void makeFreshSets(const TempWorkspace &ws)
{
    // Each file contains its own set and first name, for example "3/take4.wav". After a renaming
    // the content still tells which recording landed under which name.
    for (int set = 1; set <= 6; ++set) {
        for (const QString &name : kFresh)
            ws.write(QStringLiteral("vzorky%1/%2").arg(set).arg(name), QStringLiteral("%1/%2").arg(set).arg(name).toUtf8());
    }
    ws.mkdir("dotazniky");
}

// Sets that already bear the slot names, with an order file for 3 repetitions. Tests that need the
// program to start with its data ready begin here.
void makeReadyWorkspace(const TempWorkspace &ws)
{
    ws.makePreparedSets();
    ws.write("vzorky1/data", expectedOrderFile(3, 1));
}

// File names of every set folder, with their contents.
QMap<QString, QByteArray> setContents(const TempWorkspace &ws)
{
    // Sorted by path, so two snapshots compare equal whatever order the folders are listed in.
    QMap<QString, QByteArray> files;
    for (int set = 1; set <= 6; ++set) {
        const QString folder = QStringLiteral("vzorky%1").arg(set);
        // Hidden entries and folders are listed as well, so that anything left behind by a
        // renaming makes a snapshot differ. The order file "vzorky1/data" is part of it too.
        for (const QString &name : QDir(ws.path(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            files[folder + "/" + name] = ws.read(folder + "/" + name);
    }
    return files;
}

// The review grid shows exactly what the order file holds.
void verifyGridMatchesFile(OrderReview &review, const TempWorkspace &ws)
{
    const Expected<OrderData> stored = readOrderFile(ws.path("vzorky1/data"));
    // The lines below read through `stored`, which holds orders only on success. A failing check
    // leaves just this helper; the calling test is marked as failed but goes on.
    QVERIFY2(stored.ok(), qPrintable(stored.message()));
    const StringGrid *grid = control<StringGrid>(review, "StringGrid1");
    // Row 0 holds the headings, so 4 repetitions make 5 rows. cell() takes the column first, then
    // the row.
    QCOMPARE(grid->rows(), stored->repetitionCount + 1);
    QCOMPARE(grid->colCount(), 6);
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(grid->cell(k, 0), QStringLiteral("(%1)").arg(k));
    for (int r = 1; r <= stored->repetitionCount; ++r) {
        QCOMPARE(grid->cell(0, r), QStringLiteral("test %1").arg(r));
        for (int k = 1; k <= 5; ++k)
            QCOMPARE(grid->cell(k, r), orderEntry(stored->orderList, r, k));
    }
}

// The point is in the widget's own coordinates, which match the pixels of the picture at a device
// pixel ratio of 1. Each call draws the widget anew.
QColor pixelAt(QWidget *widget, const QPoint &point)
{
    return widget->grab().toImage().pixelColor(point);
}

} // namespace

// Each test starts the program on its own workspace, acts through buttons and fields or the
// preparation() calls, and then looks at windows, files and the recorded messages.
class TestPreparationWindows : public QObject
{
    Q_OBJECT
private slots:
    void openingFillsTheGrid_data();
    void openingFillsTheGrid();
    void headingRowsSkyBlue();
    void prepareShowsReviewAndStoredData();
    void countRefused_data();
    void countRefused();
    void assignmentRefused();
    void failedRenameLeavesDataNotReady();
    void failedRenameWithDataReadyShowsReview();
    void reviewRefusesCloseRequests();
    void interruptedRenamesOffered_data();
    void interruptedRenamesOffered();
    void generateAgain_data();
    void generateAgain();
    void generateAgainCannotWrite();
    void storedDataUnreadable_data();
    void storedDataUnreadable();
};

void TestPreparationWindows::openingFillsTheGrid_data()
{
    QTest::addColumn<bool>("ready");
    QTest::newRow("data not ready") << false;
    QTest::newRow("data ready") << true;
}

// Opens the window on fresh and on prepared sets. The layout is the same for both; the file names,
// the proposed slots and the button for the stored data differ.
void TestPreparationWindows::openingFillsTheGrid()
{
    QFETCH(bool, ready);
    AppFixture app;
    if (ready)
        makeReadyWorkspace(app.ws);
    else
        makeFreshSets(app.ws);
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;

    control<QPushButton>(forms.mainWindow, "Button2")->click();

    QVERIFY(prep.isVisible());
    QCOMPARE(prep.windowModality(), Qt::ApplicationModal);
    QCOMPARE(prep.size(), QSize(499, 534));
    // The stored orders can be shown only when the data are ready.
    QCOMPARE(control<QPushButton>(prep, "Button2")->isEnabled(), ready);
    QCOMPARE(control<QLineEdit>(prep, "Edit1")->text(), QStringLiteral("3"));
    StringGrid *grid = control<StringGrid>(prep, "StringGrid1");
    // One row of headings and seven for each set, its title and six files: 1 + 6 x 7 = 43.
    QCOMPARE(grid->rows(), 43);
    QCOMPARE(grid->colCount(), 3);
    QCOMPARE(grid->cell(1, 0), QStringLiteral("soubory"));
    QCOMPARE(grid->cell(2, 0), QStringLiteral("vzorky"));
    QVERIFY(grid->horizontalHeaderItem(1)->font().bold());
    QCOMPARE(grid->pickList(), QStringList({"reference", "vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5"}));
    // The title of set 3 ends in a blank and the others do not. The comparison is exact, so the
    // blank has to stay.
    const QStringList headings{"                  -- VZORKY 1 --", "                  -- VZORKY 2 --",
                               "                  -- VZORKY 3 -- ", "                  -- VZORKY 4 --",
                               "                  -- VZORKY 5 --", "                  -- VZORKY 6 --"};
    for (int set = 1; set <= 6; ++set) {
        // Row of the set's title: 1 for set 1, 8 for set 2, 36 for set 6. The set's files take the
        // six rows below it, which ends the grid at row 42.
        const int heading = 7 * set - 6;
        QCOMPARE(grid->cell(1, heading), headings[set - 1]);
        QCOMPARE(grid->cell(2, heading), headings[set - 1]);
        const QStringList files = ready ? QStringList{"reference.wav", "vzorek_1.wav", "vzorek_2.wav", "vzorek_3.wav",
                                                      "vzorek_4.wav", "vzorek_5.wav"}
                                        : kFresh;
        // Fresh names are given slots by position, the first five the samples and the sixth the
        // reference. Files that already bear slot names keep them.
        const QStringList proposed = ready ? QStringList{"reference", "vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5"}
                                        : QStringList{"vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5", "reference"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(grid->cell(1, heading + 1 + i), files[i]);
            QCOMPARE(grid->cell(2, heading + 1 + i), proposed[i]);
        }
    }
    // File names are read-only; the slots are chosen from the list.
    QVERIFY(!(grid->item(1, 1)->flags() & Qt::ItemIsEditable));
    // item() takes the row first and does not count the heading row, so item(1, 2) is cell(2, 2):
    // the slot of the first file in set 1.
    QVERIFY(grid->item(1, 2)->flags() & Qt::ItemIsEditable);
}

// Reads the colours from the drawn grid, so it also notices a style that hides the background set
// for a cell.
void TestPreparationWindows::headingRowsSkyBlue()
{
    AppFixture app;
    makeFreshSets(app.ws);
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;
    app.application->preparation().open();
    // Cell positions and the picture are taken from the window once it is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&prep));
    StringGrid *grid = control<StringGrid>(prep, "StringGrid1");
    const QColor skyBlue(166, 202, 240);
    // The model does not count the heading row, hence row - 1. Four pixels from the left the
    // titles still have their leading blanks, so the point meets the background and not a letter.
    auto centre = [grid](int column, int row) {
        const QRect rect = grid->visualRect(grid->model()->index(row - 1, column));
        return QPoint(rect.left() + 4, rect.center().y());
    };
    // Row 8 is the title of set 2 (7 x 2 - 6). Its two text columns are coloured, but the narrow
    // column 0 and the file rows 9 and 10 are not.
    QCOMPARE(pixelAt(grid->viewport(), centre(1, 8)), skyBlue);
    QCOMPARE(pixelAt(grid->viewport(), centre(2, 8)), skyBlue);
    QVERIFY(pixelAt(grid->viewport(), centre(0, 8)) != skyBlue);
    QVERIFY(pixelAt(grid->viewport(), centre(1, 9)) != skyBlue);
    QVERIFY(pixelAt(grid->viewport(), centre(2, 10)) != skyBlue);
}

// Follows a successful preparation from the fresh sets to the review, then closes everything and
// opens the stored data again, which must show the same orders.
void TestPreparationWindows::prepareShowsReviewAndStoredData()
{
    AppFixture app;
    makeFreshSets(app.ws);
    // The fake clock makes the generated orders predictable: the file expected below is worked out
    // from this tick and the count 4.
    app.clock.tick = 777;
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;
    OrderReview &review = *forms.orderReview;
    app.application->preparation().open();
    control<QLineEdit>(prep, "Edit1")->setText("4");

    control<QPushButton>(prep, "Button1")->click();

    QCOMPARE(app.messages.all, QStringList());
    QCOMPARE(app.ws.read("vzorky1/data"), expectedOrderFile(4, 777));
    for (int set = 1; set <= 6; ++set) {
        const QString folder = QStringLiteral("vzorky%1/").arg(set);
        // The contents show that each recording went to its proposed slot: the first to vzorek_1,
        // the third to vzorek_3, the sixth to reference.
        QCOMPARE(app.ws.read(folder + "vzorek_1.wav"), QStringLiteral("%1/Take1.wav").arg(set).toUtf8());
        QCOMPARE(app.ws.read(folder + "vzorek_3.wav"), QStringLiteral("%1/take3.WAV").arg(set).toUtf8());
        QCOMPARE(app.ws.read(folder + "reference.wav"), QStringLiteral("%1/take6.wav").arg(set).toUtf8());
    }
    QCOMPARE(control<QLabel>(forms.mainWindow, "Label2")->text(), QStringLiteral("OK - opakování testu: 4"));
    QVERIFY(app.application->testDataReadiness().ready);
    QVERIFY(control<QPushButton>(prep, "Button2")->isEnabled());
    QVERIFY(review.isVisible());
    QCOMPARE(review.windowModality(), Qt::ApplicationModal);
    QCOMPARE(review.size(), QSize(319, 351));
    QCOMPARE(control<QLabel>(review, "Label1")->text(), QStringLiteral("Vzorky připraveny, generovaná pořadí:"));
    QCOMPARE(control<QLineEdit>(review, "Edit1")->text(), QStringLiteral("4"));
    verifyGridMatchesFile(review, app.ws);
    // Two cells checked against plain values, since verifyGridMatchesFile() takes its expectation
    // through the program's own reader of the file.
    QCOMPARE(control<StringGrid>(review, "StringGrid1")->cell(0, 4), QStringLiteral("test 4"));
    QCOMPARE(control<StringGrid>(review, "StringGrid1")->cell(5, 1), QStringLiteral("5"));
    // The 20 entries as first shown, row by row, kept for the comparison after both windows have
    // been closed and reopened.
    QStringList shown;
    for (int r = 1; r <= 4; ++r) {
        for (int k = 1; k <= 5; ++k)
            shown << control<StringGrid>(review, "StringGrid1")->cell(k, r);
    }

    control<QPushButton>(review, "Button1")->click(); // Ok
    QVERIFY(!review.isVisible());
    QVERIFY(!prep.isVisible());

    // Opening again and asking for the stored data leads to the same review window, now with
    // another caption and with the preparation window still open behind it.
    control<QPushButton>(forms.mainWindow, "Button2")->click();
    control<QPushButton>(prep, "Button2")->click(); // Aktuální data
    QVERIFY(review.isVisible());
    QVERIFY(prep.isVisible());
    QCOMPARE(control<QLabel>(review, "Label1")->text(), QStringLiteral("Aktuální data:"));
    QCOMPARE(control<QLineEdit>(review, "Edit1")->text(), QStringLiteral("4"));
    QStringList stored;
    for (int r = 1; r <= 4; ++r) {
        for (int k = 1; k <= 5; ++k)
            stored << control<StringGrid>(review, "StringGrid1")->cell(k, r);
    }
    QCOMPARE(stored, shown);
    QCOMPARE(app.messages.all, QStringList());
}

// Two kinds of refusal: text that is no whole number gives an error, while a number outside 1 to
// 2000 gives a plain notice. 0 and 2001 are the nearest values outside the range.
void TestPreparationWindows::countRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("generalError");
    QTest::newRow("letters") << "abc" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("2001") << "2001" << false;
    QTest::newRow("negative") << "-5" << false;
}

// A refused count must stop everything before the first rename and before the order file is
// written, and leave the window open for a correction.
void TestPreparationWindows::countRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, generalError);
    AppFixture app;
    makeFreshSets(app.ws);
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;
    app.application->preparation().open();
    const QMap<QString, QByteArray> before = setContents(app.ws);
    control<QLineEdit>(prep, "Edit1")->setText(text);

    control<QPushButton>(prep, "Button1")->click();

    if (generalError) {
        QCOMPARE(app.messages.informed, QStringList());
        // The size is checked before the first message is read; on a mismatch the test ends here.
        QCOMPARE(app.messages.errors.size(), 1);
        QVERIFY2(app.messages.errors[0].contains("není platné celé číslo"), qPrintable(app.messages.errors[0]));
    } else {
        QCOMPARE(app.messages.errors, QStringList());
        QCOMPARE(app.messages.informed,
                 QStringList{"Špatně zadaný počet opakování testu!\r\n\r\nZadej číslo mezi 1 až 2000."});
    }
    // Covers names and contents of all six sets, so a renaming that was begun and left would show.
    QCOMPARE(setContents(app.ws), before);
    QVERIFY(!app.ws.exists("vzorky1/data"));
    QVERIFY(!forms.orderReview->isVisible());
    QVERIFY(prep.isVisible());
    QCOMPARE(control<QLabel>(forms.mainWindow, "Label2")->text(), QStringLiteral("NEPŘIPRAVENA"));
}

void TestPreparationWindows::assignmentRefused()
{
    AppFixture app;
    makeFreshSets(app.ws);
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;
    app.application->preparation().open();
    const QMap<QString, QByteArray> before = setContents(app.ws);
    // The title of set 3 is in row 15, so row 17 is its second file. Its proposal vzorek_2 is
    // overwritten, which leaves vzorek_2 unused and gives vzorek_3 to two files.
    control<StringGrid>(prep, "StringGrid1")->setCell(2, 17, "vzorek_3"); // set 3, second file row: "vzorek_3" twice

    control<QPushButton>(prep, "Button1")->click();

    QCOMPARE(app.messages.errors, QStringList());
    QCOMPARE(app.messages.informed.size(), 1);
    QVERIFY2(app.messages.informed[0].contains("vzorky3: název „vzorek_3“ je vybrán víckrát."), qPrintable(app.messages.informed[0]));
    // One bad set holds back all six: the sets before it must not have been renamed either.
    QCOMPARE(setContents(app.ws), before);
    QVERIFY(!app.ws.exists("vzorky1/data"));
    QVERIFY(!forms.orderReview->isVisible());
    QCOMPARE(control<StringGrid>(prep, "StringGrid1")->cell(2, 17),
        QStringLiteral("vzorek_3")); // the operator's choice stays to be corrected
    QCOMPARE(control<QLabel>(forms.mainWindow, "Label2")->text(), QStringLiteral("NEPŘIPRAVENA"));
    QVERIFY(!app.application->testDataReadiness().ready);
}

// A set that was ready at the start is replaced and cannot be renamed. Since it ends without its
// slot names, the data as a whole must stop counting as ready.
void TestPreparationWindows::failedRenameLeavesDataNotReady()
{
    AppFixture app;
    makeReadyWorkspace(app.ws);
    Windows &forms = app.start();
    QVERIFY(app.application->testDataReadiness().ready);
    // While the program runs, set 4 receives new recordings, and a folder sits where one of them
    // is to go.
    QDir(app.ws.path("vzorky4")).removeRecursively();
    for (const QString &name : kFresh)
        app.ws.write("vzorky4/" + name, name.toUtf8());
    // take5.wav is proposed for vzorek_5, so its rename meets this folder after others of the set
    // have already been moved.
    app.ws.mkdir("vzorky4/vzorek_5.wav");
    PreparationWindow &prep = *forms.preparationWindow;
    app.application->preparation().open();
    // Still enabled, though set 4 has lost its slot names: the readiness found at the start holds
    // until the preparation has run.
    QVERIFY(control<QPushButton>(prep, "Button2")->isEnabled());

    control<QPushButton>(prep, "Button1")->click();

    QCOMPARE(app.messages.informed, QStringList());
    QCOMPARE(app.messages.errors.size(), 1);
    const QString &message = app.messages.errors[0];
    QVERIFY2(message.contains("vzorky4: nahrávku „take5.wav“ nelze přejmenovat na „vzorek_5.wav“"), qPrintable(message));
    // The recordings already moved are put back, so the set ends whole under its old names and not
    // half renamed.
    QVERIFY2(message.contains("vzorky4: sada zůstala beze změny."), qPrintable(message));
    QCOMPARE(control<QLabel>(forms.mainWindow, "Label2")->text(), QStringLiteral("NEPŘIPRAVENA"));
    QVERIFY(!app.application->testDataReadiness().ready);
    QVERIFY(!control<QPushButton>(prep, "Button2")->isEnabled());
    QVERIFY(!forms.orderReview->isVisible());
    QVERIFY(prep.isVisible());
    // The title of set 4 is in row 22, so row 23 is its first file.
    QCOMPARE(control<StringGrid>(prep, "StringGrid1")->cell(1, 23),
        QStringLiteral("Take1.wav")); // the grid shows the folders as they are
    // The files of this set were written above with their bare names as contents, without the set
    // number.
    QCOMPARE(app.ws.read("vzorky4/take5.wav"), QByteArray("take5.wav"));
}

// The counterpart of failedRenameLeavesDataNotReady(): a rename fails here too, but the set it
// falls back to has all its slot names, so the data stay ready and new orders are written.
void TestPreparationWindows::failedRenameWithDataReadyShowsReview()
{
    AppFixture app;
    makeReadyWorkspace(app.ws);
    app.clock.tick = 4242;
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;
    OrderReview &review = *forms.orderReview;
    app.application->preparation().open();
    // Set 2 is rotated; its first rename to a slot name fails, so the set is moved back and the
    // data stay complete.
    const QStringList rotated{"vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5", "reference"};
    // Rows 9 to 14 are the files of set 2. Each file gets the name of the next one and the last
    // becomes the reference, so every target is taken until all six have stepped aside.
    for (int i = 0; i < 6; ++i)
        control<StringGrid>(prep, "StringGrid1")->setCell(2, 9 + i, rotated[i]);
    int calls = 0;
    // Calls 1 to 6 move the files to temporary names and call 7 is the first to a slot. Only that
    // one fails, so the later calls that move the set back succeed. The returned text is the
    // failure.
    app.application->preparation().setRenameFunction([&](const QString &from, const QString &to) {
        return ++calls == 7 ? QStringLiteral("Simulovaná chyba") : renameWithoutReplacing(from, to);
    });
    control<QLineEdit>(prep, "Edit1")->setText("5");

    control<QPushButton>(prep, "Button1")->click();

    QCOMPARE(app.messages.informed, QStringList());
    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors[0].contains("vzorky2: sada zůstala beze změny."), qPrintable(app.messages.errors[0]));
    QVERIFY(app.application->testDataReadiness().ready);
    QCOMPARE(control<QLabel>(forms.mainWindow, "Label2")->text(), QStringLiteral("OK - opakování testu: 5"));
    // The new count and tick are in the file although an error was reported: the set moved back is
    // complete, so the orders can be used.
    QCOMPARE(app.ws.read("vzorky1/data"), expectedOrderFile(5, 4242));
    // The orders now in force are shown for review, over the preparation window.
    QVERIFY(review.isVisible());
    QVERIFY(prep.isVisible());
    QCOMPARE(control<QLabel>(review, "Label1")->text(), QStringLiteral("Vzorky připraveny, generovaná pořadí:"));
    QCOMPARE(control<QLineEdit>(review, "Edit1")->text(), QStringLiteral("5"));
    verifyGridMatchesFile(review, app.ws);
    control<QPushButton>(review, "Button1")->click();
    QVERIFY(!review.isVisible());
    QVERIFY(!prep.isVisible());
}

// The review may be left only by its own button, which closes the preparation window as well. This
// is tried on both ways into the review.
void TestPreparationWindows::reviewRefusesCloseRequests()
{
    AppFixture app;
    makeFreshSets(app.ws);
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;
    OrderReview &review = *forms.orderReview;
    app.application->preparation().open();
    control<QPushButton>(prep, "Button1")->click();
    QVERIFY(review.isVisible());
    // The window does not ask for a close box, but a window manager may draw one or send a close
    // request all the same, so the refusal is tested separately.
    QVERIFY(!(review.windowFlags() & Qt::WindowCloseButtonHint));

    // A window manager that draws a close box anyway, or Alt+F4: the review stays.
    QVERIFY(!review.windowHandle()->close());
    QVERIFY(review.isVisible());
    QVERIFY(prep.isVisible());
    control<QPushButton>(review, "Button1")->click(); // Ok
    QVERIFY(!review.isVisible());
    QVERIFY(!prep.isVisible());

    // The same over "Aktuální data".
    control<QPushButton>(forms.mainWindow, "Button2")->click();
    control<QPushButton>(prep, "Button2")->click();
    QVERIFY(review.isVisible());
    // QWindow::close() delivers a close event as a window manager would and returns false when the
    // window refuses it.
    QVERIFY(!review.windowHandle()->close());
    QVERIFY(review.isVisible());
    QVERIFY(prep.isVisible());
    control<QPushButton>(review, "Button1")->click();
    QVERIFY(!review.isVisible());
    QVERIFY(!prep.isVisible());
    QCOMPARE(app.messages.all, QStringList());
}

void TestPreparationWindows::interruptedRenamesOffered_data()
{
    QTest::addColumn<bool>("restore");
    // The rows are named after the two buttons of the question; true stands for the first one.
    QTest::newRow("Obnovit") << true;
    QTest::newRow("Ponechat") << false;
}

// Breaks off a renaming in the middle, opens the window again and answers the question about the
// files left under temporary names, once each way.
void TestPreparationWindows::interruptedRenamesOffered()
{
    QFETCH(bool, restore);
    AppFixture app;
    makeFreshSets(app.ws);
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;
    app.application->preparation().open();
    // The power fails after set 1's six recordings stepped aside and two took their slots.
    int calls = 0;
    // Calls 1 to 6 step aside and calls 7 and 8 fill vzorek_1 and vzorek_2. From call 9 on
    // everything fails, the moves back included, so take3 to take6 keep their ".docasne" names.
    app.application->preparation().setRenameFunction([&](const QString &from, const QString &to) {
        return ++calls > 8 ? QStringLiteral("Výpadek napájení") : renameWithoutReplacing(from, to);
    });
    control<QPushButton>(prep, "Button1")->click();
    // Needed before the next opening, because restoring renames files too and the failing function
    // would refuse. That function also refers to the local counter.
    app.application->preparation().setRenameFunction(renameWithoutReplacing);
    prep.close();
    // Drops the error of the broken run, so that the lists below hold only what the next opening
    // says. The answer has to be set before the click that brings up the question.
    app.messages.clear();
    app.messages.answer = restore;

    control<QPushButton>(forms.mainWindow, "Button2")->click(); // the next opening

    QCOMPARE(app.messages.asked.size(), 1);
    const QString &question = app.messages.asked[0];
    for (const QString &name : {"take3.WAV", "take4.wav", "take5.wav", "take6.wav"})
        QVERIFY2(question.contains(QStringLiteral("vzorky1: „%1.docasne“ (původně „%1“)").arg(name)), qPrintable(question));
    // Take1.wav reached its slot, so nothing is pending for it and the question must not offer it.
    QVERIFY2(!question.contains("Take1"), qPrintable(question));
    QCOMPARE(app.messages.askedButtons[0], QStringList({"Obnovit", "Ponechat"}));
    QCOMPARE(app.messages.all, app.messages.asked); // restoring to free names needs no further word
    QVERIFY(prep.isVisible());
    // Restoring gives six recordings again, the old names listed before the slot names. Otherwise
    // only the two in their slots are listed, since the ".docasne" files are not shown as
    // recordings, and four cells stay empty.
    const QStringList expected = restore
        ? QStringList{"take3.WAV", "take4.wav", "take5.wav", "take6.wav", "vzorek_1.wav", "vzorek_2.wav"}
        : QStringList{"vzorek_1.wav", "vzorek_2.wav", "", "", "", ""};
    QStringList shown;
    // Rows 2 to 7 are the files of set 1, below its title in row 1.
    for (int row = 2; row <= 7; ++row)
        shown << control<StringGrid>(prep, "StringGrid1")->cell(1, row);
    QCOMPARE(shown, expected);
    if (restore)
        QCOMPARE(app.ws.read("vzorky1/take4.wav"), QByteArray("1/take4.wav"));
    else
        QCOMPARE(app.ws.read("vzorky1/take4.wav.docasne"), QByteArray("1/take4.wav"));
}

void TestPreparationWindows::generateAgain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count"); // 0: refused
    // The first count is 3, so the accepted rows shrink the grid, enlarge it and take it to the
    // upper limit of 2000.
    QTest::newRow("smaller") << "1" << 1;
    QTest::newRow("larger") << "12" << 12;
    QTest::newRow("largest") << "2000" << 2000;
    QTest::newRow("out of range") << "2001" << 0;
    QTest::newRow("not a number") << "x" << 0;
}

// Generates new orders from within the review. Only the order file, the grid and the count in the
// main window may change; a refused count changes none of them.
void TestPreparationWindows::generateAgain()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    AppFixture app;
    makeFreshSets(app.ws);
    app.clock.tick = 1000;
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;
    OrderReview &review = *forms.orderReview;
    app.application->preparation().open();
    control<QPushButton>(prep, "Button1")->click();
    QVERIFY(review.isVisible());
    // The style marks the state of the data in the main window. The data stay ready throughout, so
    // it must stay the same.
    const QString styleBefore = control<QLabel>(forms.mainWindow, "Label2")->styleSheet();
    const QByteArray fileBefore = app.ws.read("vzorky1/data");
    const QMap<QString, QByteArray> setsBefore = setContents(app.ws);
    // A second tick, so the file expected below shows that the clock is read again and the first
    // orders are not simply cut or extended.
    app.clock.tick = 2000;

    control<QLineEdit>(review, "Edit1")->setText(text);
    control<QPushButton>(review, "Button2")->click();

    QVERIFY(review.isVisible());
    QVERIFY(prep.isVisible());
    QCOMPARE(control<QLabel>(review, "Label1")->text(), QStringLiteral("Vzorky připraveny, generovaná pořadí:"));
    QCOMPARE(control<QLabel>(forms.mainWindow, "Label2")->styleSheet(), styleBefore);
    // A refusal gives one message of either kind, keeps the file byte for byte and leaves the grid
    // at the 3 repetitions and its heading row.
    if (count == 0) {
        QCOMPARE(app.messages.all.size(), 1);
        QCOMPARE(app.ws.read("vzorky1/data"), fileBefore);
        QCOMPARE(control<StringGrid>(review, "StringGrid1")->rows(), 4);
        QCOMPARE(control<QLabel>(forms.mainWindow, "Label2")->text(), QStringLiteral("OK - opakování testu: 3"));
    } else {
        QCOMPARE(app.messages.all, QStringList());
        QCOMPARE(app.ws.read("vzorky1/data"), expectedOrderFile(count, 2000));
        QCOMPARE(control<StringGrid>(review, "StringGrid1")->rows(), count + 1);
        QCOMPARE(
            control<QLabel>(forms.mainWindow, "Label2")->text(), QStringLiteral("OK - opakování testu: %1").arg(count));
    }
    // Holds in both cases: after a refusal the grid must still agree with the old file.
    verifyGridMatchesFile(review, app.ws);
    QMap<QString, QByteArray> setsAfter = setContents(app.ws);
    // The order file may change, so it is taken out of both snapshots and only the recordings are
    // compared.
    setsAfter.remove("vzorky1/data");
    QMap<QString, QByteArray> expectedSets = setsBefore;
    expectedSets.remove("vzorky1/data");
    QCOMPARE(setsAfter, expectedSets); // no recording changes its name
}

// New orders that cannot be stored must not be shown: the grid and the main window stay with the 3
// repetitions that were last written.
void TestPreparationWindows::generateAgainCannotWrite()
{
    AppFixture app;
    makeFreshSets(app.ws);
    Windows &forms = app.start();
    PreparationWindow &prep = *forms.preparationWindow;
    OrderReview &review = *forms.orderReview;
    app.application->preparation().open();
    control<QPushButton>(prep, "Button1")->click();
    QVERIFY(review.isVisible());
    // Row 3 is the last repetition. The number of rows alone would not reveal new orders of the
    // same length.
    QStringList gridBefore;
    for (int k = 1; k <= 5; ++k)
        gridBefore << control<StringGrid>(review, "StringGrid1")->cell(k, 3);
    // With the folder moved away, the order file has no place to be written to.
    QVERIFY(QDir(app.ws.root()).rename("vzorky1", "vzorky1-jinde"));

    control<QLineEdit>(review, "Edit1")->setText("7");
    control<QPushButton>(review, "Button2")->click();

    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors[0].contains("nelze vytvořit"), qPrintable(app.messages.errors[0]));
    // The failed write must not create the folder anew, which would leave a set without
    // recordings.
    QVERIFY(!app.ws.exists("vzorky1"));
    // Still 4 rows and not the 8 that 7 repetitions would need.
    QCOMPARE(control<StringGrid>(review, "StringGrid1")->rows(), 4);
    QStringList gridAfter;
    for (int k = 1; k <= 5; ++k)
        gridAfter << control<StringGrid>(review, "StringGrid1")->cell(k, 3);
    QCOMPARE(gridAfter, gridBefore);
    QCOMPARE(control<QLabel>(forms.mainWindow, "Label2")->text(), QStringLiteral("OK - opakování testu: 3"));
}

void TestPreparationWindows::storedDataUnreadable_data()
{
    QTest::addColumn<QByteArray>("data"); // empty: the file is gone
    QTest::addColumn<QString>("messagePart");
    // The text tells how far the reading came: the file could not be opened, its count is
    // unusable, or a certain repetition is wrong.
    QTest::newRow("missing file") << QByteArray() << "nelze otevřít";
    QTest::newRow("count not a number") << QByteArray("opakovani testu:\r\nabc\r\n") << "je poškozený";
    QTest::newRow("count zero") << QByteArray("opakovani testu:\r\n0\r\n") << "je poškozený";
    QTest::newRow("count too large") << QByteArray("opakovani testu:\r\n2001\r\n") << "je poškozený";
    // Five entries, but sample 1 stands twice and 2 is missing, so counting the lines would not be
    // enough. The blank at the end of the expected text keeps it from matching repetition 10 or
    // 12.
    QTest::newRow("a sample twice") << QByteArray("opakovani testu:\r\n1\r\n -- TEST 1 --\r\n1\r\n1\r\n3\r\n4\r\n5\r\n")
                                    << "opakování 1 ";
    QTest::newRow("a path for a sample")
        << QByteArray("opakovani testu:\r\n1\r\n -- TEST 1 --\r\n../../etc/passwd\r\n2\r\n3\r\n4\r\n5\r\n")
        << "opakování 1 ";
    // The file promises one repetition and ends after two of its five entries.
    QTest::newRow("cut short") << QByteArray("opakovani testu:\r\n1\r\n -- TEST 1 --\r\n1\r\n2\r\n") << "opakování 1 ";
}

// The file is spoilt only after the start, so the program still takes its data for ready and must
// notice the damage when it reads the file for the review.
void TestPreparationWindows::storedDataUnreadable()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, messagePart);
    AppFixture app;
    makeReadyWorkspace(app.ws);
    Windows &forms = app.start();
    // The file changes behind the program's back after the start.
    if (data.isEmpty())
        QVERIFY(QFile::remove(app.ws.path("vzorky1/data")));
    else
        app.ws.write("vzorky1/data", data);
    PreparationWindow &prep = *forms.preparationWindow;
    app.application->preparation().open();
    // The button is still enabled, so the click below does reach the reading of the file.
    QVERIFY(control<QPushButton>(prep, "Button2")->isEnabled());

    control<QPushButton>(prep, "Button2")->click();

    QCOMPARE(app.messages.informed, QStringList());
    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors[0].contains(messagePart), qPrintable(app.messages.errors[0]));
    // No review with partly read orders may appear; the operator stays in the preparation window
    // and can prepare the data again.
    QVERIFY(!forms.orderReview->isVisible());
    QVERIFY(prep.isVisible());
}

QTEST_MAIN(TestPreparationWindows)
#include "test_preparationwindows.moc"
