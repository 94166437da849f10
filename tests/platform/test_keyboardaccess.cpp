// Keyboard and screen-reader conventions that hold in every window: Enter presses the focused
// button, Tab leaves a grid, windows are frames or dialogs named by their caption, a rating
// slider reads as a rating, and a message box is wide enough for its title.

#include "platform/accessibility.h"
#include "platform/qtmessages.h"
#include "platform/widgets/keyboard.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/trackbar.h"
#include "platform/widgets/window.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Installs the keyboard and accessibility conventions once, then drives small windows built in
// each test with key events and accessibility queries. The key tests count clicked signals or look
// at the focused widget, so they first wait until the window is active. The accessibility tests
// read the role, name and value that a screen reader would get and do not look at the drawing. The
// message box test runs inside the box's own event loop.
class TestKeyboardAccess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void enterInDialogPressesOnce();
    void tabLeavesGrid();
    void windowsAreFramesOrDialogs();
    void ratingSliderReadsAsRating();
    void messageBoxFitsItsTitle();
};

void TestKeyboardAccess::initTestCase()
{
    // initTestCase runs before the other test functions, so they all start with the conventions in
    // place.
    installKeyboardConventions();
    installAccessibility();
}

void TestKeyboardAccess::enterPressesFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("presses");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 1;
    // The keypad's Enter has its own key code and carries KeypadModifier, so this modifier must
    // not block the press, while Control in the last row must.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << 1;
    QTest::newRow("held down: repeats press nothing") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << 0;
    QTest::newRow("Ctrl+Enter is not Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << 0;
}

void TestKeyboardAccess::enterPressesFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, presses);
    QWidget window;
    configureWindow(&window, QStringLiteral("Okno"), 300, 200, TitleButtons::MinimizeClose);
    auto *first = new QPushButton(QStringLiteral("První"), &window);
    auto *second = new QPushButton(QStringLiteral("Druhé"), &window);
    second->move(0, 40);
    auto *edit = new QLineEdit(&window);
    edit->move(0, 80);
    int firstPresses = 0, secondPresses = 0, returns = 0;
    connect(first, &QPushButton::clicked, this, [&] { ++firstPresses; });
    connect(second, &QPushButton::clicked, this, [&] { ++secondPresses; });
    connect(edit, &QLineEdit::returnPressed, this, [&] { ++returns; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus goes to the second button, so a handler that pressed the window's first button
    // instead would show up in firstPresses.
    second->setFocus();
    // The event is built by hand because QTest::keyClick cannot mark a press as an auto-repeat.
    // sendEvent delivers it before returning, so the counts can be compared at once.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
    QApplication::sendEvent(second, &press);
    QCOMPARE(secondPresses, presses);
    QCOMPARE(firstPresses, 0);

    // A line edit keeps its own Enter.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(returns, 1);
    // The sum must stay what the row expected from the button press, 1 or 0: Enter in the edit may
    // not reach a button as well.
    QCOMPARE(firstPresses + secondPresses, presses);

    // Without the conventions a plain window's button ignores Enter: this is what they add.
    if (presses == 1) {
        // The count goes on from the first press, so 1 + 1 = 2. Rows that expect no press skip
        // this step.
        second->setFocus();
        QKeyEvent again(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QApplication::sendEvent(second, &again);
        QCOMPARE(secondPresses, 2);
    }
}

void TestKeyboardAccess::enterInDialogPressesOnce()
{
    // A dialog presses its default (focused) button on Enter by itself: never twice.
    QDialog dialog;
    // A push button inside a QDialog is auto-default, so the dialog clicks it on Enter. If the
    // installed convention clicked it too, presses would be 2.
    auto *ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    int presses = 0;
    connect(ok, &QPushButton::clicked, this, [&] { ++presses; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    QCOMPARE(presses, 1);
}

void TestKeyboardAccess::tabLeavesGrid()
{
    QWidget window;
    configureWindow(&window, QStringLiteral("Okno"), 400, 300, TitleButtons::MinimizeClose);
    auto *grid = new StringGrid(&window);
    grid->setColCount(3);
    grid->setRows(4);
    grid->setGeometry(0, 0, 300, 200);
    auto *button = new QPushButton(QStringLiteral("Ok"), &window);
    button->move(0, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    // From the first of three columns an item view would normally take Tab to the next cell, so
    // the focus check that follows shows that Tab leaves the grid even when there are cells ahead.
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    // Shift+Tab has to lead back into the grid, or a keyboard user could leave it but not return
    // the same way.
    QTest::keyClick(button, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), grid);
    // The arrows still move within the grid.
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->currentColumn(), 1);
    QCOMPARE(QApplication::focusWidget(), grid);
}

void TestKeyboardAccess::windowsAreFramesOrDialogs()
{
    QWidget window;
    configureWindow(&window, QStringLiteral("Testování 2.0.6"), 300, 200, TitleButtons::MinimizeClose);
    QWidget other;
    configureWindow(&other, QStringLiteral("Dotazník"), 300, 200, TitleButtons::MinimizeOnly);
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(frame);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Testování 2.0.6"));
    showModal(&other);
    // The interface is queried after showModal, so the role is that of a window shown modally,
    // while the first window was never shown.
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(&other);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Dotazník"));
    other.close();
    // A child widget is no window.
    QWidget child(&window);
    // The child is declared after its parent and so destroyed before it. In the opposite order the
    // parent would delete an object that lives on the stack.
    QVERIFY(QAccessible::queryAccessibleInterface(&child)->role() != QAccessible::Window);
}

void TestKeyboardAccess::ratingSliderReadsAsRating()
{
    TrackBar track;
    track.setRange(10, 50);
    // The slider holds whole tenths: with divisor 10 the range 10..50 stands for 1.0..5.0, and the
    // value 35 reads as 3.5.
    track.setValueDivisor(10);
    track.setValue(35);
    track.setAccessibleName(QStringLiteral("Hodnocení vzorku 3"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&track);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Slider);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Hodnocení vzorku 3"));
    // The spoken text has a decimal comma, while the value interface below gives the plain number
    // 3.5.
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("3,5"));
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toDouble(), 3.5);
    QCOMPARE(value->minimumValue().toDouble(), 1.0);
    QCOMPARE(value->maximumValue().toDouble(), 5.0);
    // One slider unit is the smallest step, 1 / 10 = 0.1 on the rating scale.
    QCOMPARE(value->minimumStepSize().toDouble(), 0.1);
    // Setting a value goes the other way through the divisor: 4.2 * 10 = 42 on the slider.
    value->setCurrentValue(4.2);
    QCOMPARE(track.value(), 42);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("4,2"));

    // Without a divisor the value reads as it is.
    TrackBar plain;
    plain.setRange(0, 10);
    plain.setValue(7);
    QCOMPARE(QAccessible::queryAccessibleInterface(&plain)->text(QAccessible::Value), QStringLiteral("7"));
}

void TestKeyboardAccess::messageBoxFitsItsTitle()
{
    QtMessageService messages;
    int width = 0;
    QString title;
    // inform() does not return until the box is closed, so the check is queued beforehand and runs
    // in the box's event loop. The title and width are copied out there, and accept() then closes
    // the box and lets inform() return.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        width = box->width();
        box->accept();
    });
    messages.inform(QStringLiteral("Hotovo."));
    QCOMPARE(title, QStringLiteral("Testování"));
    QVERIFY2(width >= minimumMessageBoxWidth(title), qPrintable(QString::number(width)));
    // The minimum itself must exceed the title's text width by more than 100 pixels. Without this
    // a minimum of zero would satisfy the check above for a box of any width.
    QVERIFY(minimumMessageBoxWidth(title) > QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);
}

QTEST_MAIN(TestKeyboardAccess)
#include "test_keyboardaccess.moc"
