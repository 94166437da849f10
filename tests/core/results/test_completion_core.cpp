// Session completion without widgets: what it writes and draws, and that a failure at any step
// keeps every per-test file and lets completion run again.

#include "core/results/completion.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/questionnairefiles.h"
#include "core/workspace/ratingfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "fakechartimages.h"
#include "fakeservices.h"

#include <QtTest>

namespace {

// Several expectations spell the file names out, such as "test - 4.csv" and "test - 4d.csv", so
// another number here means changing those texts too.
constexpr int kParticipant = 4;
// The second order is the reverse of the first, so the two lines at the end of the result file can
// be told apart.
const QVector<PresentationOrder> kOrders{{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}};

// Participant 4, two repetitions. In every test repetition 1 rates sample s with s,0 and
// repetition 2 rates every position 2,0, so the averages are 1,5  2,0  2,5  3,0  3,5.
struct Fixture
{
    TempWorkspace ws;
    SessionState session;

    Fixture()
    {
        ws.writeLines("vzorky1/data", orderFileLines(kOrders));
        session.participantNumber = kParticipant;
        session.repetitionCount = 2;
        // The order file is written first and read back here, so the session holds the same orders
        // as the disk.
        session.orderList = readOrderFile(ws.path("vzorky1/data"))->orderList;
        session.answers = answersFrom("f,23,n");
        for (int test = 1; test <= 6; ++test)
            ws.writeLines(names::perTestFile(kParticipant, test), perTestLines());
    }
    // Being static, the lines are available without a fixture, so a test can compare files on disk
    // with what was first written.
    static QStringList perTestLines()
    {
        // Sample 1 gets 1,0 and 2,0, an average of 1,5; sample 5 gets 5,0 and 2,0, an average of
        // 3,5.
        return {ratingFileHeader(), ratingRow(1, {"1", "2", "3", "4", "5"}, {"1,0", "2,0", "3,0", "4,0", "5,0"}),
                ratingRow(2, {"5", "4", "3", "2", "1"}, {"2,0", "2,0", "2,0", "2,0", "2,0"})};
    }
};

// Whole and half numbers are exact in binary, so these averages can be compared for equality
// without a tolerance.
const std::array<double, 5> kAverages{1.5, 2.0, 2.5, 3.0, 3.5};

} // namespace

// Each test starts from a Fixture, a finished session whose six per-test files are still on disk,
// and runs completion with fake images. The failure tests rely on one rule: the per-test files go
// only after the result file has been written, so until then completion can be repeated from them.
class TestCompletionCore : public QObject
{
    Q_OBJECT
private slots:
    void completes();
    void failureKeepsEveryPerTestFile_data();
    void failureKeepsEveryPerTestFile();
    void invalidSessionIsRefused_data();
    void invalidSessionIsRefused();
    void interruptedCompletionIsFound_data();
    void interruptedCompletionIsFound();
    void interruptedCompletionFinishesAsTheSessionWould();
};

void TestCompletionCore::completes()
{
    Fixture f;
    const Workspace workspace(f.ws.root());
    FakeChartImages images;
    const Expected<SessionResults> done = completeSession(workspace, f.session, images);
    QVERIFY2(done.ok(), qPrintable(done.message()));

    QCOMPARE(images.tests, QList<int>({1, 2, 3, 4, 5, 6}));
    for (int test = 1; test <= 6; ++test) {
        QCOMPARE(images.paths[test - 1], f.ws.path(QStringLiteral("test - 4_%1.png").arg(test)));
        QCOMPARE(images.averages[test - 1], kAverages);
        QCOMPARE(done.value()[test - 1].averages, kAverages);
        QVERIFY2(!f.ws.exists(names::perTestFile(kParticipant, test)), qPrintable(names::perTestFile(kParticipant, test)));
    }
    const QByteArray result = f.ws.read("test - 4.csv");
    // Each of the six tests has the same ratings, so the same average line has to appear six
    // times.
    QCOMPARE(result.count("\"prumer\",\"1,50\",\"2,00\",\"2,50\",\"3,00\",\"3,50\",\r\n"), 6);
    // The answers f,23,n become these three cells: woman, 23 years, no experience.
    QVERIFY(result.contains("\"zena\",\"23 let\",\"zk.: ne\",\r\n"));
    QVERIFY(result.endsWith("test 1,1,2,3,4,5,\r\ntest 2,5,4,3,2,1,\r\n"));
}

void TestCompletionCore::failureKeepsEveryPerTestFile_data()
{
    // Tests are numbered from 1, so 0 in this column or the next means that nothing fails or is
    // missing there.
    QTest::addColumn<int>("failAtTest");    // that test's image fails
    QTest::addColumn<int>("missingTest");   // that test's per-test file is missing
    QTest::addColumn<bool>("resultBlocked"); // a folder stands where the result file goes
    QTest::addColumn<QList<int>>("drawn");
    QTest::addColumn<QString>("named");     // the message names this

    // The failing image is listed as drawn as well, because the fake notes the request even when
    // it then fails.
    QTest::newRow("first image") << 1 << 0 << false << QList<int>{1} << "testu 1";
    QTest::newRow("last image") << 6 << 0 << false << QList<int>{1, 2, 3, 4, 5, 6} << "testu 6";
    // The files are taken test by test: images 1 to 3 are drawn before the missing fourth file,
    // marked d in its name, stops the run.
    QTest::newRow("per-test file missing") << 0 << 4 << false << QList<int>{1, 2, 3} << "test - 4d.csv";
    // All six images are requested before the result file is attempted, so they are listed
    // although the write fails.
    QTest::newRow("result file blocked") << 0 << 0 << true << QList<int>{1, 2, 3, 4, 5, 6} << "test - 4.csv";
}

void TestCompletionCore::failureKeepsEveryPerTestFile()
{
    QFETCH(int, failAtTest);
    QFETCH(int, missingTest);
    QFETCH(bool, resultBlocked);
    QFETCH(QList<int>, drawn);
    QFETCH(QString, named);

    Fixture f;
    const Workspace workspace(f.ws.root());
    const QString missing = missingTest ? names::perTestFile(kParticipant, missingTest) : QString();
    if (missingTest)
        QVERIFY(QFile::remove(f.ws.path(missing)));
    if (resultBlocked)
        f.ws.mkdir("test - 4.csv");
    FakeChartImages images;
    images.failAtTest = failAtTest;

    const Expected<SessionResults> done = completeSession(workspace, f.session, images);
    QVERIFY(!done.ok());
    QCOMPARE(done.status().problem().kind, Problem::Kind::Failure);
    QVERIFY2(done.message().contains(named), qPrintable(done.message()));
    QCOMPARE(images.tests, drawn);
    // The check asks for a file and not for mere existence, because in the blocked row a folder of
    // that name is still there.
    QVERIFY(!QFileInfo(f.ws.path("test - 4.csv")).isFile());
    const QByteArray perTest = encodeLines(Fixture::perTestLines());
    for (int test = 1; test <= 6; ++test) {
        if (test != missingTest)
            QCOMPARE(f.ws.read(names::perTestFile(kParticipant, test)), perTest);
    }

    // The obstacle gone, completion runs again from the start and finishes.
    if (missingTest)
        f.ws.write(missing, perTest);
    // rmdir removes only an empty folder, so this also shows that the failed write left nothing
    // inside it.
    if (resultBlocked)
        QVERIFY(QDir(f.ws.root()).rmdir("test - 4.csv"));
    // A new fake has no failure set and an empty list, so the six requests compared below all come
    // from the second run.
    FakeChartImages again;
    const Expected<SessionResults> redone = completeSession(workspace, f.session, again);
    QVERIFY2(redone.ok(), qPrintable(redone.message()));
    QCOMPARE(again.tests, QList<int>({1, 2, 3, 4, 5, 6}));
    QCOMPARE(f.ws.read("test - 4.csv").count("\"prumer\",\"1,50\",\"2,00\",\"2,50\",\"3,00\",\"3,50\",\r\n"), 6);
}

void TestCompletionCore::invalidSessionIsRefused_data()
{
    QTest::addColumn<int>("participant");
    QTest::addColumn<int>("repetitions");
    QTest::newRow("no participant") << 0 << 2;
    QTest::newRow("no repetitions") << kParticipant << 0;
    // 2000 repetitions is the highest count the operator may enter, so 2001 is the first one too
    // many.
    QTest::newRow("too many repetitions") << kParticipant << 2001;
}

void TestCompletionCore::invalidSessionIsRefused()
{
    QFETCH(int, participant);
    QFETCH(int, repetitions);
    Fixture f;
    // Only the session is altered; the files on disk still belong to a valid one, so the refusal
    // has to come from these numbers.
    f.session.participantNumber = participant;
    f.session.repetitionCount = repetitions;
    FakeChartImages images;
    const Expected<SessionResults> done = completeSession(Workspace(f.ws.root()), f.session, images);
    QVERIFY(!done.ok());
    QVERIFY2(done.message().contains(QStringLiteral("výsledky nelze vyhodnotit")), qPrintable(done.message()));
    // The refusal comes before any image is requested.
    QVERIFY(images.tests.isEmpty());
    for (int test = 1; test <= 6; ++test)
        QVERIFY(f.ws.exists(names::perTestFile(kParticipant, test)));
}

// A completion killed after some images: the six per-test files are whole, the record holds the
// answers, and the result file is missing. Only such a session is offered for completion.
void TestCompletionCore::interruptedCompletionIsFound_data()
{
    // The text is matched by the comparisons in the test body. A misspelt one would match none of
    // them and silently leave the unchanged case.
    QTest::addColumn<QString>("change"); // what differs from a completion killed after two images
    QTest::addColumn<QList<int>>("found");

    QTest::newRow("killed after two images") << "" << QList<int> { kParticipant };
    QTest::newRow("killed before any image") << "no images" << QList<int> { kParticipant };
    QTest::newRow("session still in test 6") << "test 6 short" << QList<int> {};
    QTest::newRow("test 3 file missing") << "test 3 missing" << QList<int> {};
    QTest::newRow("result file written") << "result" << QList<int> {};
    QTest::newRow("record without answers") << "empty record" << QList<int> {};
    // The order file then lists three repetitions while the per-test files hold two, so they no
    // longer belong together.
    QTest::newRow("orders regenerated for another count") << "three repetitions" << QList<int> {};
}

void TestCompletionCore::interruptedCompletionIsFound()
{
    QFETCH(QString, change);
    QFETCH(QList<int>, found);
    Fixture f;
    f.ws.writeLines(names::questionnaireRecord(kParticipant), questionnaireRecordLines(f.session.answers));
    if (change != "no images") {
        f.ws.write(names::chartImage(kParticipant, 1), "PNG");
        f.ws.write(names::chartImage(kParticipant, 2), "PNG");
    }
    // The first two lines are the header and repetition 1, so repetition 2 of test 6 is still to
    // be rated.
    if (change == "test 6 short")
        f.ws.writeLines(names::perTestFile(kParticipant, 6), Fixture::perTestLines().mid(0, 2));
    if (change == "test 3 missing")
        QFile::remove(f.ws.path(names::perTestFile(kParticipant, 3)));
    // A short text is enough here: the result file counts as written because it exists, not
    // because of what it holds.
    if (change == "result")
        f.ws.write(names::resultFile(kParticipant), "TEST 1\r\n");
    if (change == "empty record")
        f.ws.write(names::questionnaireRecord(kParticipant), "");
    if (change == "three repetitions")
        f.ws.writeLines("vzorky1/data", orderFileLines(kOrders + QVector<PresentationOrder> { { 1, 2, 3, 4, 5 } }));
    // Another participant's running session (test 1 of 2 begun) is never offered.
    f.ws.writeLines(names::perTestFile(7, 1), { ratingFileHeader() });
    // The whole list is compared, so participant 7 turning up would fail every row.
    QCOMPARE(interruptedCompletions(Workspace(f.ws.root())), found);
}

// Completed from its files alone, the session gives byte for byte the result file that the
// completion in the program would have written, and the per-test files go.
void TestCompletionCore::interruptedCompletionFinishesAsTheSessionWould()
{
    // The reference runs in a workspace of its own, because completion removes the per-test files
    // that the second run needs as input.
    Fixture reference;
    FakeChartImages referenceImages;
    QVERIFY(completeSession(Workspace(reference.ws.root()), reference.session, referenceImages).ok());

    Fixture f;
    // The interrupted session is given only by its number, so sex, age and experience have to come
    // from this record.
    f.ws.writeLines(names::questionnaireRecord(kParticipant), questionnaireRecordLines(f.session.answers));
    // A broken image left by the first attempt must not count as done; the list of tests below
    // shows image 1 requested again.
    f.ws.write(names::chartImage(kParticipant, 1), "half an image");
    const Workspace workspace(f.ws.root());
    FakeChartImages images;
    const Expected<SessionResults> done = completeInterruptedSession(workspace, kParticipant, images);
    QVERIFY2(done.ok(), qPrintable(done.message()));
    QCOMPARE(images.tests, QList<int>({ 1, 2, 3, 4, 5, 6 }));
    QCOMPARE(f.ws.read(names::resultFile(kParticipant)), reference.ws.read(names::resultFile(kParticipant)));
    for (int test = 1; test <= 6; ++test)
        QVERIFY(!f.ws.exists(names::perTestFile(kParticipant, test)));
    // Once finished, the session must not be offered for completion again.
    QCOMPARE(interruptedCompletions(workspace), QList<int>());
}

QTEST_GUILESS_MAIN(TestCompletionCore)
#include "test_completion_core.moc"
