// The listening aids on the rating screen: off, the screen is the same image and size as one that
// never had them and their keys do nothing; on, the window grows downward without moving a
// control, the strip draws the outline, segment and line, a drag asks for a segment, and the keys
// and check boxes say what the listener asked for.

#include "core/recordings/waveform.h"
#include "core/session/segment.h"
#include "fakeservices.h"
#include "support/control.h"
#include "ui/ratingkeys.h"
#include "ui/ratingscreen.h"
#include "ui/waveformstrip.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

class TestListeningAidStrip : public QObject
{
    Q_OBJECT
private slots:
    void aidsOffLookAsBefore();
    void aidsOnGrowDownward();
    void newControlsAreReachableAndNamed();
    void stripDrawsOutlineSegmentAndLine();
    void dragAsksForASegment();
    void aidKeyTargets_data();
    void aidKeyTargets();
    void keysAskOnlyWhileShown();
};

static QImage image(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The controls Tab reaches in `window`, in their order.
static QStringList tabReachable(QWidget &window)
{
    QStringList names;
    for (QWidget *w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && w->isEnabled())
            names << w->objectName();
    }
    return names;
}

void TestListeningAidStrip::aidsOffLookAsBefore()
{
    FakeMessages messages;
    RatingScreen never(messages);
    RatingScreen toggled(messages);
    toggled.showListeningAids(true);
    toggled.showListeningAids(false);
    never.showSessionStart(3);
    toggled.showSessionStart(3);
    QCOMPARE(toggled.size(), QSize(689, 507));
    QCOMPARE(never.size(), QSize(689, 507));
    // The first slider a process ever paints comes out with other tick colours, whichever
    // window it is in; a throwaway screen takes that first paint.
    RatingScreen first(messages);
    image(first);
    const QImage before = image(never);
    QCOMPARE(before.size(), QSize(689, 507));
    QCOMPARE(image(toggled), before);
    QCOMPARE(tabReachable(toggled), tabReachable(never));
    // A screen never given the aids has no widget of theirs at all.
    QCOMPARE(never.findChild<QWidget *>(QStringLiteral("PaintBox1")), nullptr);
    QCOMPARE(never.findChild<QCheckBox *>(), nullptr);
}

// On, the window is taller and everything above the aids is the image it was.
void TestListeningAidStrip::aidsOnGrowDownward()
{
    FakeMessages messages;
    RatingScreen never(messages);
    RatingScreen aided(messages);
    aided.showListeningAids(true);
    never.showSessionStart(3);
    aided.showSessionStart(3);
    QCOMPARE(aided.size(), QSize(689, 507 + RatingWindow::kAidsHeight));
    const QImage shown = image(aided);
    QCOMPARE(shown.size(), aided.size());
    QCOMPARE(shown.copy(0, 0, 689, 507), image(never));
    // Every named control of the screen stands where it stood.
    for (QWidget *widget : never.findChildren<QWidget *>()) {
        if (widget->objectName().isEmpty())
            continue;
        QWidget *same = aided.findChild<QWidget *>(widget->objectName());
        QVERIFY2(same, qPrintable(widget->objectName()));
        QCOMPARE(same->geometry(), widget->geometry());
    }
    for (const char *name : { "PaintBox1", "CheckBox1", "CheckBox2", "Label10" }) {
        const QRect geometry = control<QWidget>(aided, name)->geometry();
        QVERIFY2(geometry.top() >= 507 && QRect(QPoint(0, 0), aided.size()).contains(geometry), name);
    }
}

void TestListeningAidStrip::newControlsAreReachableAndNamed()
{
    FakeMessages messages;
    RatingScreen screen(messages);
    screen.showListeningAids(true);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto *strip = control<WaveformStrip>(screen, "PaintBox1");
    auto *loop = control<QCheckBox>(screen, "CheckBox1");
    auto *keep = control<QCheckBox>(screen, "CheckBox2");
    QCOMPARE(loop->text(), QStringLiteral("Smyčka"));
    QCOMPARE(keep->text(), QStringLiteral("Ponechat úsek"));
    QCOMPARE(strip->accessibleName(), QStringLiteral("Průběh reference"));
    QCOMPARE(strip->accessibleDescription(), QStringLiteral("Úsek není vybrán"));
    QCOMPARE(control<QLabel>(screen, "Label10")->text(), QStringLiteral("Úsek není vybrán"));
    QVERIFY(loop->accessibleDescription().contains(QStringLiteral("klávesa L")));
    // Tab reaches each of them after the screen's own controls.
    const QStringList chain = tabReachable(screen);
    QCOMPARE(chain.mid(chain.size() - 3), QStringList({ "PaintBox1", "CheckBox1", "CheckBox2" }));
}

void TestListeningAidStrip::stripDrawsOutlineSegmentAndLine()
{
    FakeMessages messages;
    RatingScreen screen(messages);
    screen.showListeningAids(true);
    auto *strip = control<WaveformStrip>(screen, "PaintBox1");
    // 4 s: silent for the first half, loud for the second.
    Waveform outline;
    outline.sampleRate = 1000;
    outline.frames = 4000;
    const int columns = RatingWindow::waveformColumns();
    for (int c = 0; c < columns; ++c) {
        const float level = c < columns / 2 ? 0.0f : 0.9f;
        outline.lows.push_back(-level);
        outline.highs.push_back(level);
    }
    ListeningSegment segment;
    segment.setRecordingLength(4000);
    segment.setSpan(1000, 2000);
    segment.setLoop(true);
    screen.showWaveform(outline);
    screen.showRecordingLength(4000);
    screen.showSegment(segment);
    screen.showPlayPosition(3000);

    const QImage picture = image(*strip);
    const int y = 10; // well above the middle line
    const QColor base = strip->palette().color(QPalette::Base);
    QCOMPARE(picture.pixelColor(strip->xOf(500), y), base);                // silence, no segment
    QCOMPARE(picture.pixelColor(strip->xOf(1500), y), QColor(255, 214, 102)); // the segment
    QCOMPARE(picture.pixelColor(strip->xOf(2600), y), QColor(40, 90, 160));   // the loud half
    QCOMPARE(picture.pixelColor(strip->xOf(3000), y), QColor(200, 30, 30));   // the play position
    QCOMPARE(picture.pixelColor(strip->xOf(500), strip->height() / 2), QColor(40, 90, 160)); // silence's line
    QCOMPARE(strip->accessibleDescription(), QStringLiteral("Úsek od 1,000 s do 2,000 s"));
    QCOMPARE(control<QLabel>(screen, "Label10")->text(), QStringLiteral("Úsek od 1,000 s do 2,000 s"));
    QVERIFY(control<QCheckBox>(screen, "CheckBox1")->isChecked());
    QVERIFY(!control<QCheckBox>(screen, "CheckBox2")->isChecked());

    // A new test's strip starts empty.
    screen.showListeningAids(true);
    QCOMPARE(strip->positionShown(), qint64(-1));
    QCOMPARE(image(*strip).pixelColor(strip->xOf(1500), y), base);
}

void TestListeningAidStrip::dragAsksForASegment()
{
    FakeMessages messages;
    RatingScreen screen(messages);
    screen.showListeningAids(true);
    auto *strip = control<WaveformStrip>(screen, "PaintBox1");
    QSignalSpy dragged(&screen, &RatingWindow::segmentDragged);
    const int y = strip->height() / 2;

    // No length yet: the strip has no scale, a drag asks for nothing.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(100, y));
    QTest::mouseMove(strip, QPoint(300, y));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(300, y));
    QCOMPARE(dragged.count(), 0);

    screen.showRecordingLength(4000);
    const int from = strip->xOf(1000);
    const int to = strip->xOf(3000);
    QCOMPARE(strip->msAt(from), qint64(1000));
    // A click without moving is no drag.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(from, y));
    QCOMPARE(dragged.count(), 0);

    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(from, y));
    QTest::mouseMove(strip, QPoint(to, y));
    QVERIFY(dragged.count() >= 1); // the segment follows the mouse
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(to, y));
    QCOMPARE(dragged.last().at(0).toLongLong(), qint64(1000));
    QCOMPARE(dragged.last().at(1).toLongLong(), qint64(3000));

    // Past the strip's edge the drag ends at the recording's end.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(to, y));
    QTest::mouseMove(strip, QPoint(strip->width() + 40, y));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(strip->width() + 40, y));
    QCOMPARE(dragged.last().at(1).toLongLong(), qint64(4000));
}

static QKeyEvent keyEvent(int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

void TestListeningAidStrip::aidKeyTargets_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("target");
    const int start = int(AidKey::SegmentStart), end = int(AidKey::SegmentEnd);
    const int clear = int(AidKey::ClearSegment), loop = int(AidKey::Loop), none = int(AidKey::None);
    const int ctrl = int(Qt::ControlModifier), alt = int(Qt::AltModifier);
    QTest::newRow("[") << int(Qt::Key_BracketLeft) << "[" << 0 << start;
    QTest::newRow("]") << int(Qt::Key_BracketRight) << "]" << 0 << end;
    QTest::newRow("backslash") << int(Qt::Key_Backslash) << "\\" << 0 << clear;
    QTest::newRow("l") << int(Qt::Key_L) << "l" << 0 << loop;
    QTest::newRow("L with Shift") << int(Qt::Key_L) << "L" << int(Qt::ShiftModifier) << loop;
    QTest::newRow("Czech ú where [ is") << int(Qt::Key_Uacute) << "ú" << 0 << start;
    QTest::newRow("Czech ) where ] is") << int(Qt::Key_ParenRight) << ")" << 0 << end;
    QTest::newRow("AltGr as Ctrl+Alt") << int(Qt::Key_BracketLeft) << "[" << (ctrl | alt) << start;
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << "\x0c" << ctrl << none;
    QTest::newRow("Alt+[") << int(Qt::Key_BracketLeft) << "[" << alt << none;
    QTest::newRow("R is the reference") << int(Qt::Key_R) << "r" << 0 << none;
    QTest::newRow("no text") << int(Qt::Key_Shift) << "" << 0 << none;
}

void TestListeningAidStrip::aidKeyTargets()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(int, target);
    QCOMPARE(int(aidKeyTarget(keyEvent(key, text, Qt::KeyboardModifiers(modifiers)))), target);
}

void TestListeningAidStrip::keysAskOnlyWhileShown()
{
    FakeMessages messages;
    RatingScreen screen(messages);
    QSignalSpy starts(&screen, &RatingWindow::segmentStartRequested);
    QSignalSpy ends(&screen, &RatingWindow::segmentEndRequested);
    QSignalSpy clears(&screen, &RatingWindow::segmentClearRequested);
    QSignalSpy loops(&screen, &RatingWindow::loopRequested);
    const auto pressAll = [&screen] {
        for (const char c : { '[', ']', '\\', 'l' })
            QTest::keyClick(&screen, c);
    };
    pressAll(); // never shown
    screen.showListeningAids(true);
    pressAll();
    QCOMPARE(starts.count(), 1);
    QCOMPARE(ends.count(), 1);
    QCOMPARE(clears.count(), 1);
    QCOMPARE(loops.count(), 1);
    QCOMPARE(loops.last().at(0).toBool(), true);
    // Held down, a key acts once.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_BracketLeft, Qt::NoModifier, QStringLiteral("["), true);
    QCoreApplication::sendEvent(&screen, &held);
    QCOMPARE(starts.count(), 1);
    screen.showListeningAids(false);
    pressAll();
    QCOMPARE(starts.count() + ends.count() + clears.count() + loops.count(), 4);
}

QTEST_MAIN(TestListeningAidStrip)
#include "test_listeningaidstrip.moc"
