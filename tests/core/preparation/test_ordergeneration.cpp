// The repetition count typed by the operator and the presentation orders written for it.

#include "expectedorders.h"
#include "fakeservices.h"
#include "core/preparation/ordergeneration.h"
#include "core/workspace/workspace.h"

#include <QtTest>

// QTest passes table values through QVariant, so the enum has to be a declared metatype before
// addColumn and QFETCH can use it for the problem column.
Q_DECLARE_METATYPE(CountCheck::Problem)

class TestOrderGeneration : public QObject
{
    Q_OBJECT
private slots:
    void knownSeedGivesKnownFile_data();
    void knownSeedGivesKnownFile();
    void fileShape_data();
    void fileShape();
    void countValidation_data();
    void countValidation();
    void missingFolderWritesNothing();
};

void TestOrderGeneration::knownSeedGivesKnownFile_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("N=1, seed 5489") << 1 << quint32(5489);
    QTest::newRow("N=2, seed 5489") << 2 << quint32(5489);
    QTest::newRow("N=3, seed 0") << 3 << quint32(0);
    // The seed here is the largest quint32; a path that squeezed it through a signed or narrower
    // type could start another sequence.
    QTest::newRow("N=40, seed 2^32-1") << 40 << quint32(0xFFFFFFFFu);
    QTest::newRow("N=2000, seed 123456789") << 2000 << quint32(123456789);
}

void TestOrderGeneration::knownSeedGivesKnownFile()
{
    QFETCH(int, count);
    QFETCH(quint32, seed);
    TempWorkspace ws;
    // The folder has to exist beforehand, because writeOrderFile fails without it, as
    // missingFolderWritesNothing checks.
    ws.mkdir("vzorky1");
    const Workspace workspace(ws.root());
    QVERIFY(writeOrderFile(workspace, generateOrders(count, seed)).ok());
    // The whole file is compared byte for byte, so a changed heading or line end fails here just
    // as a changed order does.
    QCOMPARE(ws.read("vzorky1/data"), expectedOrderFile(count, seed));
}

void TestOrderGeneration::fileShape_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lines");
    // The line count is 2 + 6 * count: two lines at the top, then a heading and five samples for
    // each repetition. One repetition gives 8 lines, three give 20 and 2000 give 12002.
    QTest::newRow("N=1") << 1 << 8;
    QTest::newRow("N=3") << 3 << 20;
    QTest::newRow("N=2000") << 2000 << 12002;
}

void TestOrderGeneration::fileShape()
{
    QFETCH(int, count);
    QFETCH(int, lines);
    for (quint32 seed : {quint32(1), quint32(5489), quint32(987654321)}) {
        TempWorkspace ws;
        ws.mkdir("vzorky1");
        QVERIFY(writeOrderFile(Workspace(ws.root()), generateOrders(count, seed)).ok());
        // Every line, the last one included, ends with CR LF.
        QList<QByteArray> text = ws.read("vzorky1/data").split('\n');
        // Splitting a text that ends in a line feed leaves an empty last element. Taking it off
        // proves the final line end is there and leaves just the real lines to count.
        QCOMPARE(text.takeLast(), QByteArray());
        for (QByteArray &line : text) {
            QVERIFY(line.endsWith('\r'));
            line.chop(1);
        }
        // This comparison leaves the test function when it fails, so the indexing below cannot run
        // past the end of a file that is too short.
        QCOMPARE(text.size(), lines);
        QCOMPARE(text[0], QByteArray("opakovani testu:"));
        QCOMPARE(text[1], QByteArray::number(count));
        for (int r = 1; r <= count; ++r) {
            // Headings stand at index 2, 8, 14 and so on; for r = 2 the heading is text[8] and its
            // samples are text[9] to text[13].
            const int heading = 2 + 6 * (r - 1);
            QCOMPARE(text[heading], " -- TEST " + QByteArray::number(r) + " --");
            QByteArray block;
            for (int k = 1; k <= 5; ++k)
                block += text[heading + k];
            // Repetition 1 has the fixed order 1 to 5 whatever the seed; the later ones may have
            // any order.
            if (r == 1) {
                QCOMPARE(block, QByteArray("12345"));
            } else {
                // Sorting turns any permutation into 12345: 35142 passes, while 35542 sorts to
                // 23455 and fails. A copy is sorted so that the failure message can show the order
                // as it was read.
                QByteArray sorted = block;
                std::sort(sorted.begin(), sorted.end());
                QVERIFY2(sorted == "12345", qPrintable(QStringLiteral("repetition %1: %2").arg(r).arg(QString::fromLatin1(block))));
            }
        }
    }
}

void TestOrderGeneration::countValidation_data()
{
    const QString outOfRange = QStringLiteral("Špatně zadaný počet opakování testu!\r\n\r\nZadej číslo mezi 1 až 2000.");
    QTest::addColumn<QString>("text");
    QTest::addColumn<CountCheck::Problem>("problem");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message"); // exact, or a part of it for the general error box
    QTest::newRow("letters") << "abc" << CountCheck::Problem::NotWholeNumber << 0 << "„abc“ není platné celé číslo";
    QTest::newRow("empty") << "" << CountCheck::Problem::NotWholeNumber << 0 << "„“ není platné celé číslo";
    QTest::newRow("decimal comma") << "3,5" << CountCheck::Problem::NotWholeNumber << 0 << "„3,5“";
    QTest::newRow("zero") << "0" << CountCheck::Problem::OutOfRange << 0 << outOfRange;
    QTest::newRow("2001") << "2001" << CountCheck::Problem::OutOfRange << 0 << outOfRange;
    QTest::newRow("negative") << "-5" << CountCheck::Problem::OutOfRange << 0 << outOfRange;
    // The number does not fit a 32-bit int, yet it has to be reported as out of range and not as
    // text that is no number.
    QTest::newRow("beyond int") << "99999999999" << CountCheck::Problem::OutOfRange << 0 << outOfRange;
    QTest::newRow("2000") << "2000" << CountCheck::Problem::None << 2000 << "";
    QTest::newRow("1") << "1" << CountCheck::Problem::None << 1 << "";
    QTest::newRow("leading blank") << " 3" << CountCheck::Problem::None << 3 << "";
}

void TestOrderGeneration::countValidation()
{
    QFETCH(QString, text);
    QFETCH(CountCheck::Problem, problem);
    QFETCH(int, count);
    QFETCH(QString, message);
    const CountCheck check = checkRepetitionCount(text);
    QCOMPARE(check.problem, problem);
    QCOMPARE(check.ok(), problem == CountCheck::Problem::None);
    // The zero in the count column of the refused rows is a filler and is not compared.
    if (check.ok())
        QCOMPARE(check.count, count);
    // Accepted counts need an exactly empty message. The contains test below could not check that,
    // since every string contains the empty one.
    if (problem == CountCheck::Problem::OutOfRange || message.isEmpty())
        QCOMPARE(check.message, message);
    else
        QVERIFY2(check.message.contains(message), qPrintable(check.message));
}

void TestOrderGeneration::missingFolderWritesNothing()
{
    TempWorkspace ws;
    const Status status = writeOrderFile(Workspace(ws.root()), generateOrders(3, 1));
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains("vzorky1") && status.message().contains("nelze vytvořit"),
             qPrintable(status.message()));
    // A failed write must not leave the folder behind either.
    QVERIFY(!ws.exists("vzorky1"));
}

QTEST_GUILESS_MAIN(TestOrderGeneration)
#include "test_ordergeneration.moc"
