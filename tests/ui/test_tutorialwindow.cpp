// The tutorial window: start state, the walk-through on a fake clock (changes, recordings,
// pauses), Esc and the close box stopping it for good, the practice pages and the indicators.

#include "appfixture.h"
#include "fakesteptimer.h"
#include "platform/widgets/trackbar.h"
#include "support/control.h"
#include "ui/tutorialwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Milliseconds from the start of one step to the start of the next, the last entry running to the
// end of the walk-through. They add up to 85000, which walkthroughEndsInPracticeLayout writes out
// as a number, and the first entry reappears as 3500 in reopenAfterStopInStep6, so a change here
// has to be carried over to both.
const int kPauses[12] = { 3500, 5500, 6500, 5500, 5500, 8500, 10500, 11500, 8500, 8500, 5500, 5500 };

// Steps count from 1, and step 1 starts at 0, the moment of the click on Button8. The result adds
// up the pauses of the steps before: stepStart(3) is 3500 + 5500 = 9000. It fits a fake clock
// still at 0 when the walk-through begins; later runs need relative advances.
qint64 stepStart(int step)
{
    qint64 t = 0;
    for (int i = 0; i < step - 1; ++i)
        t += kPauses[i];
    return t;
}

// "10" for 10 points regular, "15b" for 15 points bold; any other style shows as well.
QString fontText(const QWidget *w)
{
    // pointSize() is -1 for a font sized in pixels, so the two start buttons, whose size
    // startState checks in pixels, read "-1" here whatever their pixel size.
    const QFont f = w->font();
    QString text = QString::number(f.pointSize());
    if (f.bold())
        text += 'b';
    if (f.italic())
        text += 'i';
    if (f.underline())
        text += 'u';
    if (f.strikeOut())
        text += 's';
    return text;
}

// The full path as the sound fixture records it. The name is a step number, "r" or "v1" to "v5"
// for the play buttons, or "ticho", which is played when a running walk-through is stopped.
QString sound(const TempWorkspace &ws, const QString &name)
{
    return ws.path(QStringLiteral("zvuk_napoveda/%1.wav").arg(name));
}

// Everything a step could change, and which controls show, one line per control.
QStringList snapshot(const TutorialWindow &f)
{
    QStringList lines;
    // Direct children only, so the inner widgets of a composite control don't add lines of their
    // own.
    const QList<QWidget *> all = f.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *w : all) {
        // isVisibleTo asks whether the control would show if the window did. With isVisible
        // everything would read as hidden once the window is closed, and the snapshots
        // stopDuringStep3 takes after closing would say nothing.
        const bool shown = w->isVisibleTo(&f);
        QString line = w->objectName() + (shown ? " shown" : " hidden");
        // A hidden label's text is never seen (the page label keeps its last page).
        if (!shown && qobject_cast<const QLabel *>(w)) {
            // The font still counts for a hidden label; only the text is left out.
            lines << line + ' ' + fontText(w);
            continue;
        }
        // A control of none of these four kinds adds just its name and whether it shows.
        if (auto *b = qobject_cast<const QPushButton *>(w))
            line += " '" + b->text() + "' " + fontText(b);
        else if (auto *e = qobject_cast<const QLineEdit *>(w))
            line += " '" + e->text() + "' " + fontText(e);
        else if (auto *t = qobject_cast<const TrackBar *>(w))
            line += QStringLiteral(" %1 sel %2..%3").arg(t->value()).arg(t->selStart()).arg(t->selEnd());
        else if (auto *l = qobject_cast<const QLabel *>(w))
            line += " '" + l->text() + "' " + fontText(l);
        lines << line;
    }
    // Sorted, so two snapshots compare equal whatever order the window holds its children in.
    lines.sort();
    return lines;
}

// The window comes in as const but the control goes out as non-const, so tests can move sliders
// and click buttons through it.
template <typename T> T *child(const TutorialWindow &f, const QString &name)
{
    return control<T>(f, name);
}

// Both ends are included: ("Button", 2, 6) gives the five names Button2 to Button6.
QStringList controlNames(const char *prefix, int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
    return list;
}

// The window as a fresh opening must leave it, wherever it was before.
void verifyStartState(const TutorialWindow &f)
{
    // A failing QVERIFY or QCOMPARE returns from this helper only. The test is marked as failed,
    // but the calling function runs on, so later failures in the same test may just follow from
    // the first one.
    QVERIFY(f.isVisible());
    QVERIFY(f.isModal());
    QVERIFY(!f.walkthrough().isRunning());
    QVERIFY(child<QWidget>(f, "Button8")->isVisible());
    QVERIFY(child<QWidget>(f, "Button9")->isVisible());
    for (const QString &name : controlNames("Button", 1, 7) + controlNames("Edit", 1, 5) + controlNames("Label", 1, 4)
            + controlNames("TrackBar", 1, 5) + controlNames("Image", 1, 5))
        QVERIFY2(!child<QWidget>(f, name)->isVisible(), qPrintable(name + " is visible"));
    // Button8 and Button9 are not in this list, because their captions are sized in pixels and
    // have no point size to compare.
    for (const QString &name : controlNames("Button", 1, 7) + controlNames("Edit", 1, 5) + QStringList { "Label4" })
        QCOMPARE(fontText(child<QWidget>(f, name)), QStringLiteral("10"));
    // Sliders hold tenths: 10 is the bottom of the scale and reads "1,0" in the edit. A selection
    // end of 0 lies below that bottom value, so nothing is marked.
    for (const QString &name : controlNames("TrackBar", 1, 5)) {
        QCOMPARE(child<TrackBar>(f, name)->value(), 10);
        QCOMPARE(child<TrackBar>(f, name)->selEnd(), 0);
    }
    for (const QString &name : controlNames("Edit", 1, 5))
        QCOMPARE(child<QLineEdit>(f, name)->text(), QStringLiteral("1,0"));
    // Both page 2 and step 9 change this caption, so a fresh opening has to put it back.
    QCOMPARE(child<QPushButton>(f, "Button7")->text(), QStringLiteral("Další test"));
}

// The layout shared by the walk-through and the practice pages. Image1 to Image5 are not checked,
// since which of them show depends on the play buttons clicked. As in verifyStartState, a failure
// returns from the helper, not from the test.
void verifyPracticeLayout(const TutorialWindow &f)
{
    QVERIFY(!child<QWidget>(f, "Button8")->isVisible());
    QVERIFY(!child<QWidget>(f, "Button9")->isVisible());
    for (const QString &name : controlNames("Button", 1, 7) + controlNames("Edit", 1, 5) + controlNames("Label", 1, 4)
            + controlNames("TrackBar", 1, 5))
        QVERIFY2(child<QWidget>(f, name)->isVisible(), qPrintable(name + " is hidden"));
}

// The program on a temporary workspace with the tutorial opened from the main window, its
// walk-through on a fake clock.
struct Tutorial
{
    AppFixture app;
    // Declared after app, so it is destroyed before the window that app holds; the destructor
    // below relies on this being known.
    FakeStepTimer timer;
    // Not owned: the window belongs to app.forms, and the same object serves all openings, so
    // pointers to its controls stay good after closing and reopening.
    TutorialWindow *form = nullptr;

    // The fake clock is set before the window opens, so a walk-through started later can't run on
    // real time. The start screen is left open; nothing runs until Button8 or Button9 is clicked.
    Tutorial()
    {
        app.start();
        form = app.forms->tutorialWindow.get();
        form->setStepTimer(&timer);
        openFromMainWindow();
    }
    // The window outlives timer, so it has to let go of the fake clock first, or it would be left
    // pointing at a destroyed object.
    ~Tutorial() { form->setStepTimer(nullptr); }
    // Takes the user's way in, through the main window, and can be called again after the window
    // has closed.
    void openFromMainWindow() { control<QPushButton>(app.forms->mainWindow, "Button3")->click(); }
    QPushButton *button(const QString &name) const { return child<QPushButton>(*form, name); }
    void click(const QString &name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
};

} // namespace

class TestTutorialWindow : public QObject
{
    Q_OBJECT
private slots:
    void startState();
    void walkthroughSteps_data();
    void walkthroughSteps();
    void walkthroughEndsInPracticeLayout();
    void lastStepTellsOfTheAids_data();
    void lastStepTellsOfTheAids();
    void stopDuringStep3_data();
    void stopDuringStep3();
    void reopenAfterStopInStep6();
    void ownTimerDrivesWalkthrough();
    void practicePages();
    void wheelOnlyOnFocusedSlider();
    void playButtons_data();
    void playButtons();
    void indicatorsShareOneTick();
    void selectionRangeDrawn();
    void selectionRangeFollowsTheScale();
};

void TestTutorialWindow::startState()
{
    Tutorial t;
    verifyStartState(*t.form);
    QCOMPARE(t.form->windowTitle(), QStringLiteral("Nápověda"));
    QCOMPARE(t.form->size(), QSize(689, 512));
    QCOMPARE(t.button("Button8")->text(), QStringLiteral("Spustit návod"));
    QCOMPARE(t.button("Button8")->geometry(), QRect(256, 160, 176, 73));
    // 20 px, or a little less where the caption would not fit the button otherwise.
    QVERIFY(t.button("Button8")->font().pixelSize() <= 20 && t.button("Button8")->font().pixelSize() >= 16);
    // The width the caption asks for must fit the fixed 176 px of the button; this is what allows
    // the font to shrink below 20 px.
    QVERIFY(t.button("Button8")->sizeHint().width() <= 176);
    QCOMPARE(t.button("Button9")->text(), QStringLiteral("Zkoušení ovládání"));
    QCOMPARE(t.button("Button9")->geometry(), QRect(256, 264, 176, 73));
    // 20 px, or a little less where the caption would not fit the button otherwise.
    QVERIFY(t.button("Button9")->font().pixelSize() <= 20 && t.button("Button9")->font().pixelSize() >= 16);
    QVERIFY(t.button("Button9")->sizeHint().width() <= 176);
    QCOMPARE(t.button("Button7")->geometry(), QRect(272, 456, 144, 41));
    QCOMPARE(child<QLabel>(*t.form, "Label4")->pos(), QPoint(638, 482));
    // Opening the window must not play anything by itself.
    QVERIFY(t.app.sound.played.isEmpty());
}

void TestTutorialWindow::walkthroughSteps_data()
{
    // The state of the screen right after step n has made its changes and started its
    // recording. Fonts: Button1, Button2…6, Edit1…5, Label4, Button7.
    QTest::addColumn<int>("step");
    // Five entries, one per control group in the order given above. A group's shared font stands
    // for all its members, and walkthroughSteps checks separately that the members agree.
    QTest::addColumn<QStringList>("fonts");
    QTest::addColumn<QString>("caption"); // Button7
    // 50 marks the scale up to its top, 0 marks nothing.
    QTest::addColumn<int>("selEnd");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("values");
    // In tenths, matching the texts below: 10 goes with "1,0" and 50 with "5,0".
    const QList<int> bottom { 10, 10, 10, 10, 10 };
    const QList<int> spread { 10, 20, 30, 40, 50 };
    const QStringList bottomValues { "1,0", "1,0", "1,0", "1,0", "1,0" };
    const QStringList spreadValues { "1,0", "2,0", "3,0", "4,0", "5,0" };
    const QString next = QStringLiteral("Další test");
    auto row = [&](int step, const QStringList &fonts, const QString &caption, int selEnd, const QList<int> &positions,
                   const QStringList &values) {
        QTest::addRow("step %d", step) << step << fonts << caption << selEnd << positions << values;
    };
    // Rows hold the full state, not the change from the row before. Step 3, for example, expects
    // Button1 back at "10" while Button2 to Button6 turn "15b", so a step that forgets to undo the
    // previous one fails.
    row(1, { "10", "10", "10", "10", "10" }, next, 0, bottom, bottomValues);
    row(2, { "15b", "10", "10", "10", "10" }, next, 0, bottom, bottomValues);
    row(3, { "10", "15b", "10", "10", "10" }, next, 0, bottom, bottomValues);
    row(4, { "10", "10", "10", "10", "10" }, next, 0, bottom, bottomValues);
    // Steps 5 and 6 are the only ones with spread sliders and a marked scale; step 7 has to undo
    // both.
    row(5, { "10", "10", "10", "10", "10" }, next, 50, spread, spreadValues);
    row(6, { "10", "10", "12b", "10", "10" }, next, 50, spread, spreadValues);
    row(7, { "10", "10", "10", "15b", "10" }, next, 0, bottom, bottomValues);
    row(8, { "10", "10", "10", "10", "15b" }, next, 0, bottom, bottomValues);
    // Step 9 shows the caption the button has on page 2, although the page label still says 1/2;
    // step 10 takes it back.
    row(9, { "10", "10", "10", "10", "12b" }, QStringLiteral("Uložit a ukončit"), 0, bottom, bottomValues);
    row(10, { "10", "10", "10", "10", "10" }, next, 0, bottom, bottomValues);
    row(11, { "10", "10", "10", "10", "10" }, next, 0, bottom, bottomValues);
    row(12, { "10", "10", "10", "10", "10" }, next, 0, bottom, bottomValues);
}

// Every row starts a new walk-through and plays it from the beginning, so the state checked at
// step n includes whatever the earlier steps left behind.
void TestTutorialWindow::walkthroughSteps()
{
    QFETCH(int, step);
    QFETCH(QStringList, fonts);
    QFETCH(QString, caption);
    QFETCH(int, selEnd);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, values);

    Tutorial t;
    // The click itself performs step 1, at time 0 of the fake clock.
    t.click("Button8");
    verifyPracticeLayout(*t.form);
    QCOMPARE(child<QLabel>(*t.form, "Label4")->text(), QStringLiteral("1/2"));

    QStringList recordings;
    // The recordings of the steps already passed: for step 4 these are 1, 2 and 3.
    for (int n = 1; n < step; ++n)
        recordings << sound(t.app.ws, QString::number(n));
    // A millisecond before the step is due, the screen still shows the step before.
    if (step > 1) {
        // Together with the check after the next advance this pins the moment exactly. For step 3
        // the clock stops at 8999, where step 2 must still be current, and then at 9000.
        t.timer.advanceTo(stepStart(step) - 1);
        QCOMPARE(t.app.sound.played, recordings);
        QCOMPARE(t.form->walkthrough().currentStep(), step - 1);
    }
    // For step 1 this is time 0, so the clock doesn't move and the state right after the click is
    // checked.
    t.timer.advanceTo(stepStart(step));
    recordings << sound(t.app.ws, QString::number(step));
    QCOMPARE(t.app.sound.played, recordings);
    QCOMPARE(t.form->walkthrough().currentStep(), step);

    QStringList actualFonts;
    actualFonts << fontText(t.button("Button1"));
    // The members must match the first of their group, so that one entry in the fonts column can
    // speak for all five.
    for (const QString &name : controlNames("Button", 2, 6))
        QCOMPARE(fontText(t.button(name)), fontText(t.button("Button2")));
    actualFonts << fontText(t.button("Button2"));
    for (const QString &name : controlNames("Edit", 1, 5))
        QCOMPARE(fontText(child<QWidget>(*t.form, name)), fontText(child<QWidget>(*t.form, "Edit1")));
    actualFonts << fontText(child<QWidget>(*t.form, "Edit1")) << fontText(child<QWidget>(*t.form, "Label4"))
                << fontText(t.button("Button7"));
    QCOMPARE(actualFonts, fonts);
    QCOMPARE(t.button("Button7")->text(), caption);

    QList<int> actualPositions;
    QStringList actualValues;
    for (int k = 1; k <= 5; ++k) {
        auto *track = child<TrackBar>(*t.form, QStringLiteral("TrackBar%1").arg(k));
        QCOMPARE(track->selEnd(), selEnd);
        actualPositions << track->value();
        actualValues << child<QLineEdit>(*t.form, QStringLiteral("Edit%1").arg(k))->text();
    }
    QCOMPARE(actualPositions, positions);
    QCOMPARE(actualValues, values);
    // Steps change fonts, values and captions but must neither hide controls nor turn the page.
    verifyPracticeLayout(*t.form);
    QCOMPARE(child<QLabel>(*t.form, "Label4")->text(), QStringLiteral("1/2"));
}

void TestTutorialWindow::walkthroughEndsInPracticeLayout()
{
    Tutorial t;
    t.click("Button8");
    // 85000 is the sum of kPauses. Step 12 is due at 79500 and its pause of 5500 still belongs to
    // the walk-through, so it must be running one millisecond before the end.
    t.timer.advanceTo(85000 - 1);
    QVERIFY(t.form->walkthrough().isRunning());
    t.timer.advance(1);
    QVERIFY(!t.form->walkthrough().isRunning());
    // Nothing may stay scheduled on the clock once the walk-through has ended.
    QVERIFY(!t.timer.pending());
    // One recording per step. Running out by itself adds no "ticho", unlike the stops in
    // stopDuringStep3.
    QCOMPARE(t.app.sound.played.size(), 12);
    QVERIFY(t.form->isVisible());
    verifyPracticeLayout(*t.form);
    QCOMPARE(child<QLabel>(*t.form, "Label4")->text(), QStringLiteral("1/2"));
    QCOMPARE(t.button("Button7")->text(), QStringLiteral("Další test"));

    // The listener goes on as in practice mode.
    t.click("Button7");
    QCOMPARE(child<QLabel>(*t.form, "Label4")->text(), QStringLiteral("2/2"));
    // The second confirmation leaves page 2, which shows the closing message and closes the
    // window.
    t.click("Button7");
    QVERIFY(!t.form->isVisible());
    QCOMPARE(t.app.messages.informed.size(), 1);
}

void TestTutorialWindow::lastStepTellsOfTheAids_data()
{
    QTest::addColumn<QString>("settings"); // studie/pomucky_poslechu.txt, "" for none
    QTest::addColumn<bool>("with13");      // zvuk_napoveda/13.wav in the workspace
    QTest::addColumn<QString>("last");     // the last step's recording
    QTest::addColumn<int>("lastPause");
    QTest::newRow("no settings") << "" << true << "12" << 5500;
    QTest::newRow("aids off") << "pomucky_poslechu;ne\r\npovinny_poslech;ano\r\n" << true << "12" << 5500;
    QTest::newRow("aids on") << "pomucky_poslechu;ano\r\npovinny_poslech;ne\r\n" << true << "13" << 16000;
    QTest::newRow("aids on, no 13.wav") << "pomucky_poslechu;ano\r\npovinny_poslech;ne\r\n" << false << "12" << 16000;
    QTest::newRow("unreadable settings") << "pomucky_poslechu;snad\r\n" << true << "12" << 5500;
}

// The walk-through opened from the main window follows the study's "Pomůcky poslechu" as it
// stands at that moment.
void TestTutorialWindow::lastStepTellsOfTheAids()
{
    QFETCH(QString, settings);
    QFETCH(bool, with13);
    QFETCH(QString, last);
    QFETCH(int, lastPause);
    Tutorial t;
    t.form->close();
    if (!settings.isEmpty())
        t.app.ws.write(QStringLiteral("studie/pomucky_poslechu.txt"), settings.toUtf8());
    if (with13)
        t.app.ws.write(QStringLiteral("zvuk_napoveda/13.wav"), QByteArray("RIFF"));
    t.openFromMainWindow();
    QCOMPARE(t.app.messages.errors.size(), QTest::currentDataTag() == QByteArray("unreadable settings") ? 1 : 0);
    t.click("Button8");
    t.timer.advanceTo(stepStart(12));
    QCOMPARE(t.app.sound.played.size(), 12);
    QCOMPARE(t.app.sound.played.last(), sound(t.app.ws, last));
    QCOMPARE(t.app.sound.played.mid(0, 11).last(), sound(t.app.ws, "11"));
    t.timer.advance(lastPause - 1);
    QVERIFY(t.form->walkthrough().isRunning());
    t.timer.advance(1);
    QVERIFY(!t.form->walkthrough().isRunning());
}

void TestTutorialWindow::stopDuringStep3_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("focus"); // the control holding the focus when Esc comes
    // Only the "esc" rows use this column; the others leave it empty.
    QTest::newRow("Esc, focus on a sample button") << "esc"
                                                   << "Button3";
    QTest::newRow("Esc, focus on a slider") << "esc"
                                            << "TrackBar2";
    QTest::newRow("Esc, focus on the confirm button") << "esc"
                                                      << "Button7";
    QTest::newRow("Esc to the window itself") << "window"
                                              << "";
    QTest::newRow("close box") << "close"
                               << "";
    QTest::newRow("clicked through to the end message") << "confirm"
                                                        << "";
}

// Stops the walk-through in the middle of a step in several ways and then lets far more time pass
// than it had left. Whatever the way, the result must be the same: window closed, one "ticho", and
// no later change or sound.
void TestTutorialWindow::stopDuringStep3()
{
    QFETCH(QString, how);
    QFETCH(QString, focus);
    Tutorial t;
    // Focus can only be placed and read reliably once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(t.form));
    t.click("Button8");
    // 9000 + 1200 = 10200, well inside step 3, as step 4 is due only at 15500.
    t.timer.advanceTo(stepStart(3) + 1200);
    QCOMPARE(t.form->walkthrough().currentStep(), 3);
    QCOMPARE(t.app.sound.played.last(), sound(t.app.ws, "3"));

    if (how == "esc") {
        QWidget *target = child<QWidget>(*t.form, focus);
        target->setFocus();
        // Makes sure the control really took the focus, so the row tests what its name says.
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Escape);
    } else if (how == "window") {
        // Delivered to the window as a plain key event, as when no control has the focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(t.form, &press);
    } else if (how == "close") {
        QVERIFY(t.form->close());
    } else {
        // The first click goes to page 2, the second ends the practice with the message.
        t.click("Button7");
        t.click("Button7");
        QCOMPARE(t.app.messages.informed.size(), 1);
    }

    QVERIFY(!t.form->isVisible());
    QVERIFY(!t.form->walkthrough().isRunning());
    // "ticho" must be the last sound and must come once only, even where stopping takes two clicks
    // or passes through more than one closing path.
    QCOMPARE(t.app.sound.played.last(), sound(t.app.ws, "ticho"));
    QCOMPARE(t.app.sound.played.count(sound(t.app.ws, "ticho")), 1);
    // Both records are taken after the stop, so the comparison below catches anything a leftover
    // step would still do.
    const QStringList played = t.app.sound.played;
    const QStringList atStop = snapshot(*t.form);
    // Step 3's own change stays as it was when the walk-through ended.
    QCOMPARE(fontText(t.button("Button2")), QStringLiteral("15b"));

    // Longer than the whole walk-through of 85000, so all the remaining steps would have come due.
    t.timer.advance(200000);
    QCOMPARE(snapshot(*t.form), atStop);
    QCOMPARE(t.app.sound.played, played);
    QVERIFY(!t.form->isVisible());
}

// Step 6 leaves much to clean up: enlarged edits, spread sliders and a marked scale. Reopening
// must bring back the very state of the first opening, and the abandoned walk-through must not
// wake up in it.
void TestTutorialWindow::reopenAfterStopInStep6()
{
    Tutorial t;
    QVERIFY(QTest::qWaitForWindowActive(t.form));
    // Taken before the first click, as the pattern for the reopened window.
    const QStringList fresh = snapshot(*t.form);
    t.click("Button8");
    // 26500 + 3000 = 29500, before step 7 at 35000.
    t.timer.advanceTo(stepStart(6) + 3000);
    QCOMPARE(fontText(child<QWidget>(*t.form, "Edit3")), QStringLiteral("12b"));
    QCOMPARE(child<TrackBar>(*t.form, "TrackBar5")->value(), 50);
    t.click("Button2"); // an indicator still showing when the window closes
    QTest::keyClick(t.form, Qt::Key_Escape);
    QVERIFY(!t.form->isVisible());

    t.openFromMainWindow();
    verifyStartState(*t.form);
    QCOMPARE(snapshot(*t.form), fresh);
    // Counted after reopening, because the steps, Button2 and the stop have already added
    // recordings; only the growth from here on matters.
    const int playedAtOpen = t.app.sound.played.size();
    t.timer.advance(200000);
    QCOMPARE(snapshot(*t.form), fresh);
    QCOMPARE(t.app.sound.played.size(), playedAtOpen);

    // A new walk-through starts from its first step.
    t.click("Button8");
    QCOMPARE(t.form->walkthrough().currentStep(), 1);
    QCOMPARE(t.app.sound.played.last(), sound(t.app.ws, "1"));
    // A relative advance: the clock already stands far beyond 0, so stepStart no longer gives the
    // times of this second walk-through.
    t.timer.advance(3500);
    QCOMPARE(fontText(t.button("Button1")), QStringLiteral("15b"));
}

void TestTutorialWindow::ownTimerDrivesWalkthrough()
{
    // Without a test clock the window's own timer moves the walk-through on (3,5 s to step 2).
    Tutorial t;
    // Removing the fake clock makes the window fall back on its own timer.
    t.form->setStepTimer(nullptr);
    t.click("Button8");
    QCOMPARE(t.app.sound.played, QStringList { sound(t.app.ws, "1") });
    // The limit of 8000 leaves room for a slow machine over the 3500 needed, yet stays below 9000,
    // when step 3 would take over.
    QTRY_COMPARE_WITH_TIMEOUT(t.form->walkthrough().currentStep(), 2, 8000);
    QCOMPARE(t.app.sound.played, QStringList({ sound(t.app.ws, "1"), sound(t.app.ws, "2") }));
    QCOMPARE(fontText(t.button("Button1")), QStringLiteral("15b"));
    QTest::keyClick(t.form, Qt::Key_Escape);
    QVERIFY(!t.form->walkthrough().isRunning());
}

// Goes through practice mode from page 1 to the closing message and back to a fresh opening.
// Unlike the walk-through it plays nothing by itself, and since none was running, closing adds no
// "ticho" either.
void TestTutorialWindow::practicePages()
{
    Tutorial t;
    t.click("Button9");
    verifyPracticeLayout(*t.form);
    auto *label4 = child<QLabel>(*t.form, "Label4");
    QCOMPARE(label4->text(), QStringLiteral("1/2"));
    QVERIFY(t.app.sound.played.isEmpty());
    QVERIFY(!t.form->walkthrough().isRunning());

    // Includes both ends of the scale, 50 and 10. 35 must read "3,5" and 11 must read "1,1".
    const int moved[5] = { 35, 50, 11, 10, 24 };
    for (int k = 1; k <= 5; ++k)
        child<TrackBar>(*t.form, QStringLiteral("TrackBar%1").arg(k))->setValue(moved[k - 1]);
    QCOMPARE(child<QLineEdit>(*t.form, "Edit1")->text(), QStringLiteral("3,5"));
    QCOMPARE(child<QLineEdit>(*t.form, "Edit3")->text(), QStringLiteral("1,1"));

    t.click("Button7");
    QCOMPARE(label4->text(), QStringLiteral("2/2"));
    QCOMPARE(t.button("Button7")->text(), QStringLiteral("Uložit a ukončit"));
    // Turning the page resets the sliders, and the edits follow them.
    for (int k = 1; k <= 5; ++k) {
        QCOMPARE(child<TrackBar>(*t.form, QStringLiteral("TrackBar%1").arg(k))->value(), 10);
        QCOMPARE(child<QLineEdit>(*t.form, QStringLiteral("Edit%1").arg(k))->text(), QStringLiteral("1,0"));
    }
    QVERIFY(t.form->isVisible());
    // Turning to page 2 is silent; only leaving it brings up a message.
    QVERIFY(t.app.messages.all.isEmpty());

    t.click("Button7");
    QCOMPARE(t.app.messages.informed,
        QStringList { QStringLiteral("Testování bylo úspěšně ukončeno.\r\n\r\nNápověda se nyní ukončí.") });
    QVERIFY(t.app.messages.errors.isEmpty());
    QVERIFY(!t.form->isVisible());
    QVERIFY(t.app.sound.played.isEmpty());

    // The next opening is the start screen again, ready for page 1.
    t.openFromMainWindow();
    verifyStartState(*t.form);
    t.click("Button9");
    // Page 2 was showing when the window closed, so the page count has to start over.
    QCOMPARE(label4->text(), QStringLiteral("1/2"));
    QCOMPARE(t.button("Button7")->text(), QStringLiteral("Další test"));
}

// The wheel must not change a rating by accident: a slider without the focus ignores it, while the
// one clicked follows it and takes its edit along.
void TestTutorialWindow::wheelOnlyOnFocusedSlider()
{
    Tutorial t;
    QVERIFY(QTest::qWaitForWindowActive(t.form));
    t.click("Button9");
    // Puts the focus on a button, so none of the sliders has it during the loop.
    t.button("Button2")->setFocus();
    // One notch is an angle delta of 120. The event is sent straight to the widget, as if the
    // pointer were over its centre.
    auto notch = [](QWidget *widget) {
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    };
    for (int k = 1; k <= 5; ++k) {
        auto *slider = child<TrackBar>(*t.form, QStringLiteral("TrackBar%1").arg(k));
        // 30 is midway between 10 and 50, so a notch in either direction would show as a change.
        slider->setValue(30);
        notch(slider);
        QCOMPARE(slider->value(), 30);
    }
    auto *focused = child<TrackBar>(*t.form, "TrackBar2");
    QTest::mouseClick(focused, Qt::LeftButton, {}, focused->rect().center());
    QVERIFY(focused->hasFocus());
    // Read after the click, because clicking the slider may itself have moved it.
    const int before = focused->value();
    notch(focused);
    QVERIFY(focused->value() != before);
    // Rebuilds the text from tenths: 32 gives 32 / 10 = 3 and 32 % 10 = 2, so "3,2".
    QCOMPARE(child<QLineEdit>(*t.form, "Edit2")->text(), QStringLiteral("%1,%2").arg(focused->value() / 10).arg(focused->value() % 10));
}

void TestTutorialWindow::playButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("recording");
    QTest::addColumn<QString>("image");
    // The reference has no indicator of its own and uses Image3, the same as sample 3.
    QTest::newRow("Reference") << "Button1"
                               << "r"
                               << "Image3";
    QTest::newRow("Vzorek 1") << "Button2"
                              << "v1"
                              << "Image1";
    QTest::newRow("Vzorek 2") << "Button3"
                              << "v2"
                              << "Image2";
    QTest::newRow("Vzorek 3") << "Button4"
                              << "v3"
                              << "Image3";
    QTest::newRow("Vzorek 4") << "Button5"
                              << "v4"
                              << "Image4";
    QTest::newRow("Vzorek 5") << "Button6"
                              << "v5"
                              << "Image5";
}

void TestTutorialWindow::playButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, recording);
    QFETCH(QString, image);
    Tutorial t;
    t.click("Button9");
    t.click(button);
    QCOMPARE(t.app.sound.played, QStringList { sound(t.app.ws, recording) });
    // Exactly the expected indicator shows and the other four stay hidden.
    for (const QString &name : controlNames("Image", 1, 5))
        QCOMPARE(child<QWidget>(*t.form, name)->isVisible(), name == image);
    auto *timer = child<QTimer>(*t.form, "Timer1");
    QVERIFY(timer->isActive());
    // The indicator stays for 2,5 s, and the timer then stops by itself because it fires only
    // once.
    QCOMPARE(timer->interval(), 2500);
    QVERIFY(timer->isSingleShot());
}

// Runs on real time, as the indicators use Timer1 and not the fake clock. The bounds below leave
// slack for a busy machine but still tell a shared tick from a restarted one.
void TestTutorialWindow::indicatorsShareOneTick()
{
    Tutorial t;
    t.click("Button9");
    auto *timer = child<QTimer>(*t.form, "Timer1");
    QLabel *image1 = child<QLabel>(*t.form, "Image1");
    QLabel *image2 = child<QLabel>(*t.form, "Image2");
    // Started before the first click, so the elapsed time is never less than the age of the
    // indicator.
    QElapsedTimer clock;
    clock.start();
    t.click("Button2");
    // Long enough apart to tell a timer still running from the first click from one started by the
    // second.
    QTest::qWait(600);
    t.click("Button3");
    QVERIFY(image1->isVisible());
    QVERIFY(image2->isVisible());
    // The second click did not start the interval again.
    QVERIFY2(timer->remainingTime() <= 2500 - 400, qPrintable(QString::number(timer->remainingTime())));
    QCOMPARE(t.app.sound.played, QStringList({ sound(t.app.ws, "v1"), sound(t.app.ws, "v2") }));

    // Until the tick both show; the tick hides both together and the timer stays off.
    while (image1->isVisible() && clock.elapsed() < 10000) {
        // Events are handled only inside qWait, so no tick can come between the loop's test of
        // Image1 and this one of Image2. Hiding them in two separate ticks would fail here.
        QVERIFY(image2->isVisible());
        QTest::qWait(5);
    }
    QVERIFY(!image1->isVisible());
    QVERIFY(!image2->isVisible());
    QVERIFY(!timer->isActive());
    // The limit is 3000. Had the second click started the interval again, the tick could come no
    // earlier than about 600 + 2500 = 3100.
    QVERIFY2(clock.elapsed() < 2500 + 600 - 100, "the tick came from the first click");
}

void TestTutorialWindow::selectionRangeDrawn()
{
    // The whole scale is marked on the sliders in steps 5 and 6 and gone from step 7 on: look
    // for the highlight colour along the groove.
    Tutorial t;
    t.click("Button8");
    QVERIFY(QTest::qWaitForWindowExposed(t.form));
    // Pictures are written only if this variable names a folder; the checks run either way.
    const QString shots = qEnvironmentVariable("TUTORIAL_SCREENSHOTS");
    auto marked = [&](const char *name) {
        auto *track = child<TrackBar>(*t.form, QLatin1String(name));
        // Without an alpha channel all pixels read as opaque, so they can be compared exactly with
        // the highlight colour.
        const QImage image = track->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor highlight = track->palette().color(QPalette::Highlight);
        // Rows whose pixels include the highlight colour: the marked length of the groove.
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == highlight) {
                    ++rows;
                    // One matching pixel is enough for a row, so the count measures length along
                    // the groove and not the width of the mark.
                    break;
                }
            }
        }
        return rows;
    };
    auto save = [&](const QString &name) {
        if (shots.isEmpty())
            return;
        t.form->grab().save(QDir(shots).filePath(name + ".png"));
        // The first two sliders enlarged, to judge the marks pixel by pixel.
        const QPixmap tracks = t.form->grab(QRect(40, 150, 190, 250));
        tracks.scaled(tracks.size() * 3).save(QDir(shots).filePath(name + "-sliders.png"));
    };
    save("start-walkthrough");
    // In ascending order, since the same walk-through is moved on from one step to the next; step
    // 4 is passed on the way to 5.
    for (int step : { 2, 3, 5, 6, 7, 8, 9 }) {
        t.timer.advanceTo(stepStart(step));
        save(QStringLiteral("step%1").arg(step));
        for (const char *name : { "TrackBar1", "TrackBar3", "TrackBar5" }) {
            const int rows = marked(name);
            // Unmarked steps demand 0 rows, not just few, so any highlight colour in the slider's
            // own drawing would fail the test too.
            if (step == 5 || step == 6)
                QVERIFY2(rows >= 150, qPrintable(QStringLiteral("step %1 %2: %3 rows").arg(step).arg(name).arg(rows)));
            else
                QVERIFY2(rows == 0, qPrintable(QStringLiteral("step %1 %2: %3 rows").arg(step).arg(name).arg(rows)));
        }
    }
    if (!shots.isEmpty()) {
        t.openFromMainWindow();
        save("start");
    }
}

void TestTutorialWindow::selectionRangeFollowsTheScale()
{
    // A part of the scale is marked where its values are: 1,0 … 3,0 in the lower half, from the
    // bottom position upwards (10 is at the bottom). Compared against the same slider unmarked,
    // so the slider's own drawing does not count.
    TrackBar track;
    track.setRange(10, 50);
    // Set before the unmarked picture is taken, so the handle stands in the same place in both and
    // drops out of the comparison.
    track.setValue(30);
    track.resize(25, 228);
    const QColor highlight = track.palette().color(QPalette::Highlight);
    const QImage plain = track.grab().toImage().convertToFormat(QImage::Format_RGB32);
    track.setSelStart(10);
    track.setSelEnd(30);
    const QImage marked = track.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Starts with the limits crossed over. If no marked pixel is found, bottom stays at -1 and the
    // first check below reports it.
    int top = marked.height(), bottom = -1;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            // Counts only pixels that became highlighted through the selection.
            if (marked.pixelColor(x, y) == highlight && plain.pixelColor(x, y) != highlight) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    const QString where = QStringLiteral("marked rows %1..%2 of %3").arg(top).arg(bottom).arg(marked.height());
    QVERIFY2(bottom >= 0, qPrintable(where));
    // 30 is the middle of 10 to 50, so the mark must end near half height: for 228 rows, between
    // rows 91 and 136. The margin allows for the ends of the groove and the size of the handle.
    QVERIFY2(top >= marked.height() * 2 / 5 && top <= marked.height() * 3 / 5, qPrintable(where));
    // Value 10 is at the bottom, so the mark must reach the last tenth, from row 205 of 228. A
    // scale drawn upside down would fail here.
    QVERIFY2(bottom >= marked.height() * 9 / 10, qPrintable(where));
}

QTEST_MAIN(TestTutorialWindow)
#include "test_tutorialwindow.moc"
