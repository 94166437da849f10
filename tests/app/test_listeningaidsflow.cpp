// The listening aids in a session, through the real rating screen: what each press and each
// change of segment or loop asks of the sound output, the play log's mark of loop or segment, the
// play position line, the reference's outline, and the screen exactly as before with the aids off.

#include "core/session/aidsettings.h"
#include "core/workspace/playlogfile.h"
#include "sessionfixture.h"
#include "ui/waveformstrip.h"

#include <QCheckBox>
#include <QtTest>

class TestListeningAidsFlow : public QObject
{
    Q_OBJECT
private slots:
    void pressSequences_data();
    void pressSequences();
    void lineTimerRunsOnlyWhileASoundPlays();
    void leavingTheTestEndsTheLoop();
    void outlineRequestedAsTheTestOpens();
    void aidsOffPlayAsBefore();
};

static const quint32 kBase = 100000;

// The reference and the samples 4 s long, sample 2 only 2 s.
static void setLengths(FakeSound &sound)
{
    sound.durations.insert(QStringLiteral("reference.wav"), 4000);
    for (int s = 1; s <= 5; ++s)
        sound.durations.insert(QStringLiteral("vzorek_%1.wav").arg(s), s == 2 ? 2000 : 4000);
}

// The aids as the operator set them in studie/, the session started and test 1 on screen.
static bool openTestWithAids(SessionApp &app, bool aids, int test = 1)
{
    ListeningAidSettings settings;
    settings.aids = aids;
    if (!writeListeningAidSettings(app.ws.root(), settings))
        return false;
    if (test == 1)
        app.startAndAnswer();
    app.testButton(test)->click();
    return app.rating().isVisible();
}

// "reference.wav M 1000-2000 o": the file, same moment (M) or segment start (S), the segment,
// loop (o) or not (-).
static QStringList playbacksSent(const FakeSound &sound)
{
    QStringList sent;
    for (int k = 0; k < sound.playbacks.size(); ++k) {
        const Playback &p = sound.playbacks.at(k);
        sent << QStringLiteral("%1 %2 %3-%4 %5")
                    .arg(QFileInfo(sound.played.value(k)).fileName(),
                        p.start == Playback::Start::SameMoment ? QStringLiteral("M") : QStringLiteral("S"))
                    .arg(p.segmentStartMs)
                    .arg(p.segmentEndMs)
                    .arg(p.loop ? QStringLiteral("o") : QStringLiteral("-"));
    }
    return sent;
}

// The last field of each presentation in the play log: loop or segment used.
static QStringList loopOrSegmentColumn(SessionApp &app)
{
    QStringList column;
    const QStringList lines = QString::fromUtf8(app.ws.read(names::playLog(1))).split(QStringLiteral("\r\n"),
        Qt::SkipEmptyParts);
    for (int k = 1; k < lines.size(); ++k)
        column << lines.at(k).section(';', -1);
    return column;
}

// Runs a script of steps "what@tick" on the rating screen: R the reference, 1 … 5 a position, the
// keys [ ] \ l, K a click on "Ponechat úsek", D1000:2000 a drag over the strip (in ms), C a click
// on the confirm button, P=1500 the play position line expected at that tick. Returns "" or what
// went wrong.
static QString runScript(SessionApp &app, const QString &script)
{
    RatingScreen &screen = app.rating();
    auto *strip = control<WaveformStrip>(screen, "PaintBox1");
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        const QString what = step.section('@', 0, 0);
        const QString rest = step.section('@', 1);
        app.clock.tick = kBase + rest.section('=', 0, 0).toUInt();
        const QChar kind = what.at(0);
        if (kind == 'R')
            control<QPushButton>(screen, "Button1")->click();
        else if (kind.isDigit())
            control<QPushButton>(screen, QStringLiteral("Button%1").arg(kind.digitValue() + 1))->click();
        else if (kind == '[' || kind == ']' || kind == '\\' || kind == 'l')
            QTest::keyClick(&screen, kind.toLatin1());
        else if (kind == 'K')
            control<QCheckBox>(screen, "CheckBox2")->click();
        else if (kind == 'D')
            emit screen.segmentDragged(what.mid(1).section(':', 0, 0).toLongLong(), what.section(':', 1).toLongLong());
        else if (kind == 'C')
            control<QPushButton>(screen, "Button7")->click();
        else if (kind == 'P') {
            app.application->session().listeningAids().showPlayPositionNow();
            const qint64 expected = rest.section('=', 1).toLongLong();
            if (strip->positionShown() != expected)
                return QStringLiteral("%1: the line at %2").arg(step).arg(strip->positionShown());
        } else
            return QStringLiteral("bad step %1").arg(step);
    }
    return QString();
}

void TestListeningAidsFlow::pressSequences_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("used"); // the play log's mark of each confirmed repetition
    const QString ref = QStringLiteral("reference.wav ");
    QTest::newRow("from silence, then at the same moment")
        << "R@0 2@1000 C@2000" << QStringList { ref + "S 0-0 -", "vzorek_2.wav M 0-0 -" } << QStringList { "ne" };
    QTest::newRow("after the sound ended: from the start")
        << "R@0 1@5000 C@6000" << QStringList { ref + "S 0-0 -", "vzorek_1.wav S 0-0 -" } << QStringList { "ne" };
    QTest::newRow("keys while playing start it again at once")
        << "R@0 [@1250 ]@3750 C@7000" << QStringList { ref + "S 0-0 -", ref + "M 1250-4000 -", ref + "M 1250-3750 -" }
        << QStringList { "ano" };
    // The end put where the sound is leaves it outside the segment: it goes back to the start.
    QTest::newRow("the end at the play position: back to the start")
        << "R@0 [@1250 ]@3750 P@3760=1255 P@6255=3750" << QStringList { ref + "S 0-0 -", ref + "M 1250-4000 -",
               ref + "M 1250-3750 -" } << QStringList {};
    QTest::newRow("loop ticked while playing") << "R@0 l@500 C@2000"
                                               << QStringList { ref + "S 0-0 -", ref + "M 0-0 o" }
                                               << QStringList { "ano" };
    QTest::newRow("loop ticked in silence") << "l@0 R@100 C@2000" << QStringList { ref + "S 0-0 o" }
                                            << QStringList { "ano" };
    QTest::newRow("dragged, then the reference and a sample")
        << "D1000:2000@0 R@100 3@600 C@2000" << QStringList { ref + "S 1000-2000 -", "vzorek_3.wav M 1000-2000 -" }
        << QStringList { "ano" };
    // The segment's reset at the next repetition applies to the sample still playing.
    QTest::newRow("the segment played out: from its start again")
        << "D1000:2000@0 R@100 3@1200 C@2000"
        << QStringList { ref + "S 1000-2000 -", "vzorek_3.wav S 1000-2000 -", "vzorek_3.wav M 0-0 -" }
        << QStringList { "ano" };
    QTest::newRow("cleared before any press: not used")
        << "D1000:2000@0 \\@10 R@20 C@2000" << QStringList { ref + "S 0-0 -" } << QStringList { "ne" };
    QTest::newRow("a drag while a sample plays")
        << "2@0 D500:1500@500 C@2000" << QStringList { "vzorek_2.wav S 0-0 -", "vzorek_2.wav M 500-1500 -" }
        << QStringList { "ano" };
    QTest::newRow("the segment is reset for the next repetition")
        << "D1000:2000@0 R@100 C@2000 R@3000 C@4500" << QStringList { ref + "S 1000-2000 -", ref + "S 0-0 -" }
        << QStringList { "ano", "ne" };
    QTest::newRow("Ponechat úsek keeps it")
        << "K@0 D1000:2000@0 R@100 C@2000 R@3000 C@4500"
        << QStringList { ref + "S 1000-2000 -", ref + "S 1000-2000 -" } << QStringList { "ano", "ano" };
    // The reset while a loop plays applies at once, but the new repetition did not use it.
    QTest::newRow("a reset under a running loop")
        << "l@0 D1000:2000@0 R@100 C@2000 C@3500"
        << QStringList { ref + "S 1000-2000 o", ref + "M 0-0 o", ref + "M 0-0 -" } << QStringList { "ano", "ne" };
    // The output has no stop: at the test's end the loop is let play out.
    QTest::newRow("a loop ends with the test")
        << "l@0 R@100 C@2000 R@2500 C@4000" << QStringList { ref + "S 0-0 o", ref + "M 0-0 o", ref + "M 0-0 -" }
        << QStringList { "ano", "ano" };
    // Sample 2 is 2 s long: past its end it starts at its beginning, and the reference goes on
    // from where the sample is.
    QTest::newRow("the line across a shorter sample")
        << "R@0 2@3000 P@3500=495 R@3800 P@4000=995 C@5000"
        << QStringList { ref + "S 0-0 -", "vzorek_2.wav M 0-0 -", ref + "M 0-0 -" } << QStringList { "ne" };
    QTest::newRow("the line runs round a loop")
        << "D1000:2000@0 l@0 R@100 P@1600=1500 P@2600=1500" << QStringList { ref + "S 1000-2000 o" }
        << QStringList {};
    // In silence the line stands where the sound ended; a key there changes no sound.
    QTest::newRow("a key in silence at the line")
        << "R@0 P@5000=4000 [@5000 C@6000" << QStringList { ref + "S 0-0 -" } << QStringList { "ne" };
}

void TestListeningAidsFlow::pressSequences()
{
    QFETCH(QString, script);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, used);
    SessionApp app(ordersOf(2));
    setLengths(app.sound);
    QVERIFY(openTestWithAids(app, true));
    QCOMPARE(runScript(app, script), QString());
    QCOMPARE(app.sound.played.size(), app.sound.playbacks.size()); // every sound went with its Playback
    QCOMPARE(playbacksSent(app.sound), sent);
    QVERIFY2(app.messages.errors.isEmpty(), qPrintable(app.messages.errors.join('\n')));
    QCOMPARE(loopOrSegmentColumn(app), used);
}

void TestListeningAidsFlow::lineTimerRunsOnlyWhileASoundPlays()
{
    SessionApp app(ordersOf(2));
    setLengths(app.sound);
    QVERIFY(openTestWithAids(app, true));
    ListeningAidsFlow &flow = app.application->session().listeningAids();
    QVERIFY(!flow.playPositionTimerRunning());
    QCOMPARE(runScript(app, "R@0 P@1000=1000"), QString());
    QVERIFY(flow.playPositionTimerRunning());
    QCOMPARE(runScript(app, "P@4000=4000"), QString()); // played out
    QVERIFY(!flow.playPositionTimerRunning());
    // A loop has no end: the line keeps moving until the test ends.
    QCOMPARE(runScript(app, "l@5000 R@5000 P@19500=2500"), QString());
    QVERIFY(flow.playPositionTimerRunning());
    // The timer's own ticks move the line (the clock is the test's, so it stands at one place).
    app.clock.tick = kBase + 20250;
    QTRY_COMPARE(control<WaveformStrip>(app.rating(), "PaintBox1")->positionShown(), qint64(3250));
    QCOMPARE(runScript(app, "C@21000 C@22500"), QString());
    QVERIFY(!flow.playPositionTimerRunning());
}

// The output has no stop: a loop running as the listener leaves by the close box is started
// again without the loop, so that it ends at the segment's end instead of going on.
void TestListeningAidsFlow::leavingTheTestEndsTheLoop()
{
    SessionApp app(ordersOf(2));
    setLengths(app.sound);
    QVERIFY(openTestWithAids(app, true));
    QCOMPARE(runScript(app, "D1000:3000@0 l@0 3@100"), QString());
    app.clock.tick = kBase + 5000;
    app.messages.answer = false; // "Ne": the test stays, and so does the loop
    app.rating().close();
    QVERIFY(app.rating().isVisible());
    QCOMPARE(app.sound.playbacks.size(), 1);
    app.messages.answer = true;
    app.rating().close();
    QVERIFY(!app.rating().isVisible());
    QCOMPARE(playbacksSent(app.sound), QStringList({ "vzorek_3.wav S 1000-3000 o", "vzorek_3.wav M 1000-3000 -" }));
    QVERIFY(!app.application->session().listeningAids().playPositionTimerRunning());
}

void TestListeningAidsFlow::outlineRequestedAsTheTestOpens()
{
    SessionApp app(ordersOf(2));
    // No lengths from the output: the segment's scale comes with the outline.
    bool preloadedFirst = false;
    app.waveforms.onRequest = [&] { preloadedFirst = !app.sound.preloaded.isEmpty(); };
    QVERIFY(openTestWithAids(app, true));
    QCOMPARE(app.waveforms.requests, QStringList { app.ws.path(QStringLiteral("vzorky1/reference.wav")) });
    QVERIFY(preloadedFirst);
    QCOMPARE(app.waveforms.lastColumns, RatingWindow::waveformColumns());
    auto *label = control<QLabel>(app.rating(), "Label10");
    auto *strip = control<WaveformStrip>(app.rating(), "PaintBox1");

    QCOMPARE(runScript(app, "]@0"), QString());
    QCOMPARE(label->text(), QStringLiteral("Úsek není vybrán")); // no length yet: no segment

    Waveform outline;
    outline.sampleRate = 1000;
    outline.frames = 3000;
    outline.lows.assign(size_t(RatingWindow::waveformColumns()), -0.5f);
    outline.highs.assign(size_t(RatingWindow::waveformColumns()), 0.5f);
    QVERIFY(app.waveforms.deliver(outline));
    QCOMPARE(runScript(app, "]@10"), QString());
    QCOMPARE(label->text(), QStringLiteral("Úsek od 0,000 s do 0,500 s"));
    QCOMPARE(strip->accessibleDescription(), QStringLiteral("Úsek od 0,000 s do 0,500 s"));
    QCOMPARE(runScript(app, "D2900:1000@20"), QString());
    QCOMPARE(label->text(), QStringLiteral("Úsek od 1,000 s do 2,900 s"));
    QCOMPARE(runScript(app, "\\@30"), QString());
    QCOMPARE(strip->accessibleDescription(), QStringLiteral("Úsek není vybrán"));

    // The next test asks for its own reference; the aids switched off ask for none and drop the
    // one still pending.
    QCOMPARE(runScript(app, "C@2000 C@3500"), QString());
    QVERIFY(openTestWithAids(app, true, 2));
    QCOMPARE(app.waveforms.requests.last(), app.ws.path(QStringLiteral("vzorky2/reference.wav")));
    QVERIFY(app.waveforms.pending());
    QCOMPARE(runScript(app, "C@5000 C@6500"), QString());
    QVERIFY(openTestWithAids(app, false, 3));
    QVERIFY(!app.waveforms.pending());
    QCOMPARE(app.waveforms.requests.size(), 2);
}

// Off, the presses play as they always did (playWav), the aids' keys and signals change nothing,
// and the screen has its own size again after a test with the aids.
void TestListeningAidsFlow::aidsOffPlayAsBefore()
{
    SessionApp app(ordersOf(2));
    setLengths(app.sound);
    QVERIFY(openTestWithAids(app, true));
    QCOMPARE(app.rating().size(), QSize(689, 507 + RatingWindow::kAidsHeight));
    QCOMPARE(runScript(app, "l@0 D1000:2000@0 R@100 C@2000 C@3500"), QString());
    QVERIFY(app.session.testDone[0]);

    app.sound.played.clear();
    app.sound.playbacks.clear();
    QVERIFY(openTestWithAids(app, false, 2));
    QCOMPARE(app.rating().size(), QSize(689, 507));
    auto *strip = control<WaveformStrip>(app.rating(), "PaintBox1");
    QVERIFY(!strip->isVisible());
    QVERIFY(!control<QCheckBox>(app.rating(), "CheckBox1")->isVisible());
    QCOMPARE(runScript(app, "R@5000 [@5500 ]@6000 l@6100 D1000:2000@6200 2@6300 \\@6400 C@7000"), QString());
    QCOMPARE(app.sound.played, QStringList({ app.ws.path("vzorky2/reference.wav"), app.ws.path("vzorky2/vzorek_2.wav") }));
    QVERIFY(app.sound.playbacks.isEmpty());
    QVERIFY(!app.application->session().listeningAids().playPositionTimerRunning());
    const QStringList lines = QString::fromUtf8(app.ws.read(names::playLog(1))).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.last().section(';', 0, 1), QStringLiteral("2;1"));
    QCOMPARE(lines.last().section(';', -1), QStringLiteral("ne"));
}

QTEST_MAIN(TestListeningAidsFlow)
#include "test_listeningaidsflow.moc"
