// The play log through the real rating screen: the figures of scripted presses on the program's
// clock, the must-listen option on the confirm button, and a kill between two confirmations.

#include "core/session/aidsettings.h"
#include "core/workspace/playlogfile.h"
#include "sessionfixture.h"

#include <QSignalSpy>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

class TestPlayLog : public QObject
{
    Q_OBJECT
private slots:
    void scriptedPressesGiveTheLog();
    void mustListen_data();
    void mustListen();
    void mustListenOffLeavesTheButton();
    void killBetweenConfirmationsLosesNothingConfirmed();
};

// Reference 3 s, every sample 1,5 s.
static void setLengths(FakeSound &sound)
{
    sound.durations.insert(QStringLiteral("reference.wav"), 3000);
    for (int s = 1; s <= 5; ++s)
        sound.durations.insert(QStringLiteral("vzorek_%1.wav").arg(s), 1500);
}

static QPushButton *playButton(SessionApp &app, int index) // 0 the reference, 1..5 positions
{
    return control<QPushButton>(app.rating(), QStringLiteral("Button%1").arg(index + 1));
}

// Must-listen on in studie/, the session started and test 1 on screen.
static bool startWithMustListen(SessionApp &app)
{
    ListeningAidSettings settings;
    settings.mustListen = true;
    if (!writeListeningAidSettings(app.ws.root(), settings))
        return false;
    app.startAndAnswer();
    app.testButton(1)->click();
    return app.rating().isVisible();
}

void TestPlayLog::scriptedPressesGiveTheLog()
{
    SessionApp app(ordersOf(3, { { 3, 5, 1, 4, 2 } }));
    setLengths(app.sound);
    app.startAndAnswer();
    app.testButton(1)->click();
    const QString log = names::playLog(1);
    QVERIFY(!app.ws.exists(log)); // created by the first confirmation

    // Repetition 1: the reference, replaced after 1 s by position 1, confirmed 1 s later.
    playButton(app, 0)->click();
    app.clock.tick += 1000;
    playButton(app, 1)->click();
    app.confirm(); // 1 s later
    // Repetition 2 (3, 5, 1, 4, 2): position 2 (sample 5) heard to its end, then again for 1 s.
    app.clock.tick += 500;
    playButton(app, 2)->click();
    app.clock.tick += 2000;
    playButton(app, 2)->click();
    app.confirm();
    // Repetition 3: nothing played; the sound still running from repetition 2 counts nowhere.
    app.confirm();
    QVERIFY2(app.messages.errors.isEmpty(), qPrintable(app.messages.errors.join('\n')));

    QCOMPARE(app.ws.read(log),
        encodeLines({ playLogHeader(), "1;1;1;1,000;1;1;1,000;2;0;0,000;3;0;0,000;4;0;0,000;5;0;0,000;2,000;ne",
            "1;2;0;0,000;3;0;0,000;5;2;2,500;1;0;0,000;4;0;0,000;2;0;0,000;3,000;ne",
            "1;3;0;0,000;1;0;0,000;2;0;0,000;3;0;0,000;4;0;0,000;5;0;0,000;;ne" }));
    QCOMPARE(app.testList().isVisible(), true); // test 1 completed
}

void TestPlayLog::mustListen_data()
{
    QTest::addColumn<QList<int>>("pressed"); // 0 the reference, 1..5 positions
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("description");
    QTest::newRow("nothing") << QList<int> {} << false << "Nejprve si poslechněte vzorky 1, 2, 3, 4, 5.";
    QTest::newRow("reference only") << QList<int> { 0 } << false << "Nejprve si poslechněte vzorky 1, 2, 3, 4, 5.";
    QTest::newRow("four of five") << QList<int> { 1, 2, 0, 4, 5, 2 } << false << "Nejprve si poslechněte vzorek 3.";
    QTest::newRow("all five") << QList<int> { 5, 3, 1, 2, 4 } << true << "";
}

void TestPlayLog::mustListen()
{
    QFETCH(QList<int>, pressed);
    QFETCH(bool, enabled);
    QFETCH(QString, description);
    SessionApp app(ordersOf(2));
    QVERIFY(startWithMustListen(app));
    QPushButton *confirm = control<QPushButton>(app.rating(), "Button7");
    for (const int index : pressed)
        playButton(app, index)->click();
    QCOMPARE(confirm->isEnabled(), enabled);
    QCOMPARE(confirm->accessibleDescription(), description);

    // However a confirmation comes (a click, a key, the signal itself), it is taken only when
    // the button allows it.
    app.clock.tick += 1000;
    emit app.rating().repetitionConfirmed({ 10, 10, 10, 10, 10 });
    QCOMPARE(app.session.currentRepetition, enabled ? 2 : 1);
    if (enabled) {
        // The next repetition starts unplayed again.
        QVERIFY(!confirm->isEnabled());
        QCOMPARE(confirm->accessibleDescription(), QStringLiteral("Nejprve si poslechněte vzorky 1, 2, 3, 4, 5."));
    }
}

// Off (no settings file, or both "ne") the confirm button is as the screen has always had it,
// also after a test that ran with must-listen on.
void TestPlayLog::mustListenOffLeavesTheButton()
{
    SessionApp app(ordersOf(1));
    QVERIFY(startWithMustListen(app));
    QPushButton *confirm = control<QPushButton>(app.rating(), "Button7");
    QVERIFY(!confirm->isEnabled());
    for (int k = 1; k <= 5; ++k)
        playButton(app, k)->click();
    app.confirm();
    QVERIFY(app.session.testDone[0]);

    QVERIFY(writeListeningAidSettings(app.ws.root(), ListeningAidSettings()));
    app.testButton(2)->click();
    QVERIFY(confirm->isEnabled());
    QCOMPARE(confirm->accessibleDescription(), QString());
    app.confirm();
    QVERIFY(app.session.testDone[1]);
}

// A child process runs a session, confirms two repetitions, plays a sample of the third and is
// killed: the log holds both confirmed presentations, the rating file both rows.
void TestPlayLog::killBetweenConfirmationsLosesNothingConfirmed()
{
#ifndef Q_OS_UNIX
    QSKIP("the program is killed with a signal");
#else
    int pipeFds[2];
    QCOMPARE(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        auto *app = new SessionApp(ordersOf(4)); // never destroyed: the process is killed
        setLengths(app->sound);
        app->startAndAnswer();
        app->testButton(1)->click();
        playButton(*app, 0)->click();
        app->confirm({ 30, 10, 10, 10, 10 });
        playButton(*app, 4)->click();
        app->confirm({ 10, 10, 10, 45, 10 });
        playButton(*app, 3)->click();
        app->clock.tick += 700;
        const QByteArray root = QFile::encodeName(app->ws.root());
        if (::write(pipeFds[1], root.constData(), size_t(root.size())) != root.size())
            ::_exit(3);
        ::close(pipeFds[1]);
        ::raise(SIGKILL);
        ::_exit(2);
    }
    ::close(pipeFds[1]);
    QByteArray root;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        root.append(buffer, int(got));
    ::close(pipeFds[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the child was not killed");
    QVERIFY(!root.isEmpty());
    QDir workspace(QFile::decodeName(root));
    auto read = [&workspace](const QString &name) {
        QFile file(workspace.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray log = read(names::playLog(1));
    const QByteArray ratings = read(names::perTestFile(1, 1));
    workspace.removeRecursively();
    QCOMPARE(log,
        encodeLines({ playLogHeader(), "1;1;1;1,000;1;0;0,000;2;0;0,000;3;0;0,000;4;0;0,000;5;0;0,000;1,000;ne",
            "1;2;0;0,000;1;0;0,000;2;0;0,000;3;0;0,000;4;1;1,000;5;0;0,000;1,000;ne" }));
    QCOMPARE(ratings,
        encodeLines({ "test c.,vzorek 1,vzorek 2,vzorek 3,vzorek 4,vzorek 5",
            "1,\"3,0\",\"1,0\",\"1,0\",\"1,0\",\"1,0\",", "2,\"1,0\",\"1,0\",\"1,0\",\"4,5\",\"1,0\"," }));
#endif
}

QTEST_MAIN(TestPlayLog)
#include "test_playlog.moc"
