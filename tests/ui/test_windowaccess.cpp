// Every window by keyboard alone and through a screen reader's eyes: the Tab order of each window,
// Enter on its buttons, the rating keys (R, 1 … 5) on the rating screen and the tutorial, the
// results viewer's focus, the names, roles and values a reader gets (asked in-process through
// QAccessible), and a whole listening session without the mouse.

#include "core/workspace/numbers.h"
#include "platform/accessibility.h"
#include "platform/widgets/keyboard.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/updown.h"
#include "platform/widgets/window.h"
#include "sessionfixture.h"
#include "support/control.h"
#include "ui/backupwindow.h"
#include "ui/orderreview.h"
#include "ui/preparationwindow.h"
#include "ui/questionnairecharts.h"
#include "ui/ratingkeys.h"
#include "ui/resultsviewer.h"
#include "ui/tutorialwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QChartView>
#include <QKeyEvent>
#include <QToolButton>
#include <QtTest>

namespace {

// Repetition 2 presents the samples in the order 3, 5, 1, 4, 2 (position 1 plays sample 3 …).
const QVector<PresentationOrder> kOrders { { 1, 2, 3, 4, 5 }, { 3, 5, 1, 4, 2 } };

QWidget *focused()
{
    return QApplication::focusWidget();
}

QString focusName()
{
    QWidget *w = focused();
    return w ? w->objectName() : QStringLiteral("<none>");
}

// The keyboard: every press goes to the widget that has the keyboard focus (or the active window),
// shortcuts included. The keys are logged, repeats counted ("Up 3x"), under window headings.
struct Keyboard
{
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
        QCoreApplication::processEvents();
        note(QKeySequence(int(key) | int(modifiers)).toString());
    }
    void times(int n, Qt::Key key)
    {
        for (int i = 0; i < n; ++i)
            press(key);
    }
    void type(const QString &text)
    {
        QTest::keyClicks(static_cast<QWidget *>(nullptr), text);
        for (QChar c : text)
            note(QString(c));
    }
    void window(const QString &caption) { m_pressed.append({ QStringLiteral("[%1]").arg(caption), 0 }); }
    QString log() const
    {
        QStringList entries;
        for (const auto &[key, count] : m_pressed)
            entries << (count > 1 ? QStringLiteral("%1 %2x").arg(key).arg(count) : key);
        return entries.join(QStringLiteral(", "));
    }

private:
    void note(const QString &key)
    {
        if (!m_pressed.isEmpty() && m_pressed.last().first == key && m_pressed.last().second > 0)
            ++m_pressed.last().second;
        else
            m_pressed.append({ key, 1 });
    }
    QList<QPair<QString, int>> m_pressed; // key and presses in a row; 0 for a heading
};

// The object names the focus visits from where it stands, pressing Tab `count` times (Backtab
// when `backwards`).
QStringList tabWalk(int count, bool backwards = false)
{
    QStringList names { focusName() };
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(static_cast<QWidget *>(nullptr), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        names << focusName();
    }
    return names;
}

QAccessibleInterface *reader(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The program shown as at start: the main window, active.
bool showMainWindow(SessionApp &app)
{
    showModeless(app.forms->mainWindow.get());
    return QTest::qWaitForWindowActive(app.forms->mainWindow.get());
}

// The playback indicators off, as the timer's tick leaves them.
void hideIndicators(RatingWindow &form)
{
    control<QTimer>(form, "Timer1")->stop();
    for (QLabel *image : { control<QLabel>(form, "Image1"), control<QLabel>(form, "Image2"),
             control<QLabel>(form, "Image3"), control<QLabel>(form, "Image4"), control<QLabel>(form, "Image5") })
        image->hide();
}

QKeyEvent keyEvent(
    int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text, autoRepeat);
}

} // namespace

class TestWindowAccess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ratingKeyTargets_data();
    void ratingKeyTargets();
    void ratingKeysPlayAndFocusTheSlider();
    void ratingKeysNeverConfirm();
    void tutorialKeysOnlyOnPracticePages();
    void tabOrder_data();
    void tabOrder();
    void enterInTheOperatorsWindows();
    void viewerFocusFollowsTheShownTable();
    void questionnaireChartsTakeNoFocus();
    void readerNamesMainWindow();
    void readerNamesQuestionnaire();
    void readerNamesTestList();
    void readerNamesRatingScreen();
    void counterSpeech_data();
    void counterSpeech();
    void wholeSessionByKeyboard();
};

void TestWindowAccess::initTestCase()
{
    installKeyboardConventions();
    installAccessibility();
}

void TestWindowAccess::ratingKeyTargets_data()
{
    // Letters carry their upper-case code point as key code (Ě 0x11a, Š 0x160, Č 0x10c, Ř 0x158,
    // Ž 0x17d).
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("target");
    QTest::newRow("r") << int(Qt::Key_R) << "r" << int(Qt::NoModifier) << kReferenceKey;
    QTest::newRow("Shift+R") << int(Qt::Key_R) << "R" << int(Qt::ShiftModifier) << kReferenceKey;
    QTest::newRow("1") << int(Qt::Key_1) << "1" << int(Qt::NoModifier) << 1;
    QTest::newRow("5") << int(Qt::Key_5) << "5" << int(Qt::NoModifier) << 5;
    QTest::newRow("keypad 3") << int(Qt::Key_3) << "3" << int(Qt::KeypadModifier) << 3;
    QTest::newRow("Czech row: + is 1") << int(Qt::Key_Plus) << "+" << int(Qt::NoModifier) << 1;
    QTest::newRow("Czech row: ě is 2") << 0x11a << "ě" << int(Qt::NoModifier) << 2;
    QTest::newRow("Czech row: š is 3") << 0x160 << "š" << int(Qt::NoModifier) << 3;
    QTest::newRow("Czech row: č is 4") << 0x10c << "č" << int(Qt::NoModifier) << 4;
    QTest::newRow("Czech row: ř is 5") << 0x158 << "ř" << int(Qt::NoModifier) << 5;
    QTest::newRow("Czech row with Shift: 2") << int(Qt::Key_2) << "2" << int(Qt::ShiftModifier) << 2;
    QTest::newRow("keypad + is no sample") << int(Qt::Key_Plus) << "+" << int(Qt::KeypadModifier) << kNoRatingKey;
    QTest::newRow("6: no position") << int(Qt::Key_6) << "6" << int(Qt::NoModifier) << kNoRatingKey;
    QTest::newRow("0") << int(Qt::Key_0) << "0" << int(Qt::NoModifier) << kNoRatingKey;
    QTest::newRow("ž (the 6 of the Czech row)") << 0x17d << "ž" << int(Qt::NoModifier) << kNoRatingKey;
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << "1" << int(Qt::ControlModifier) << kNoRatingKey;
    QTest::newRow("Alt+R") << int(Qt::Key_R) << "r" << int(Qt::AltModifier) << kNoRatingKey;
    QTest::newRow("Up") << int(Qt::Key_Up) << "" << int(Qt::NoModifier) << kNoRatingKey;
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << int(Qt::NoModifier) << kNoRatingKey;
    QTest::newRow("Space") << int(Qt::Key_Space) << " " << int(Qt::NoModifier) << kNoRatingKey;
}

void TestWindowAccess::ratingKeyTargets()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(int, target);
    QCOMPARE(ratingKeyTarget(keyEvent(key, text, Qt::KeyboardModifiers(modifiers))), target);
}

void TestWindowAccess::ratingKeysPlayAndFocusTheSlider()
{
    SessionApp app(kOrders);
    app.startAndAnswer();
    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    app.confirm(); // on to repetition 2: positions 1 … 5 play samples 3, 5, 1, 4, 2
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("2/2"));
    QLabel *const images[] = { control<QLabel>(form, "Image1"), control<QLabel>(form, "Image2"),
        control<QLabel>(form, "Image3"), control<QLabel>(form, "Image4"), control<QLabel>(form, "Image5") };
    Keyboard keys;

    struct Case
    {
        Qt::Key key;
        int position;
        const char *recording;
        Qt::Key rate;
        int value;
    };
    // Up steps by 0,1; PageUp by the slider's page step (1 on the first slider, 2 on the others).
    const Case cases[] = {
        { Qt::Key_2, 2, "vzorky1/vzorek_5.wav", Qt::Key_Up, 11 },
        { Qt::Key_1, 1, "vzorky1/vzorek_3.wav", Qt::Key_PageUp, 11 },
        { Qt::Key_5, 5, "vzorky1/vzorek_2.wav", Qt::Key_PageUp, 12 },
        { Qt::Key_3, 3, "vzorky1/vzorek_1.wav", Qt::Key_Up, 11 },
    };
    for (const Case &c : cases) {
        const QString label = QStringLiteral("key %1").arg(c.position);
        hideIndicators(form); // so each key shows its own
        app.sound.played.clear();
        keys.press(c.key);
        QCOMPARE(app.sound.played, QStringList { app.ws.path(QLatin1String(c.recording)) });
        for (int k = 0; k < 5; ++k)
            QVERIFY2(images[k]->isVisible() == (k == c.position - 1), qPrintable(label));
        QVERIFY2(control<QTimer>(form, "Timer1")->isActive(), qPrintable(label));
        QCOMPARE(focused(), app.slider(c.position));
        keys.press(c.rate);
        QCOMPARE(app.slider(c.position)->value(), c.value);
        QCOMPARE(app.edit(c.position)->text(), ratingText(c.value));
    }

    // R plays the reference and leaves the focus on the slider being rated; the reference shows
    // the middle indicator, as a click does.
    hideIndicators(form);
    app.sound.played.clear();
    keys.press(Qt::Key_R);
    QCOMPARE(app.sound.played, QStringList { app.ws.path("vzorky1/reference.wav") });
    QVERIFY(control<QLabel>(form, "Image3")->isVisible());
    QCOMPARE(focused(), app.slider(3));

    // Keys reach the window from every control that leaves them: here from a sample button.
    control<QPushButton>(form, "Button6")->setFocus();
    app.sound.played.clear();
    keys.press(Qt::Key_4);
    QCOMPARE(app.sound.played, QStringList { app.ws.path("vzorky1/vzorek_4.wav") });
    QCOMPARE(focused(), app.slider(4));

    // A held key sounds once.
    app.sound.played.clear();
    QKeyEvent held = keyEvent(Qt::Key_1, "1", Qt::NoModifier, true);
    QApplication::sendEvent(focused(), &held);
    QVERIFY(app.sound.played.isEmpty());
    QCOMPARE(focused(), app.slider(4));
}

void TestWindowAccess::ratingKeysNeverConfirm()
{
    // No key but the confirm button's own stores a repetition: digits, R, arrows and Space on a
    // slider leave the file as it is.
    SessionApp app(kOrders);
    app.startAndAnswer();
    app.testButton(1)->click();
    QVERIFY(QTest::qWaitForWindowActive(&app.rating()));
    const QByteArray before = app.ws.read(app.ratingFile(1));
    Keyboard keys;
    app.pause();
    for (Qt::Key key : { Qt::Key_1, Qt::Key_Up, Qt::Key_Space, Qt::Key_Return, Qt::Key_R, Qt::Key_5, Qt::Key_Space,
             Qt::Key_Return, Qt::Key_Enter })
        keys.press(key);
    QCOMPARE(app.ws.read(app.ratingFile(1)), before);
    QCOMPARE(control<QLabel>(app.rating(), "Label4")->text(), QStringLiteral("1/2"));

    // The confirm button takes Enter once the listener has gone there by Tab.
    QCOMPARE(focused(), app.slider(5));
    keys.press(Qt::Key_Tab);
    QCOMPARE(focused(), control<QPushButton>(app.rating(), "Button7"));
    keys.press(Qt::Key_Return);
    QCOMPARE(control<QLabel>(app.rating(), "Label4")->text(), QStringLiteral("2/2"));
    QVERIFY(app.ws.read(app.ratingFile(1)).size() > before.size());
    // The new repetition starts on "Vzorek 1", and a second Enter at once stores nothing.
    QCOMPARE(focused(), control<QPushButton>(app.rating(), "Button2"));
    const QByteArray once = app.ws.read(app.ratingFile(1));
    control<QPushButton>(app.rating(), "Button7")->setFocus();
    keys.press(Qt::Key_Return);
    QCOMPARE(app.ws.read(app.ratingFile(1)), once);
}

void TestWindowAccess::tutorialKeysOnlyOnPracticePages()
{
    AppFixture app;
    Windows &forms = app.start();
    TutorialWindow &tutorial = *forms.tutorialWindow;
    tutorial.open();
    QVERIFY(QTest::qWaitForWindowActive(&tutorial));
    Keyboard keys;
    // The start screen: only its two buttons; the keys of the hidden practice screen do nothing.
    QCOMPARE(focused(), control<QPushButton>(tutorial, "Button8"));
    keys.press(Qt::Key_2);
    keys.press(Qt::Key_R);
    QVERIFY(app.sound.played.isEmpty());
    QCOMPARE(focused(), control<QPushButton>(tutorial, "Button8"));

    // "Zkoušení ovládání" by Tab and Enter; then the keys work as on the rating screen.
    keys.press(Qt::Key_Tab);
    QCOMPARE(focused(), control<QPushButton>(tutorial, "Button9"));
    keys.press(Qt::Key_Return);
    QVERIFY(control<TrackBar>(tutorial, "TrackBar1")->isVisible());
    keys.press(Qt::Key_3);
    QCOMPARE(app.sound.played, QStringList { app.ws.path("zvuk_napoveda/v3.wav") });
    QVERIFY(control<QLabel>(tutorial, "Image3")->isVisible());
    QCOMPARE(focused(), control<TrackBar>(tutorial, "TrackBar3"));
    keys.times(5, Qt::Key_Up);
    QCOMPARE(control<QLineEdit>(tutorial, "Edit3")->text(), QStringLiteral("1,5"));
    keys.press(Qt::Key_R);
    QCOMPARE(app.sound.played.last(), app.ws.path("zvuk_napoveda/r.wav"));
    QCOMPARE(reader(control<TrackBar>(tutorial, "TrackBar3"))->text(QAccessible::Value), QStringLiteral("1,5"));
    // Esc still closes, whatever has the focus.
    keys.press(Qt::Key_Escape);
    QVERIFY(!tutorial.isVisible());
}

void TestWindowAccess::tabOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("forward");
    // Each walk starts where the focus stands when the window opens and goes once round.
    QTest::newRow("main window") << "main"
                                 << QStringList { "Button1", "Button2", "Button3", "Button4", "Button5", "Button6",
                                        "Button7", "Button1" };
    QTest::newRow("questionnaire") << "questionnaire"
                                   << QStringList { "RadioButton1", "ComboBox1", "RadioButton3", "Button1",
                                          "RadioButton1" };
    QTest::newRow("test list, test 1 due") << "testlist" << QStringList { "BitBtn1", "BitBtn1" };
    QTest::newRow("rating screen") << "rating"
                                   << QStringList { "TrackBar1", "Button3", "TrackBar2", "Button4", "TrackBar3",
                                          "Button5", "TrackBar4", "Button6", "TrackBar5", "Button7", "Button1",
                                          "Button2", "TrackBar1" };
    QTest::newRow("tutorial start") << "tutorial" << QStringList { "Button8", "Button9", "Button8" };
    QTest::newRow("preparation: the grid lets Tab go")
        << "preparation" << QStringList { "StringGrid1", "Edit1", "Button1", "Button2", "Button3", "StringGrid1" };
    QTest::newRow("order review") << "review"
                                  << QStringList { "Button1", "Button2", "StringGrid1", "Edit1", "Button1" };
    QTest::newRow("backup") << "backup" << QStringList { "Button1", "Button2", "Button1" };
}

void TestWindowAccess::tabOrder()
{
    QFETCH(QString, window);
    QFETCH(QStringList, forward);
    SessionApp app(kOrders);
    QVERIFY(showMainWindow(app));
    Windows &forms = *app.forms;
    QWidget *shown = forms.mainWindow.get();
    if (window == "questionnaire") {
        app.pressTest();
        shown = &app.questionnaire();
    } else if (window == "testlist") {
        app.startAndAnswer();
        shown = &app.testList();
    } else if (window == "rating") {
        app.startAndAnswer();
        app.testButton(1)->click();
        shown = &app.rating();
    } else if (window == "tutorial") {
        forms.tutorialWindow->open();
        shown = forms.tutorialWindow.get();
    } else if (window == "preparation") {
        control<QPushButton>(forms.mainWindow, "Button2")->click();
        shown = forms.preparationWindow.get();
    } else if (window == "review") {
        control<QPushButton>(forms.mainWindow, "Button2")->click();
        control<QPushButton>(forms.preparationWindow, "Button2")->click(); // "Aktuální data" shows the review
        shown = forms.orderReview.get();
    } else if (window == "backup") {
        control<QPushButton>(forms.mainWindow, "Button5")->click();
        shown = forms.backupWindow.get();
    }
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QCOMPARE(tabWalk(int(forward.size()) - 1), forward);
    // Shift+Tab walks the same ring backwards.
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(tabWalk(int(backward.size()) - 1, true), backward);
    for (const QString &name : forward)
        QVERIFY2(control<QWidget>(shown, name)->isVisible(), qPrintable(name));
}

void TestWindowAccess::enterInTheOperatorsWindows()
{
    // The windows of the operator, each left by its own buttons from the keyboard.
    SessionApp app(kOrders);
    QVERIFY(showMainWindow(app));
    Windows &forms = *app.forms;
    Keyboard keys;

    // Main window → "Příprava vzorků" → "Aktuální data" → review "Ok" closes both.
    keys.press(Qt::Key_Tab);
    QCOMPARE(focused(), control<QPushButton>(forms.mainWindow, "Button2"));
    keys.press(Qt::Key_Return);
    PreparationWindow &preparation = *forms.preparationWindow;
    QVERIFY(QTest::qWaitForWindowActive(&preparation));
    QCOMPARE(focused(), control<StringGrid>(preparation, "StringGrid1"));
    keys.times(3, Qt::Key_Tab); // the count, "Připravit vzorky a data", "Aktuální data"
    QCOMPARE(focused(), control<QPushButton>(preparation, "Button2"));
    keys.press(Qt::Key_Return);
    OrderReview &review = *forms.orderReview;
    QVERIFY(QTest::qWaitForWindowActive(&review));
    QCOMPARE(focused(), control<QPushButton>(review, "Button1"));
    QCOMPARE(control<QLineEdit>(review, "Edit1")->text(), QStringLiteral("2"));
    keys.press(Qt::Key_Return);
    QVERIFY(!review.isVisible());
    QVERIFY(!preparation.isVisible());

    // "Záloha dat" → "Nezálohovat" by Tab and Enter closes the backup window, nothing moved.
    // The window manager gives the main window the focus back; the offscreen platform has none.
    forms.mainWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(forms.mainWindow.get()));
    QCOMPARE(focused(), control<QPushButton>(forms.mainWindow, "Button2"));
    keys.times(3, Qt::Key_Tab);
    QCOMPARE(focused(), control<QPushButton>(forms.mainWindow, "Button5"));
    keys.press(Qt::Key_Return);
    BackupWindow &backup = *forms.backupWindow;
    QVERIFY(QTest::qWaitForWindowActive(&backup));
    keys.press(Qt::Key_Tab);
    QCOMPARE(focused(), control<QPushButton>(backup, "Button2"));
    keys.press(Qt::Key_Return);
    QVERIFY(!backup.isVisible());
    QVERIFY(app.messages.all.isEmpty());
}

void TestWindowAccess::viewerFocusFollowsTheShownTable()
{
    SessionApp app(kOrders);
    ResultsViewer &viewer = *app.forms->resultsViewer;
    viewer.showTest(1);
    showModeless(&viewer);
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    Keyboard keys;
    QToolButton *previous = control<UpDown>(viewer, "UpDown1")->previousButton();
    QToolButton *next = control<UpDown>(viewer, "UpDown1")->nextButton();
    // Tab goes round the visible table and the two arrows only: no chart, no hidden table.
    control<StringGrid>(viewer, "StringGrid1")->setFocus();
    QList<QWidget *> ring;
    for (int i = 0; i < 3; ++i) {
        keys.press(Qt::Key_Tab);
        ring << focused();
    }
    QCOMPARE(ring, (QList<QWidget *> { previous, next, control<StringGrid>(viewer, "StringGrid1") }));

    // The arrow pressed by keyboard keeps the focus, so it can be pressed again.
    keys.press(Qt::Key_Tab);
    keys.press(Qt::Key_Tab);
    QCOMPARE(focused(), next);
    for (int i = 0; i < 5; ++i)
        keys.press(Qt::Key_Space);
    QCOMPARE(control<QLabel>(viewer, "Label1")->text(), QStringLiteral("Test číslo 6"));
    QCOMPARE(focused(), next);
    QVERIFY(control<StringGrid>(viewer, "StringGrid6")->isVisible());
    keys.press(Qt::Key_Tab);
    QCOMPARE(focused(), control<StringGrid>(viewer, "StringGrid6"));

    // A table with the focus hands it to the table shown, whichever way the arrows go.
    viewer.showTest(2);
    QCOMPARE(focused(), control<StringGrid>(viewer, "StringGrid2"));
    previous->click();
    QCOMPARE(focused(), control<StringGrid>(viewer, "StringGrid1"));
    keys.press(Qt::Key_Down); // the arrows move the current cell of the table that is seen
    QCOMPARE(control<StringGrid>(viewer, "StringGrid1")->currentRow(), 1);

    // Also while the viewer is not the active window (the next completion shows test 1 before the
    // viewer comes up again): the window's focus child, which takes the focus when the window is
    // activated, is the table seen.
    viewer.showTest(6);
    QCOMPARE(focused(), control<StringGrid>(viewer, "StringGrid6"));
    viewer.hide();
    QCOMPARE(viewer.focusWidget(), control<StringGrid>(viewer, "StringGrid6"));
    viewer.showTest(1);
    QCOMPARE(viewer.focusWidget(), control<StringGrid>(viewer, "StringGrid1"));
}

void TestWindowAccess::questionnaireChartsTakeNoFocus()
{
    // The window has nothing to operate: neither opening it nor Tab puts the focus on a chart.
    SessionApp app(kOrders);
    QuestionnaireCharts &charts = *app.forms->questionnaireCharts;
    showModeless(&charts);
    QVERIFY(QTest::qWaitForWindowActive(&charts));
    Keyboard keys;
    for (int i = 0; i <= 3; ++i) {
        QVERIFY2(!qobject_cast<QChartView *>(focused()), qPrintable(focusName()));
        keys.press(Qt::Key_Tab);
    }
}

void TestWindowAccess::readerNamesMainWindow()
{
    SessionApp app(kOrders);
    QVERIFY(showMainWindow(app));
    MainWindow &main = *app.forms->mainWindow;
    QAccessibleInterface *window = reader(&main);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Testování 2.0.6"));
    const QStringList captions { "Test", "Příprava vzorků", "Nápověda", "Vyhodnocení dotaz.", "Záloha dat",
        "Souhrn studie" };
    QPushButton *const buttons[] = { control<QPushButton>(main, "Button1"), control<QPushButton>(main, "Button2"),
        control<QPushButton>(main, "Button3"), control<QPushButton>(main, "Button4"),
        control<QPushButton>(main, "Button5"), control<QPushButton>(main, "Button6") };
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(reader(buttons[i])->role(), QAccessible::Button);
        QCOMPARE(reader(buttons[i])->text(QAccessible::Name), captions[i]);
        QVERIFY(reader(buttons[i])->state().focusable);
    }
    QAccessibleInterface *state = reader(control<QLabel>(main, "Label2"));
    QCOMPARE(state->role(), QAccessible::StaticText);
    QCOMPARE(state->text(QAccessible::Name), QStringLiteral("OK - opakování testu: 2"));
    QCOMPARE(state->text(QAccessible::Description), QStringLiteral("Testovací data"));
    main.showDataNotReady();
    QCOMPARE(state->text(QAccessible::Name), QStringLiteral("NEPŘIPRAVENA"));
}

void TestWindowAccess::readerNamesQuestionnaire()
{
    SessionApp app(kOrders);
    QVERIFY(showMainWindow(app));
    app.pressTest();
    QuestionnaireForm &form = app.questionnaire();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QAccessibleInterface *window = reader(&form);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Dotazník"));

    struct Expected
    {
        QWidget *widget;
        QAccessible::Role role;
        const char *name;
    };
    const Expected controls[] = {
        { control<QGroupBox>(form, "RadioGroup1"), QAccessible::Grouping, "pohlaví" },
        { control<QRadioButton>(form, "RadioButton1"), QAccessible::RadioButton, "muž" },
        { control<QRadioButton>(form, "RadioButton2"), QAccessible::RadioButton, "žena" },
        { control<QComboBox>(form, "ComboBox1"), QAccessible::ComboBox, "věk" },
        { control<QGroupBox>(form, "RadioGroup2"), QAccessible::Grouping, "Mám předchozí zkušenost s testováním?" },
        { control<QRadioButton>(form, "RadioButton3"), QAccessible::RadioButton, "ano" },
        { control<QRadioButton>(form, "RadioButton4"), QAccessible::RadioButton, "ne" },
        { control<QPushButton>(form, "Button1"), QAccessible::Button, "Uložit a spustit test" },
    };
    for (const Expected &c : controls) {
        QCOMPARE(reader(c.widget)->role(), c.role);
        QCOMPARE(reader(c.widget)->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
    QCOMPARE(reader(control<QComboBox>(form, "ComboBox1"))->text(QAccessible::Value), QStringLiteral("20"));

    // What the reader announces when the age box is reached by Tab: the control with the focus
    // is named "věk", its value is the age.
    QCOMPARE(focused(), control<QRadioButton>(form, "RadioButton1"));
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
    QCOMPARE(focused(), control<QComboBox>(form, "ComboBox1"));
    QAccessibleInterface *age = reader(focused());
    QCOMPARE(age->text(QAccessible::Name), QStringLiteral("věk"));
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("35"));
    QCOMPARE(control<QComboBox>(form, "ComboBox1")->currentText(), QStringLiteral("35"));
    QCOMPARE(reader(control<QComboBox>(form, "ComboBox1"))->text(QAccessible::Value), QStringLiteral("35"));
    QCOMPARE(age->text(QAccessible::Name), QStringLiteral("věk"));
}

void TestWindowAccess::readerNamesTestList()
{
    SessionApp app(ordersOf(1));
    app.startAndAnswer();
    TestList &list = app.testList();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QAccessibleInterface *window = reader(&list);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Seznam testů"));
    app.runTest(1);
    app.runTest(2);

    // Done, due, not yet reachable, and "Ukončit".
    struct Expected
    {
        int button;
        const char *name;
        const char *description;
        bool disabled;
    };
    const Expected buttons[] = {
        { 1, "Test 1", "splněno", false },
        { 2, "Test 2", "splněno", false },
        { 3, "Test 3", "", false },
        { 4, "Test 4", "", true },
        { 6, "Test 6", "", true },
        { 7, "Ukončit", "", true },
    };
    for (const Expected &b : buttons) {
        QAccessibleInterface *button = reader(app.testButton(b.button));
        const QByteArray label = QByteArray("BitBtn") + QByteArray::number(b.button);
        QVERIFY2(button->role() == QAccessible::Button, label);
        QCOMPARE(button->text(QAccessible::Name), QString::fromUtf8(b.name));
        QCOMPARE(button->text(QAccessible::Description), QString::fromUtf8(b.description));
        QVERIFY2(button->state().disabled == b.disabled, label);
    }
    // The next listener's list says nothing is done, check mark or not.
    app.pressTest();
    QCOMPARE(reader(app.testButton(1))->text(QAccessible::Description), QString());
    QCOMPARE(reader(app.testButton(2))->text(QAccessible::Description), QString());

    // A test done without a drawable check mark is still "splněno" to the reader.
    SessionApp noMark(ordersOf(1), false);
    noMark.startAndAnswer();
    noMark.runTest(1);
    QVERIFY(!noMark.testButton(1)->hasGlyph());
    QCOMPARE(reader(noMark.testButton(1))->text(QAccessible::Description), QStringLiteral("splněno"));
}

void TestWindowAccess::readerNamesRatingScreen()
{
    SessionApp app(kOrders);
    app.startAndAnswer();
    app.testButton(1)->click();
    RatingScreen &form = app.rating();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QAccessibleInterface *window = reader(&form);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Test"));

    // The captions stay; the keys are in the tool tips and the descriptions.
    QAccessibleInterface *reference = reader(control<QPushButton>(form, "Button1"));
    QCOMPARE(reference->text(QAccessible::Name), QStringLiteral("Reference"));
    QVERIFY2(reference->text(QAccessible::Description).contains(QStringLiteral("klávesa R")),
        qPrintable(reference->text(QAccessible::Description)));
    QCOMPARE(control<QPushButton>(form, "Button1")->toolTip(), QStringLiteral("Klávesa R"));
    QPushButton *const samples[] = { control<QPushButton>(form, "Button2"), control<QPushButton>(form, "Button3"),
        control<QPushButton>(form, "Button4"), control<QPushButton>(form, "Button5"),
        control<QPushButton>(form, "Button6") };
    for (int k = 1; k <= 5; ++k) {
        QAccessibleInterface *button = reader(samples[k - 1]);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Vzorek %1").arg(k));
        QVERIFY(button->text(QAccessible::Description).endsWith(QStringLiteral("klávesa %1").arg(k)));
        QCOMPARE(samples[k - 1]->toolTip(), QStringLiteral("Klávesa %1").arg(k));

        QAccessibleInterface *slider = reader(app.slider(k));
        QCOMPARE(slider->role(), QAccessible::Slider);
        QCOMPARE(slider->text(QAccessible::Name), QStringLiteral("Hodnocení vzorku %1").arg(k));
        QCOMPARE(slider->text(QAccessible::Value), QStringLiteral("1,0"));
        QCOMPARE(slider->valueInterface()->maximumValue().toDouble(), 5.0);
    }
    app.slider(3)->setValue(35);
    QCOMPARE(reader(app.slider(3))->text(QAccessible::Value), QStringLiteral("3,5"));
    QCOMPARE(reader(control<QLineEdit>(form, "Edit3"))->text(QAccessible::Name), QStringLiteral("Hodnota vzorku 3"));

    // The counter says what it counts, and follows the repetition.
    QAccessibleInterface *counter = reader(control<QLabel>(form, "Label4"));
    QCOMPARE(counter->text(QAccessible::Name), QStringLiteral("opakování 1 z 2"));
    app.confirm();
    QCOMPARE(counter->text(QAccessible::Name), QStringLiteral("opakování 2 z 2"));

    // The rule of underscores is decoration: invisible to the reader, with nothing to read, while
    // the scale labels beside it are read.
    QVERIFY(control<QLabel>(form, "Label3")->isVisible());
    QAccessibleInterface *rule = reader(control<QLabel>(form, "Label3"));
    QVERIFY(rule->state().invisible);
    QCOMPARE(rule->text(QAccessible::Name), QString());
    QVERIFY(!reader(control<QLabel>(form, "Label1"))->state().invisible);
    QCOMPARE(reader(control<QLabel>(form, "Label1"))->text(QAccessible::Name), QStringLiteral("Odlišné"));
}

void TestWindowAccess::counterSpeech_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("first") << "1/2"
                           << "opakování 1 z 2";
    QTest::newRow("long") << "2000/2000"
                          << "opakování 2000 z 2000";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no counter") << "Test"
                                << "Test";
    QTest::newRow("half a counter") << "1/"
                                    << "1/";
    QTest::newRow("two slashes") << "1/2/3"
                                 << "1/2/3";
}

void TestWindowAccess::counterSpeech()
{
    QFETCH(QString, shown);
    QFETCH(QString, spoken);
    QLabel label(shown);
    readAsCounter(&label, QStringLiteral("opakování"));
    QCOMPARE(reader(&label)->text(QAccessible::Name), spoken);
}

void TestWindowAccess::wholeSessionByKeyboard()
{
    // A listener's whole session from the main window to the results, by keys alone. Only the
    // clock is moved on between repetitions (a listener takes more than the confirm guard's
    // moment to rate five samples).
    SessionApp app(kOrders);
    QVERIFY(showMainWindow(app));
    Keyboard keys;
    QCOMPARE(focused(), control<QPushButton>(app.forms->mainWindow, "Button1"));
    keys.window(QStringLiteral("Testování 2.0.6"));
    keys.press(Qt::Key_Return);

    // Questionnaire: žena by the arrow, age 23, no experience, save.
    QuestionnaireForm &questionnaire = app.questionnaire();
    QVERIFY(QTest::qWaitForWindowActive(&questionnaire));
    QCOMPARE(focused(), control<QRadioButton>(questionnaire, "RadioButton1"));
    keys.window(QStringLiteral("Dotazník"));
    keys.press(Qt::Key_Down);
    QCOMPARE(focused(), control<QRadioButton>(questionnaire, "RadioButton2"));
    keys.press(Qt::Key_Space);
    QVERIFY(control<QRadioButton>(questionnaire, "RadioButton2")->isChecked());
    keys.press(Qt::Key_Tab);
    keys.type(QStringLiteral("23"));
    keys.press(Qt::Key_Tab);
    QCOMPARE(focused(), control<QRadioButton>(questionnaire, "RadioButton3"));
    keys.press(Qt::Key_Right);
    keys.press(Qt::Key_Space);
    QVERIFY(control<QRadioButton>(questionnaire, "RadioButton4")->isChecked());
    keys.press(Qt::Key_Tab);
    QCOMPARE(focused(), control<QPushButton>(questionnaire, "Button1"));
    keys.press(Qt::Key_Return);

    TestList &list = app.testList();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    const QString questionnaireRecord = QString::fromUtf8(app.ws.read("dotazniky/dotaznik - 1.txt"));
    QVERIFY2(questionnaireRecord.contains(QStringLiteral("23")), qPrintable(questionnaireRecord));
    for (int test = 1; test <= 6; ++test) {
        QTRY_VERIFY(list.isActiveWindow());
        QCOMPARE(focused(), app.testButton(test));
        keys.window(QStringLiteral("Seznam testů"));
        keys.press(Qt::Key_Return);
        QVERIFY(QTest::qWaitForWindowActive(&app.rating()));
        keys.window(QStringLiteral("Test %1").arg(test));
        for (int repetition = 1; repetition <= 2; ++repetition) {
            // Sample k is rated 0,1 × k above the bottom by Up in repetition 1, by PageUp in 2.
            for (int k = 1; k <= 5; ++k) {
                keys.press(Qt::Key(Qt::Key_0 + k));
                keys.times(k, repetition == 1 ? Qt::Key_Up : Qt::Key_PageUp);
            }
            keys.press(Qt::Key_Tab);
            QCOMPARE(focused(), control<QPushButton>(app.rating(), "Button7"));
            app.pause();
            keys.press(Qt::Key_Return);
        }
    }
    QTRY_VERIFY(list.isActiveWindow());
    QCOMPARE(focused(), app.testButton(7));
    keys.window(QStringLiteral("Seznam testů"));
    keys.press(Qt::Key_Return);

    ResultsViewer &viewer = *app.forms->resultsViewer;
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    QVERIFY(!list.isVisible());
    QCOMPARE(app.messages.errors, QStringList());
    const QString results = QString::fromUtf8(app.ws.read("test - 1.csv"));
    // Repetition 1 in position order 1,1 … 1,5; repetition 2 (order 3, 5, 1, 4, 2) by page steps
    // of 1 on the first slider and 2 on the others: positions 1,1 1,4 1,6 1,8 2,0, stored in
    // sample order.
    QVERIFY2(results.contains("\"1\",\"1,1\",\"1,2\",\"1,3\",\"1,4\",\"1,5\",\r\n"
                              "\"2\",\"1,6\",\"2,0\",\"1,1\",\"1,8\",\"1,4\",\r\n"),
        qPrintable(results));
    QCOMPARE(results.count(QStringLiteral("\"prumer\",\"1,35\",\"1,60\",\"1,20\",\"1,60\",\"1,45\",")), 6);
    QVERIFY(results.contains(QStringLiteral("\"zena\",\"23 let\",\"zk.: ne\",")));

    // The viewer: Tab to ▶ and on to test 2.
    keys.window(QStringLiteral("Výsledky testu"));
    keys.press(Qt::Key_Tab);
    keys.press(Qt::Key_Tab);
    QCOMPARE(focused(), control<UpDown>(viewer, "UpDown1")->nextButton());
    keys.press(Qt::Key_Space);
    QCOMPARE(control<QLabel>(viewer, "Label1")->text(), QStringLiteral("Test číslo 2"));
    qInfo().noquote() << "Keys:" << keys.log();
}

QTEST_MAIN(TestWindowAccess)
#include "test_windowaccess.moc"
