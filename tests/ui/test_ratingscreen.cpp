// The rating screen: which recording each button plays, slider texts and steps, the playback
// indicators, the rows written per repetition, the end of a test, and file errors.

#include "core/workspace/numbers.h"
#include "sessionfixture.h"
#include "support/control.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// Drives the rating screen the way a listener does, through its buttons, sliders and close box,
// and checks what it shows, plays and writes to the CSV files of the workspace. A screen test
// builds its own SessionApp, calls startAndAnswer(), opens test 1 with testButton(1) and then
// rates and confirms repetitions, so no session state passes from one test to the next. Sounds and
// messages are recorded by the fixture and compared as lists. Time comes from app.clock: after a
// repetition has been shown, the clock has to move on before a direct click on Button7 counts,
// which is what app.pause() is for.
static const QByteArray kHeader = "test c.,vzorek 1,vzorek 2,vzorek 3,vzorek 4,vzorek 5\r\n";

// Qt Test runs the private slots in the order they are declared. A slot named X_data fills a
// table, and X is then run once per row of it, so the two names have to stay in step.
class TestRatingScreen : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void presentationOrderMapping();
    void entriesThatAreNoSampleSoundTheAlert_data();
    void entriesThatAreNoSampleSoundTheAlert();
    void sliderTexts_data();
    void sliderTexts();
    void sliderKeys_data();
    void sliderKeys();
    void indicatorsHiddenBySingleTick();
    void singleRepetitionCompletesAtOnce();
    void missingCheckMarkStillCompletes();
    void unusableCheckMarkStillCompletes_data();
    void unusableCheckMarkStillCompletes();
    void restartAfterEarlyCloseStartsFreshFile();
    void rowWriteErrorKeepsRepetitionForRetry();
    void nextFileCreationErrorKeepsTestOpen();
    void confirmGuard_data();
    void confirmGuard();
    void confirmationsTooCloseTogether_data();
    void confirmationsTooCloseTogether();
    void focusLeavesConfirmButton();
    void wheelOnlyOnFocusedSlider();
    void closeBoxAsks_data();
    void closeBoxAsks();
};

// Pins the fixed geometry, the texts and the state of a freshly opened screen, before any button
// of it is pressed. The pixel values are exact, so a change to the form has to be repeated here.
void TestRatingScreen::layout()
{
    SessionApp app(ordersOf(2));
    app.startAndAnswer();
    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowModality(), Qt::ApplicationModal);
    QCOMPARE(form.size(), QSize(689, 507));
    QCOMPARE(form.windowTitle(), QStringLiteral("Test"));
    QCOMPARE(control<QPushButton>(form, "Button1")->text(), QStringLiteral("Reference"));
    QCOMPARE(control<QPushButton>(form, "Button1")->geometry(), QRect(16, 16, 656, 41));
    QCOMPARE(control<QPushButton>(form, "Button4")->text(), QStringLiteral("Vzorek 3"));
    QCOMPARE(control<QPushButton>(form, "Button6")->geometry(), QRect(560, 96, 112, 41));
    QCOMPARE(control<QPushButton>(form, "Button7")->geometry(), QRect(288, 456, 112, 41));
    QCOMPARE(control<QPushButton>(form, "Button7")->text(), QStringLiteral("Další test"));
    QCOMPARE(control<QLabel>(form, "Label4")->pos(), QPoint(624, 482));
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("1/2"));
    QCOMPARE(control<TrackBar>(form, "TrackBar3")->geometry(), QRect(328, 160, 25, 228));
    QCOMPARE(control<QLineEdit>(form, "Edit5")->geometry(), QRect(592, 400, 33, 25));
    QVERIFY(control<QLineEdit>(form, "Edit1")->isReadOnly());
    QCOMPARE(control<QLabel>(form, "Label1")->text(), QStringLiteral("Odlišné"));
    QCOMPARE(control<QLabel>(form, "Label2")->text(), QStringLiteral("Stejné"));
    QCOMPARE(control<QLabel>(form, "Label3")->text(), QString(131, QLatin1Char('_')));
    for (QLabel *label : { control<QLabel>(form, "Label5"), control<QLabel>(form, "Label6"),
             control<QLabel>(form, "Label7"), control<QLabel>(form, "Label8"), control<QLabel>(form, "Label9") }) {
        QVERIFY(!label->isVisible());
        QCOMPARE(label->y(), 138); // just below the sample buttons
    }
    for (QLabel *image : { control<QLabel>(form, "Image1"), control<QLabel>(form, "Image2"),
             control<QLabel>(form, "Image3"), control<QLabel>(form, "Image4"), control<QLabel>(form, "Image5") })
        QVERIFY(!image->isVisible());
    // The timer has to be idle until the first playback; it is a single shot of 2500 ms, which the
    // indicator test below relies on.
    QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
    QCOMPARE(control<QTimer>(form, "Timer1")->interval(), 2500);
    QVERIFY(control<QTimer>(form, "Timer1")->isSingleShot());
    // 5,0 ("Odlišné") at the top, 1,0 ("Stejné") at the bottom: a click above the handle moves
    // the rating up, below it down, wherever the style puts the groove.
    bool groove = false;
    // The groove may cover only part of the widget's width, so each x is tried, once 4 pixels
    // below the top edge and once as far from the bottom edge.
    for (int x = 0; x < control<TrackBar>(form, "TrackBar1")->width(); ++x) {
        control<TrackBar>(form, "TrackBar1")->setValue(30);
        QTest::mouseClick(control<TrackBar>(form, "TrackBar1"), Qt::LeftButton, {}, QPoint(x, 4));
        const int top = control<TrackBar>(form, "TrackBar1")->value();
        // Put back to 30 because the click near the top may have moved the value, and the click
        // near the bottom has to be judged from the same start.
        control<TrackBar>(form, "TrackBar1")->setValue(30);
        QTest::mouseClick(control<TrackBar>(form, "TrackBar1"), Qt::LeftButton, {},
            QPoint(x, control<TrackBar>(form, "TrackBar1")->height() - 5));
        const int bottom = control<TrackBar>(form, "TrackBar1")->value();
        // Holds at every x: a click beside the groove may do nothing, but a click must not move
        // the rating the wrong way.
        QVERIFY(top >= 30 && bottom <= 30);
        // One x at which both clicks moved the value is enough to prove that the groove was hit;
        // without this, a slider that ignores clicks would pass.
        groove = groove || (top > 30 && bottom < 30);
    }
    QVERIFY(groove);
    // The set of the test is decoded ahead.
    QCOMPARE(app.sound.preloaded,
        QStringList({ app.ws.path("vzorky1/reference.wav"), app.ws.path("vzorky1/vzorek_1.wav"),
            app.ws.path("vzorky1/vzorek_2.wav"), app.ws.path("vzorky1/vzorek_3.wav"),
            app.ws.path("vzorky1/vzorek_4.wav"), app.ws.path("vzorky1/vzorek_5.wav") }));
}

// Buttons and sliders are numbered by position, recordings and file columns by sample. With the
// order 3, 1, 5, 2, 4 position 1 plays vzorek_3.wav, and its rating has to land in the third
// column.
void TestRatingScreen::presentationOrderMapping()
{
    // The orders passed in begin with repetition 2; repetition 1 runs 1 to 5, as the position
    // labels show below.
    SessionApp app(ordersOf(3, { { 3, 1, 5, 2, 4 } }));
    app.startAndAnswer();
    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    QCOMPARE(app.positionLabels(), QStringList({ "1", "2", "3", "4", "5" }));
    app.confirm();

    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("2/3"));
    QCOMPARE(app.positionLabels(), QStringList({ "3", "1", "5", "2", "4" }));
    control<QPushButton>(form, "Button2")->click(); // "Vzorek 1"
    QCOMPARE(app.sound.played.last(), app.ws.path("vzorky1/vzorek_3.wav"));
    // Button1 is the reference, so position n sits on Button n+1: Button6 is position 5, which
    // this order fills with sample 4.
    control<QPushButton>(form, "Button6")->click(); // "Vzorek 5"
    QCOMPARE(app.sound.played.last(), app.ws.path("vzorky1/vzorek_4.wav"));
    control<QPushButton>(form, "Button1")->click();
    QCOMPARE(app.sound.played.last(), app.ws.path("vzorky1/reference.wav"));

    control<TrackBar>(form, "TrackBar1")->setValue(35);
    QCOMPARE(control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("3,5"));
    // The confirmation above has just shown repetition 2; a click on Button7 at the same clock
    // tick would be ignored.
    app.pause();
    control<QPushButton>(form, "Button7")->click();
    // Slider 1 stood at 35 while position 1 held sample 3, so row 2 has 3,5 in the third column.
    // The untouched sliders give 1,0.
    QCOMPARE(app.ws.read("test - 1a.csv"),
        kHeader
            + "1,\"1,0\",\"1,0\",\"1,0\",\"1,0\",\"1,0\",\r\n"
              "2,\"1,0\",\"1,0\",\"3,5\",\"1,0\",\"1,0\",\r\n");
    // The next repetition starts from the bottom, in its own order, and is the last one.
    QCOMPARE(control<TrackBar>(form, "TrackBar1")->value(), 10);
    QCOMPARE(control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("1,0"));
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("3/3"));
    QCOMPARE(control<QPushButton>(form, "Button7")->text(), QStringLiteral("Uložit a ukončit"));
    QVERIFY(app.messages.all.isEmpty());
}

void TestRatingScreen::entriesThatAreNoSampleSoundTheAlert_data()
{
    QTest::addColumn<QString>("entry"); // the line at position 2 of repetition 2
    QTest::addColumn<QByteArray>("row"); // the row that repetition 2 then writes
    QTest::newRow("empty line") << QString("") << QByteArray();
    QTest::newRow("six") << "6" << QByteArray();
    QTest::newRow("blank after the digit") << "2 " << QByteArray();
    QTest::newRow("path outside the set") << "../vzorky2/vzorek_1" << QByteArray();
}

// Plants a bad entry in the running session's order list and presses the button of that position:
// the alert has to sound instead of a file being looked up from the entry.
void TestRatingScreen::entriesThatAreNoSampleSoundTheAlert()
{
    QFETCH(QString, entry);
    // The session start refuses such an order file; should an entry get into the session all
    // the same, the screen still plays nothing but the set's own recordings.
    SessionApp app(ordersOf(2, { { 2, 1, 3, 4, 5 } }));
    app.startAndAnswer();
    QVERIFY2(app.messages.all.isEmpty(), qPrintable(app.messages.all.join('|')));
    // Two repetitions give 12 entries, six for each. Repetition 2 therefore begins at index 6, and
    // its position 2 is index 6 + 2 = 8.
    QCOMPARE(app.session.orderList.size(), 12);
    app.session.orderList[8] = entry; // position 2 of repetition 2
    app.testButton(1)->click();
    // Repetition 1 has to be confirmed first, since the planted entry belongs to repetition 2.
    app.confirm();
    app.sound.played.clear();
    control<QPushButton>(app.rating(), "Button3")->click(); // position 2
    // Comparing the whole list, cleared just before, also proves that no recording was played
    // along with the alert.
    QCOMPARE(app.sound.played, QStringList { "<alert>" });
    // The indicator of the position lights up even though only the alert sounded.
    QVERIFY(control<QLabel>(app.rating(), "Image2")->isVisible());
}

// Slider values are tenths of a rating, written with a decimal comma: 49 is shown as 4,9.
void TestRatingScreen::sliderTexts_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("top") << 50 << "5,0";
    QTest::newRow("one below the top") << 49 << "4,9";
    QTest::newRow("middle") << 35 << "3,5";
    QTest::newRow("one above the bottom") << 11 << "1,1";
}

void TestRatingScreen::sliderTexts()
{
    QFETCH(int, position);
    QFETCH(QString, text);
    SessionApp app(ordersOf(1));
    app.startAndAnswer();
    app.testButton(1)->click();
    for (int k = 1; k <= 5; ++k) {
        app.slider(k)->setValue(position);
        QCOMPARE(app.edit(k)->text(), text);
    }
    // Back to the bottom shows the literal of a reset.
    app.slider(3)->setValue(10);
    QCOMPARE(app.edit(3)->text(), QStringLiteral("1,0"));
}

// The page step differs between sliders: 1 on the first, so 30 becomes 31, and 2 on the second and
// fifth, so 30 becomes 32 or 28. The arrow keys move by 1.
void TestRatingScreen::sliderKeys_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected"); // from 30
    QTest::newRow("first slider, page up") << 1 << int(Qt::Key_PageUp) << 31;
    QTest::newRow("first slider, page down") << 1 << int(Qt::Key_PageDown) << 29;
    QTest::newRow("second slider, page up") << 2 << int(Qt::Key_PageUp) << 32;
    QTest::newRow("fifth slider, page down") << 5 << int(Qt::Key_PageDown) << 28;
    QTest::newRow("arrow up") << 4 << int(Qt::Key_Up) << 31;
    QTest::newRow("arrow down") << 2 << int(Qt::Key_Down) << 29;
}

void TestRatingScreen::sliderKeys()
{
    QFETCH(int, position);
    QFETCH(int, key);
    QFETCH(int, expected);
    SessionApp app(ordersOf(1));
    app.startAndAnswer();
    app.testButton(1)->click();
    TrackBar *slider = app.slider(position);
    QCOMPARE(slider->minimum(), 10);
    QCOMPARE(slider->maximum(), 50);
    // 30 lies in the middle of the range 10 to 50, so no step in the table is cut off at an end.
    slider->setValue(30);
    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(slider->value(), expected);
}

// One timer serves all indicators. The first press starts it, later presses only add their
// indicator, and the tick hides whatever is lit.
void TestRatingScreen::indicatorsHiddenBySingleTick()
{
    SessionApp app(ordersOf(2));
    app.startAndAnswer();
    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    control<QPushButton>(form, "Button1")->click();
    QVERIFY(control<QLabel>(form, "Image3")->isVisible());
    QVERIFY(control<QTimer>(form, "Timer1")->isActive());
    // Lets the timer run down to about 2200 ms, so that a restart by the next press would show as
    // a jump back towards 2500.
    QTest::qWait(300);
    const int remaining = control<QTimer>(form, "Timer1")->remainingTime();
    control<QPushButton>(form, "Button3")->click(); // "Vzorek 2" while the timer runs: it is not started anew
    QVERIFY(control<QLabel>(form, "Image2")->isVisible());
    QVERIFY(control<QLabel>(form, "Image3")->isVisible());
    QVERIFY(control<QTimer>(form, "Timer1")->remainingTime() <= remaining);
    QCOMPARE(
        app.sound.played, QStringList({ app.ws.path("vzorky1/reference.wav"), app.ws.path("vzorky1/vzorek_2.wav") }));

    // The one tick, 2500 ms after the first press, hides both.
    QTRY_VERIFY_WITH_TIMEOUT(!control<QLabel>(form, "Image3")->isVisible(), 5000);
    QVERIFY(!control<QLabel>(form, "Image2")->isVisible());
    QVERIFY(!control<QTimer>(form, "Timer1")->isActive());

    // A press after the tick starts the timer again, and the handler of the tick hides it.
    control<QPushButton>(form, "Button4")->click();
    QVERIFY(control<QLabel>(form, "Image3")->isVisible());
    QVERIFY(control<QTimer>(form, "Timer1")->isActive());
    // Called directly while the timer still runs, so hiding has to stop the timer itself; after a
    // real tick a single-shot timer would be idle anyway.
    form.hideIndicators();
    QVERIFY(!control<QLabel>(form, "Image3")->isVisible());
    QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
}

// With one repetition the first confirmation is also the last: it stores the row, creates the file
// of the next test, marks test 1 as done and goes back to the list.
void TestRatingScreen::singleRepetitionCompletesAtOnce()
{
    SessionApp app(ordersOf(1));
    app.startAndAnswer();
    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    QCOMPARE(control<QPushButton>(form, "Button7")->text(), QStringLiteral("Uložit a ukončit"));
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("1/1"));
    app.confirm({ 10, 20, 30, 40, 50 });

    QCOMPARE(app.messages.all, QStringList { "Testování bylo úspěšně dokončeno." });
    QVERIFY(!form.isVisible());
    QVERIFY(app.testList().isVisible());
    QCOMPARE(app.ws.read("test - 1a.csv"), kHeader + "1,\"1,0\",\"2,0\",\"3,0\",\"4,0\",\"5,0\",\r\n");
    // The file of test 2 already exists when test 1 ends, with nothing but its header.
    QCOMPARE(app.ws.read("test - 1b.csv"), kHeader);
    QVERIFY(app.session.testDone[0]);
    QVERIFY(app.testButton(1)->hasGlyph());
    QVERIFY(app.testButton(2)->isEnabled());
    // Only the next test is unlocked; the ones after it have to wait their turn.
    QVERIFY(!app.testButton(3)->isEnabled());
    QVERIFY(!app.testButton(7)->isEnabled());
}

// The check mark on the button is decoration: without its picture the test still counts as done
// and the next one is unlocked.
void TestRatingScreen::missingCheckMarkStillCompletes()
{
    SessionApp app(ordersOf(1), false);
    app.startAndAnswer();
    app.runTest(1);
    QCOMPARE(app.messages.all, QStringList { "Testování bylo úspěšně dokončeno." });
    QVERIFY(app.session.testDone[0]);
    QVERIFY(!app.testButton(1)->hasGlyph());
    QVERIFY(app.testButton(2)->isEnabled());
    QVERIFY(app.ws.exists("test - 1b.csv"));
}

void TestRatingScreen::unusableCheckMarkStillCompletes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("glyph");
    QTest::newRow("a pipe that nobody writes to") << "pipe" << false;
    QTest::newRow("a picture of 5500 x 5500 pixels") << "huge" << false;
    QTest::newRow("a large picture is scaled down once") << "large" << true;
}

void TestRatingScreen::unusableCheckMarkStillCompletes()
{
    QFETCH(QString, kind);
    QFETCH(bool, glyph);
    // The second argument keeps the fixture from supplying the picture. mkfifo() fails on a path
    // that exists, so the place has to be free.
    SessionApp app(ordersOf(1), false);
    const QString mark = app.ws.path("zatrzitko.png");
    if (kind == "pipe") {
#ifdef Q_OS_UNIX
        // Opening a pipe for reading waits until someone opens it for writing, so code that simply
        // loads the path would hang here.
        QVERIFY(mkfifo(QFile::encodeName(mark).constData(), 0644) == 0);
#else
        QSKIP("no named pipes here");
#endif
    } else {
        // 5500 x 5500 is 30.25 million pixels, or 121 million bytes at 4 bytes each once decoded,
        // while the single colour keeps the file on disk small.
        const int side = kind == "huge" ? 5500 : 200;
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(QColor(0, 160, 0));
        QVERIFY(image.save(mark));
    }
    app.startAndAnswer();
    app.runTest(1); // would block for ever on the pipe
    QCOMPARE(app.messages.all, QStringList { "Testování bylo úspěšně dokončeno." });
    QVERIFY(app.session.testDone[0]);
    QVERIFY(app.testButton(2)->isEnabled());
    QCOMPARE(app.testButton(1)->hasGlyph(), glyph);
    if (glyph) {
        // The glyph is small, whatever the size of the picture.
        const QList<QSize> sizes = app.testButton(1)->icon().availableSizes();
        // A single size means that the icon holds just the reduced picture and not the 200 x 200
        // one beside it.
        QCOMPARE(sizes.size(), 1);
        QVERIFY(sizes.first().width() <= 64 && sizes.first().height() <= 64);
        QVERIFY(app.testButton(1)->iconSize().width() <= 64);
    }
}

// Closing in the last repetition throws away the two rows already stored. Opening the test again
// begins at repetition 1 with a file that holds only the header.
void TestRatingScreen::restartAfterEarlyCloseStartsFreshFile()
{
    SessionApp app(ordersOf(3, { { 2, 3, 4, 5, 1 }, { 5, 4, 3, 2, 1 } }));
    app.startAndAnswer();
    app.testButton(1)->click();
    app.confirm({ 50, 50, 50, 50, 50 });
    app.confirm({ 40, 40, 40, 40, 40 });
    QCOMPARE(control<QLabel>(app.rating(), "Label4")->text(), QStringLiteral("3/3"));
    app.rating().close(); // the close box: the attempt is abandoned
    QVERIFY(!app.rating().isVisible());
    QVERIFY(!app.session.testDone[0]);
    QVERIFY(!app.testButton(2)->isEnabled());
    // The file of the next test is created when a test is completed, so an abandoned attempt must
    // not leave one.
    QVERIFY(!app.ws.exists("test - 1b.csv"));

    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    QVERIFY(form.isVisible());
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("1/3"));
    QCOMPARE(control<QPushButton>(form, "Button7")->text(), QStringLiteral("Další test"));
    QCOMPARE(app.positionLabels(), QStringList({ "1", "2", "3", "4", "5" }));
    QCOMPARE(control<TrackBar>(form, "TrackBar1")->value(), 10);
    QCOMPARE(control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("1,0"));
    QCOMPARE(app.ws.read("test - 1a.csv"), kHeader);

    // Slider 1 is at 20 in all three repetitions, but the 2,0 moves through columns 1, 2 and 5
    // because position 1 holds a different sample each time.
    app.confirm({ 20, 10, 10, 10, 10 });
    app.confirm({ 20, 10, 10, 10, 10 }); // position 1 presented sample 2
    app.confirm({ 20, 10, 10, 10, 10 }); // position 1 presented sample 5
    QCOMPARE(app.ws.read("test - 1a.csv"),
        kHeader
            + "1,\"2,0\",\"1,0\",\"1,0\",\"1,0\",\"1,0\",\r\n"
              "2,\"1,0\",\"2,0\",\"1,0\",\"1,0\",\"1,0\",\r\n"
              "3,\"1,0\",\"1,0\",\"1,0\",\"1,0\",\"2,0\",\r\n");
    QVERIFY(app.session.testDone[0]);
}

void TestRatingScreen::rowWriteErrorKeepsRepetitionForRetry()
{
#ifndef Q_OS_UNIX
    QSKIP("the write error is provoked with a file size limit");
#else
    SessionApp app(ordersOf(3));
    app.startAndAnswer();
    app.testButton(1)->click();
    app.confirm({ 30, 10, 10, 10, 10 });
    const QByteArray firstRow = kHeader + "1,\"3,0\",\"1,0\",\"1,0\",\"1,0\",\"1,0\",\r\n";
    QCOMPARE(app.ws.read("test - 1a.csv"), firstRow);

    // The file may not grow any more (as on a full disk): the next row cannot be written.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // The limit equals the present size of the file, so not even one more byte fits. Only the soft
    // limit is lowered, because an unprivileged process cannot raise its hard limit again.
    limit.rlim_cur = rlim_t(firstRow.size());
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    app.confirm({ 45, 10, 10, 10, 10 });
    // Restored before the checks: a failing QCOMPARE returns from the function and would leave the
    // limit in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);

    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors[0].contains("test - 1a.csv"), qPrintable(app.messages.errors[0]));
    QVERIFY(app.messages.informed.isEmpty());
    QCOMPARE(app.ws.read("test - 1a.csv"), firstRow);
    // The repetition is still on screen with its ratings.
    QCOMPARE(control<QLabel>(app.rating(), "Label4")->text(), QStringLiteral("2/3"));
    QCOMPARE(control<QLineEdit>(app.rating(), "Edit1")->text(), QStringLiteral("4,5"));

    // Confirmed again once the file can grow: the row is there once, whole.
    control<QPushButton>(app.rating(), "Button7")->click();
    QCOMPARE(app.ws.read("test - 1a.csv"), firstRow + "2,\"4,5\",\"1,0\",\"1,0\",\"1,0\",\"1,0\",\r\n");
    QCOMPARE(control<QLabel>(app.rating(), "Label4")->text(), QStringLiteral("3/3"));
#endif
}

// The last confirmation also has to create the file of test 2. When that fails, the test stays
// open, is not marked as done and can be confirmed again.
void TestRatingScreen::nextFileCreationErrorKeepsTestOpen()
{
    SessionApp app(ordersOf(2));
    app.startAndAnswer();
    app.testButton(1)->click();
    app.confirm();
    // A folder of that name makes creating the file fail whatever rights the user has, which
    // removing write permission would not do for root.
    app.ws.mkdir("test - 1b.csv"); // a folder where the next test's file belongs
    app.confirm({ 10, 10, 10, 10, 27 });

    QCOMPARE(app.messages.errors.size(), 1);
    QVERIFY2(app.messages.errors[0].contains("test - 1b.csv"), qPrintable(app.messages.errors[0]));
    QVERIFY(app.messages.informed.isEmpty());
    QVERIFY(app.rating().isVisible());
    QVERIFY(!app.session.testDone[0]);
    QVERIFY(!app.testButton(1)->hasGlyph());
    QVERIFY(!app.testButton(2)->isEnabled());
    // The row of repetition 2 must not be in the file after the failure, or the retry would store
    // it twice.
    QCOMPARE(app.ws.read("test - 1a.csv"), kHeader + "1,\"1,0\",\"1,0\",\"1,0\",\"1,0\",\"1,0\",\r\n");
    QCOMPARE(control<QLineEdit>(app.rating(), "Edit5")->text(), QStringLiteral("2,7"));

    QVERIFY(QDir(app.ws.path("test - 1b.csv")).removeRecursively());
    // Emptied so that the comparison after the retry sees only the messages of the retry.
    app.messages.clear();
    control<QPushButton>(app.rating(), "Button7")->click();
    QCOMPARE(app.messages.all, QStringList { "Testování bylo úspěšně dokončeno." });
    QCOMPARE(app.ws.read("test - 1a.csv"),
        kHeader
            + "1,\"1,0\",\"1,0\",\"1,0\",\"1,0\",\"1,0\",\r\n"
              "2,\"1,0\",\"1,0\",\"1,0\",\"1,0\",\"2,7\",\r\n");
    QCOMPARE(app.ws.read("test - 1b.csv"), kHeader);
    QVERIFY(app.testButton(2)->isEnabled());
}

void TestRatingScreen::confirmGuard_data()
{
    QTest::addColumn<quint32>("shownAt"); // tick at which the previous confirmation showed the repetition
    QTest::addColumn<quint32>("now");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("150 ms later") << 5000u << 5150u << false;
    // 399 and 400 ms pin the limit from both sides: 5399 - 5000 is refused, 5400 - 5000 is
    // accepted.
    QTest::newRow("one ms short") << 5000u << 5399u << false;
    QTest::newRow("the settle time") << 5000u << 5400u << true;
    QTest::newRow("a minute later") << 5000u << 65000u << true;
    // The tick counter has 32 bits and starts again at 0. 0xFFFFFFA0 is 96 ticks before the wrap
    // and 0x36 is 54 after it, so 150 ms have passed; with 0x130, which is 304, it is 400. Only an
    // unsigned 32-bit difference gets this right.
    QTest::newRow("counter wrapped, 150 ms") << 0xFFFFFFA0u << 0x36u << false;
    QTest::newRow("counter wrapped, 400 ms") << 0xFFFFFFA0u << 0x130u << true;
}

void TestRatingScreen::confirmGuard()
{
    QFETCH(quint32, shownAt);
    QFETCH(quint32, now);
    QFETCH(bool, accepted);
    ConfirmGuard guard;
    QVERIFY(guard.accepts(now)); // the first confirmation of a test is never held back
    guard.repetitionShown(shownAt);
    QCOMPARE(guard.accepts(now), accepted);
    // After a reset the guard has forgotten the last repetition, so even a time it has just
    // refused is accepted.
    guard.reset();
    QVERIFY(guard.accepts(now));
}

void TestRatingScreen::confirmationsTooCloseTogether_data()
{
    QTest::addColumn<int>("repetitions");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("interval"); // ms between the clicks
    QTest::addColumn<int>("rows"); // rows stored
    QTest::addColumn<QString>("counter");
    QTest::newRow("double-click") << 3 << 2 << 150 << 1 << "2/3";
    QTest::newRow("double-click on the last but one") << 2 << 2 << 150 << 1 << "2/2";
    QTest::newRow("twelve rapid clicks") << 2000 << 12 << 30 << 1 << "2/2000";
    // Repetition 2 appears at 0 ms. The clicks at 100, 200 and 300 are refused, the one at 400
    // stores row 2 and shows repetition 3, and the one at 500 is refused again. Ignored clicks
    // must not prolong the wait.
    QTest::newRow("clicks 100 ms apart") << 5 << 6 << 100 << 2 << "3/5";
    QTest::newRow("deliberate, untouched") << 3 << 2 << 400 << 2 << "3/3";
}

void TestRatingScreen::confirmationsTooCloseTogether()
{
    QFETCH(int, repetitions);
    QFETCH(int, clicks);
    QFETCH(int, interval);
    QFETCH(int, rows);
    QFETCH(QString, counter);
    SessionApp app(ordersOf(repetitions));
    app.startAndAnswer();
    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    // This is the first of the clicks, so the loop starts at 1 and adds clicks - 1 more.
    app.confirm({ 30, 10, 10, 10, 10 });
    for (int i = 1; i < clicks; ++i) {
        // The clock is moved by hand, so the intervals are exact however slowly the test runs.
        app.clock.tick += interval;
        control<QPushButton>(form, "Button7")->click();
    }

    const QByteArrayList lines = app.ws.read("test - 1a.csv").split('\n');
    QCOMPARE(lines.size() - 2, rows); // the header, the rows, and the empty text after the last line end
    QVERIFY(lines[1].startsWith("1,\"3,0\","));
    QCOMPARE(control<QLabel>(form, "Label4")->text(), counter);
    QVERIFY(form.isVisible());
    // Matters most for the row with two repetitions, where accepting the second click would have
    // finished the test.
    QVERIFY(!app.session.testDone[0]);
    QVERIFY(app.messages.all.isEmpty());
}

// After an accepted confirmation the focus moves to the first sample button, so that a key pressed
// by accident cannot confirm the new repetition unrated.
void TestRatingScreen::focusLeavesConfirmButton()
{
    SessionApp app(ordersOf(3));
    app.startAndAnswer();
    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    app.pause();
    QTest::mouseClick(control<QPushButton>(form, "Button7"), Qt::LeftButton);
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("2/3"));
    QCOMPARE(form.focusWidget(), control<QPushButton>(form, "Button2"));
    // The second click of a double-click is ignored and leaves the focus where it is.
    app.clock.tick += 150;
    QTest::mouseClick(control<QPushButton>(form, "Button7"), Qt::LeftButton);
    QCOMPARE(form.focusWidget(), control<QPushButton>(form, "Button2"));

    // A stray Space well after the clicks lands on "Vzorek 1": it plays, and stores nothing.
    app.pause();
    QTest::keyClick(form.focusWidget(), Qt::Key_Space);
    QCOMPARE(app.sound.played.last(), app.ws.path("vzorky1/vzorek_1.wav"));
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("2/3"));
    QCOMPARE(app.ws.read("test - 1a.csv"), kHeader + "1,\"1,0\",\"1,0\",\"1,0\",\"1,0\",\"1,0\",\r\n");
}

// One notch of the wheel, upwards, over the middle of `widget`.
static void wheelNotch(QWidget *widget)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    // An angle delta of 120 is one notch in Qt, which counts in eighths of a degree. Positive
    // values turn the wheel away from the user.
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void TestRatingScreen::wheelOnlyOnFocusedSlider()
{
    SessionApp app(ordersOf(2));
    app.startAndAnswer();
    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    // hasFocus() is true only in the active window, so the check further down needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    control<QPushButton>(form, "Button2")->setFocus();
    // Scrolling across the window passes over every slider: none changes.
    for (int k = 1; k <= 5; ++k) {
        // Starts in mid-range, where a step in either direction would show.
        app.slider(k)->setValue(30);
        wheelNotch(app.slider(k));
        QCOMPARE(app.slider(k)->value(), 30);
        QCOMPARE(app.edit(k)->text(), QStringLiteral("3,0"));
    }
    // The slider the listener works on (focused by a click or Tab) takes the wheel.
    QTest::mouseClick(app.slider(4), Qt::LeftButton, {}, app.slider(4)->rect().center());
    QVERIFY(app.slider(4)->hasFocus());
    // Read after the click, because a click on the slider may itself change the value.
    const int before = app.slider(4)->value();
    wheelNotch(app.slider(4));
    QVERIFY(app.slider(4)->value() != before);
    QCOMPARE(app.edit(4)->text(), ratingText(app.slider(4)->value()));
}

void TestRatingScreen::closeBoxAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Ne keeps the screen") << false;
    QTest::newRow("Ano abandons the test") << true;
}

// Ano closes the screen without completing the test. Ne has to leave the repetition, its order and
// its ratings untouched, and the test then goes on as usual.
void TestRatingScreen::closeBoxAsks()
{
    QFETCH(bool, answer);
    SessionApp app(ordersOf(3, { { 2, 3, 4, 5, 1 } }));
    app.startAndAnswer();
    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    app.confirm({ 20, 10, 10, 10, 10 });
    control<TrackBar>(form, "TrackBar2")->setValue(35);
    // Set beforehand, because the question is asked and answered inside the close() call.
    app.messages.answer = answer;

    // As the window manager's close box does.
    QCOMPARE(form.windowHandle()->close(), answer);

    QCOMPARE(app.messages.all,
        QStringList { "Opravdu ukončit test? Dosavadní hodnocení tohoto testu se nezapočítají." });
    QCOMPARE(app.messages.askedButtons, QList<QStringList> { QStringList({ "Ano", "Ne" }) });
    QCOMPARE(form.isVisible(), !answer);
    QVERIFY(!app.session.testDone[0]);
    if (answer)
        return; // the test starts again from repetition 1 (restartAfterEarlyCloseStartsFreshFile)
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("2/3"));
    QCOMPARE(app.positionLabels(), QStringList({ "2", "3", "4", "5", "1" }));
    QCOMPARE(control<QLineEdit>(form, "Edit2")->text(), QStringLiteral("3,5"));
    app.pause();
    control<QPushButton>(form, "Button7")->click();
    // Slider 2 was at 35 before the question, and position 2 of repetition 2 holds sample 3, so
    // the 3,5 ends up in the third column.
    QCOMPARE(app.ws.read("test - 1a.csv"),
        kHeader
            + "1,\"2,0\",\"1,0\",\"1,0\",\"1,0\",\"1,0\",\r\n"
              "2,\"1,0\",\"1,0\",\"3,5\",\"1,0\",\"1,0\",\r\n");
}

QTEST_MAIN(TestRatingScreen)
#include "test_ratingscreen.moc"
