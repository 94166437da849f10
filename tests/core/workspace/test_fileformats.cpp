// Byte-exact file formats and the number formatting they rely on.

#include "diskfaults.h"
#include "fakeservices.h"
#include "core/workspace/numbers.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/questionnairefiles.h"
#include "core/workspace/ratingfile.h"
#include "core/workspace/resultfile.h"
#include "core/workspace/textio.h"

#include <QtTest>
#include <cerrno>

// Pins down the texts the workspace code writes and reads, by comparing bytes, line lists and
// parsed values with literals. A slot ending in _data fills a table, and Qt Test runs the slot of
// the same name without the suffix once per row; QFETCH there takes a column by its exact name and
// type. The number texts come first, then the files that carry them: orders, ratings,
// questionnaires and the joint result file. Cases that touch the disk make their own
// TempWorkspace, so they share no files and need no order among themselves. The last slot covers
// writes that fail.
class TestFileFormats : public QObject
{
    Q_OBJECT
private slots:
    void ratingTexts_data();
    void ratingTexts();
    void averages_data();
    void averages();
    void parseRating_data();
    void parseRating();
    void parseWhole_data();
    void parseWhole();

    void orderFileBytes();
    void orderFileRoundTrip();
    void orderFileRefused_data();
    void orderFileRefused();
    void orderFileShortAndLong();
    void orderEntryIndexing();

    void ratingFileHeaderAndRowsReachDiskAtOnce();
    void ratingRowMapsPositionsToSamples_data();
    void ratingRowMapsPositionsToSamples();
    void ratingFileInAFolderFails();

    void questionnaireRecord();
    void questionnaireSummary_data();
    void questionnaireSummary();
    void questionnaireRecordWithBadFlag();

    void resultFileExample();
    void resultFileLineCount_data();
    void resultFileLineCount();

    void wholeFileWriteKeepsGoodFileOnFailure();
};

void TestFileFormats::ratingTexts_data()
{
    // Ratings travel as whole tenths, so 35 is the rating 3,5 and comparing it is exact. The rows
    // hold both ends of the scale, 10 and 50; the top one also shows that a zero decimal is still
    // written, as 5,0 and not 5.
    QTest::addColumn<int>("tenths");
    QTest::addColumn<QString>("text");
    QTest::newRow("bottom") << 10 << "1,0";
    QTest::newRow("middle") << 35 << "3,5";
    QTest::newRow("one below top") << 49 << "4,9";
    QTest::newRow("top") << 50 << "5,0";
}

void TestFileFormats::ratingTexts()
{
    QFETCH(int, tenths);
    QFETCH(QString, text);
    // Whatever the process locale, the comma stays.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(ratingText(tenths), text);
    QLocale::setDefault(QLocale::system());
}

void TestFileFormats::averages_data()
{
    // The average is built from the sum in tenths and the number of ratings, and has two decimals:
    // 30 + 35 + 40 = 105 tenths over 3 is 3,50. Whole averages keep both decimals too, as in 4,00.
    QTest::addColumn<qint64>("sumTenths");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("3,0 3,5 4,0") << qint64(30 + 35 + 40) << 3 << "3,50";
    QTest::newRow("1,0 1,0 2,0") << qint64(10 + 10 + 20) << 3 << "1,33";
    // 41 tenths over 4 is exactly 1.025, which must go up to 1,03. The nearest double lies just
    // below 1.025, so formatting the quotient as floating point could give 1,02; the half has to
    // be decided on integers.
    QTest::newRow("exact half up 1,0 1,0 1,0 1,1") << qint64(41) << 4 << "1,03";
    QTest::newRow("3,125 up") << qint64(250) << 8 << "3,13";
    QTest::newRow("2/3 up") << qint64(104) << 3 << "3,47";
    QTest::newRow("single 3,5") << qint64(35) << 1 << "3,50";
    QTest::newRow("whole 4") << qint64(40) << 1 << "4,00";
    QTest::newRow("2000 tops") << qint64(50 * 2000) << 2000 << "5,00";
    // The longest study has 2000 repetitions. Here 19990 + 11 = 20001 tenths over 2000 is 1.00005,
    // so one differing rating disappears in the rounding. A hundred of them, two rows below, give
    // 20100 tenths, exactly 1.005, which rounds up to 1,01.
    QTest::newRow("2000 with one 1,1") << qint64(10 * 1999 + 11) << 2000 << "1,00";
    QTest::newRow("2000 with five 1,1") << qint64(10 * 1995 + 5 * 11) << 2000 << "1,00";
    QTest::newRow("2000, exact half up") << qint64(10 * 1900 + 100 * 11) << 2000 << "1,01";
}

void TestFileFormats::averages()
{
    QFETCH(qint64, sumTenths);
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(averageText(sumTenths, count), text);
}

void TestFileFormats::parseRating_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tenths"); // -1: refused
    QTest::newRow("comma") << "3,5" << 35;
    QTest::newRow("whole") << "4" << 40;
    QTest::newRow("top") << "5,0" << 50;
    // From here on the texts are refused. Only the comma separates the decimal, at most one
    // decimal is accepted, and a leading blank is not trimmed away, unlike in parseWholeNumber
    // below.
    QTest::newRow("decimal point") << "3.5" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blank before") << " 3,5" << -1;
    QTest::newRow("two decimals") << "3,55" << -1;
    QTest::newRow("word") << "abc" << -1;
}

void TestFileFormats::parseRating()
{
    QFETCH(QString, text);
    QFETCH(int, tenths);
    const std::optional<int> parsed = parseRatingTenths(text);
    // An empty optional becomes -1, which is no rating, so a single comparison covers both
    // accepted and refused texts.
    QCOMPARE(parsed.value_or(-1), tenths);
}

void TestFileFormats::parseWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "3" << true << 3;
    // Blanks around the number are tolerated and the sign is kept, so a caller that needs a range
    // has to check it itself: -1 parses well here.
    QTest::newRow("blanks around") << " 3 " << true << 3;
    QTest::newRow("negative") << "-1" << true << -1;
    QTest::newRow("decimal") << "3.0" << false << 0;
    QTest::newRow("word") << "abc" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    // 3000000000 is above 2147483647, the largest 32-bit int. It must come back as refused, not
    // wrapped to some other number.
    QTest::newRow("beyond int") << "3000000000" << false << 0;
}

void TestFileFormats::parseWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<int> parsed = parseWholeNumber(text);
    QCOMPARE(parsed.has_value(), ok);
    // The value column is a mere filler on refused rows. Reading an empty optional would be
    // undefined behaviour, so the number is compared only when one is expected.
    if (ok)
        QCOMPARE(*parsed, value);
}

void TestFileFormats::orderFileBytes()
{
    // The file is a heading, the count, then six lines per repetition: a title and the five sample
    // numbers in playing order. Each line ends with CR LF, the last one included, and the title
    // starts with a blank.
    const QVector<PresentationOrder> orders{{1, 2, 3, 4, 5}, {4, 1, 5, 2, 3}};
    QCOMPARE(encodeLines(orderFileLines(orders)),
             QByteArray("opakovani testu:\r\n2\r\n -- TEST 1 --\r\n1\r\n2\r\n3\r\n4\r\n5\r\n"
                        " -- TEST 2 --\r\n4\r\n1\r\n5\r\n2\r\n3\r\n"));
}

void TestFileFormats::orderFileRoundTrip()
{
    TempWorkspace ws;
    QVector<PresentationOrder> orders{{1, 2, 3, 4, 5}, {2, 3, 1, 5, 4}, {5, 4, 3, 2, 1}};
    QVERIFY(writeWholeFile(ws.path("data"), orderFileLines(orders)).ok());
    const Expected<OrderData> read = readOrderFile(ws.path("data"));
    QVERIFY2(read.ok(), qPrintable(read.message()));
    QCOMPARE(read->repetitionCount, 3);
    // The heading and the count are not part of orderList; the titles are. Three repetitions of
    // six lines make 18 entries.
    QCOMPARE(read->orderList.size(), 18);
    QCOMPARE(read->orderList.at(0), QString(" -- TEST 1 --"));
    // The block of repetition r starts at 6 * (r - 1) with its title, so position p is at 6 * (r -
    // 1) + p. For r = 3 and p = 2 that is 14, and the order 5, 4, 3, 2, 1 has 4 there.
    QCOMPARE(read->orderList.at(14), QString("4")); // position 2 of repetition 3
    QCOMPARE(readOrderCountText(ws.path("data")).value(), QString("3"));
}

void TestFileFormats::orderFileRefused_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "<folder>" makes a folder, "<none>" no file
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("missing file") << QByteArray("<none>") << "nelze otevřít";
    QTest::newRow("folder in place of the file") << QByteArray("<folder>") << "složka";
    QTest::newRow("count not a number") << QByteArray("opakovani testu:\r\nabc\r\n") << "mezi 1 až 2000";
    QTest::newRow("count with decimal point") << QByteArray("opakovani testu:\r\n2.5\r\n") << "mezi 1 až 2000";
    QTest::newRow("count zero") << QByteArray("opakovani testu:\r\n0\r\n") << "mezi 1 až 2000";
    QTest::newRow("count 2001") << QByteArray("opakovani testu:\r\n2001\r\n") << "mezi 1 až 2000";
    // 2000000000 still fits an int, so this count parses and must be stopped by the range check,
    // before any list of six entries per repetition is sized from it.
    QTest::newRow("count billions") << QByteArray("opakovani testu:\r\n2000000000\r\n") << "mezi 1 až 2000";
    QTest::newRow("only one line") << QByteArray("opakovani testu:\r\n") << "mezi 1 až 2000";
    QTest::newRow("empty file") << QByteArray("") << "mezi 1 až 2000";
}

void TestFileFormats::orderFileRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, messagePart);
    TempWorkspace ws;
    // The two marker texts decide what stands at the path; other bytes, even none at all, are
    // written as a real file. An empty file therefore fails on its count, while a missing one
    // fails on opening.
    if (bytes == "<folder>")
        ws.mkdir("data");
    else if (bytes != "<none>")
        ws.write("data", bytes);
    const Expected<OrderData> read = readOrderFile(ws.path("data"));
    QVERIFY(!read.ok());
    QVERIFY2(read.message().contains(messagePart), qPrintable(read.message()));
    QVERIFY2(read.message().contains(ws.path("data")), "the message names the file");
}

void TestFileFormats::orderFileShortAndLong()
{
    TempWorkspace ws;
    // N = 2 but only the first block: the second block reads as empty texts.
    ws.write("short", "opakovani testu:\r\n2\r\n -- TEST 1 --\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    const Expected<OrderData> shortRead = readOrderFile(ws.path("short"));
    QVERIFY(shortRead.ok());
    QCOMPARE(shortRead->orderList.size(), 12);
    // The list keeps the size the count promises, 2 * 6 = 12, and the absent entries are filled
    // with empty strings. Code that indexes by repetition stays within the list, and missingLines
    // tells how many entries were filled in.
    QCOMPARE(shortRead->orderList.mid(6), QStringList(6, QString()));
    QCOMPARE(shortRead->missingLines, 6);

    // N = 2 with more lines after it: exactly 12 entries.
    QStringList lines = orderFileLines({{1, 2, 3, 4, 5}, {2, 1, 3, 4, 5}, {3, 2, 1, 4, 5}});
    // Three blocks are written, but the count line is turned from 3 to 2. The count rules: the
    // reader must stop after two blocks and ignore the third without reporting missing lines.
    lines[1] = QStringLiteral("2");
    ws.writeLines("long", lines);
    const Expected<OrderData> longRead = readOrderFile(ws.path("long"));
    QVERIFY(longRead.ok());
    QCOMPARE(longRead->repetitionCount, 2);
    QCOMPARE(longRead->orderList.size(), 12);
    QCOMPARE(longRead->orderList.at(7), QString("2"));
    QCOMPARE(longRead->missingLines, 0);
}

void TestFileFormats::orderEntryIndexing()
{
    // mid(2) drops the heading and the count, which leaves the same shape as OrderData::orderList.
    // Repetition and position both count from 1, and position 0 of a block would be its title.
    const QStringList list = orderFileLines({{1, 2, 3, 4, 5}, {3, 1, 5, 2, 4}}).mid(2);
    QCOMPARE(orderEntry(list, 2, 1), QString("3"));
    QCOMPARE(orderEntry(list, 2, 5), QString("4"));
    QCOMPARE(orderEntry(list, 1, 3), QString("3"));
    QCOMPARE(orderEntry(list, 3, 1), QString()); // beyond the list
    QVERIFY(isPlainSampleNumber("5"));
    // The refused texts sit close around the accepted form, one digit from 1 to 5: the neighbours
    // 0 and 6, an empty text, a blank on either side, two digits and a path.
    for (const char *bad : {"0", "6", "", " 1", "1 ", "../x", "12"})
        QVERIFY2(!isPlainSampleNumber(QString::fromLatin1(bad)), bad);
}

void TestFileFormats::ratingFileHeaderAndRowsReachDiskAtOnce()
{
    TempWorkspace ws;
    RatingFileWriter writer;
    QVERIFY(writer.create(ws.path("test - 1a.csv")).ok());
    QVERIFY(writer.appendRow(ratingRow(1, {"1", "2", "3", "4", "5"}, {"1,0", "1,0", "1,0", "1,0", "1,0"})).ok());
    // Still open: the row must already be on disk.
    QCOMPARE(ws.read("test - 1a.csv"),
             QByteArray("test c.,vzorek 1,vzorek 2,vzorek 3,vzorek 4,vzorek 5\r\n"
                        "1,\"1,0\",\"1,0\",\"1,0\",\"1,0\",\"1,0\",\r\n"));
    writer.close();
    // A closed writer must report the failure through its status, so a row that came too late is
    // not lost unnoticed.
    QVERIFY(!writer.appendRow("2,").ok());
}

void TestFileFormats::ratingRowMapsPositionsToSamples_data()
{
    QTest::addColumn<QStringList>("samples");
    QTest::addColumn<QStringList>("ratings");
    QTest::addColumn<QString>("row");
    // Input runs in playing order, output in sample order. Sample 3 was played first and got 3,5,
    // so 3,5 lands in the third rating column. Ratings are quoted because their decimal comma
    // would otherwise split the CSV cell.
    QTest::newRow("sample 3 at position 1")
        << QStringList{"3", "1", "5", "2", "4"} << QStringList{"3,5", "1,0", "1,0", "1,0", "1,0"}
        << R"(2,"1,0","1,0","3,5","1,0","1,0",)";
    QTest::newRow("reversed")
        << QStringList{"5", "4", "3", "2", "1"} << QStringList{"1,1", "2,2", "3,3", "4,4", "5,0"}
        << R"(2,"5,0","4,4","3,3","2,2","1,1",)";
}

void TestFileFormats::ratingRowMapsPositionsToSamples()
{
    QFETCH(QStringList, samples);
    QFETCH(QStringList, ratings);
    QFETCH(QString, row);
    std::array<QString, 5> s, r;
    for (int k = 0; k < 5; ++k) {
        s[k] = samples[k];
        r[k] = ratings[k];
    }
    QCOMPARE(ratingRow(2, s, r), row);
}

void TestFileFormats::ratingFileInAFolderFails()
{
    TempWorkspace ws;
    ws.mkdir("test - 1a.csv");
    RatingFileWriter writer;
    const Status status = writer.create(ws.path("test - 1a.csv"));
    QVERIFY(!status.ok());
    QVERIFY(status.message().contains("test - 1a.csv"));
    // The writer does not create a missing parent folder; that counts as a failure as well.
    QVERIFY(!writer.create(ws.path("missing-folder/test - 1a.csv")).ok());
}

void TestFileFormats::questionnaireRecord()
{
    QuestionnaireAnswers answers;
    answers.female = true;
    answers.age = QStringLiteral("věk 23");
    answers.inexperienced = true;
    // Titles and values alternate, ten lines in all, with flags written as 0 or 1. The age is free
    // text and is stored as typed, in UTF-8: the letter after v takes the two bytes c4 9b.
    QCOMPARE(encodeLines(questionnaireRecordLines(answers)),
             QByteArray("-- muz --\r\n0\r\n-- zena --\r\n1\r\n-- vek --\r\nv\xc4\x9bk 23\r\n"
                        "-- zkusenosti ano --\r\n0\r\n-- zkusenosti ne --\r\n1\r\n"));
}

void TestFileFormats::questionnaireSummary_data()
{
    QTest::addColumn<QStringList>("records"); // "m|f,age,y|n"
    QTest::addColumn<QByteArray>("summary");
    QTest::newRow("two listeners")
        << QStringList{"m,20,y", "f,25,n"}
        << QByteArray("vek,pocet_testovanych,\r\n20,1\r\n25,1\r\n,,\r\n"
                      "pocet_muzu,pocet_zen,,rsp. se zkusenostmi,rsp. bez zkusenosti\r\n1,1,,1,1\r\n");
    QTest::newRow("one listener")
        << QStringList{"m,20,y"}
        << QByteArray("vek,pocet_testovanych,\r\n20,1\r\n,,\r\n"
                      "pocet_muzu,pocet_zen,,rsp. se zkusenostmi,rsp. bez zkusenosti\r\n1,0,,1,0\r\n");
    // An age is listed only when its text is a plain number from 10 to 90. 9, 91, 020, a leading
    // blank, an empty text and abc get no age row, yet the six people still count by sex and
    // experience: 3 and 3, 2 and 4.
    QTest::newRow("ages outside the list count only in the totals")
        << QStringList{"m,9,y", "m,91,y", "f,020,n", "f, 20,n", "f,,n", "m,abc,n"}
        << QByteArray("vek,pocet_testovanych,\r\n,,\r\n"
                      "pocet_muzu,pocet_zen,,rsp. se zkusenostmi,rsp. bez zkusenosti\r\n3,3,,2,4\r\n");
    QTest::newRow("ascending ages, bounds included")
        << QStringList{"m,90,y", "m,10,y", "f,23,n", "f,23,n", "f,23,n", "f,23,n"}
        << QByteArray("vek,pocet_testovanych,\r\n10,1\r\n23,4\r\n90,1\r\n,,\r\n"
                      "pocet_muzu,pocet_zen,,rsp. se zkusenostmi,rsp. bez zkusenosti\r\n2,4,,2,4\r\n");
}

void TestFileFormats::questionnaireSummary()
{
    QFETCH(QStringList, records);
    QFETCH(QByteArray, summary);
    QVector<QuestionnaireRecord> parsed;
    for (const QString &spec : records) {
        // Each record passes through the writer and the parser before it is counted, so the
        // summary also depends on those two agreeing on the line layout.
        const Expected<QuestionnaireRecord> record =
            parseQuestionnaireRecord(questionnaireRecordLines(answersFrom(spec)), "x");
        QVERIFY(record.ok());
        parsed << record.value();
    }
    QCOMPARE(encodeLines(questionnaireSummaryLines(countRecords(parsed))), summary);
}

void TestFileFormats::questionnaireRecordWithBadFlag()
{
    QStringList lines = questionnaireRecordLines(QuestionnaireAnswers());
    // Index 7 is the value under the title for experience. A flag other than 0 or 1 must be
    // refused with the file and the offending text named, and a record cut to five lines is
    // refused too.
    lines[7] = QStringLiteral("ano");
    const Expected<QuestionnaireRecord> record = parseQuestionnaireRecord(lines, "dotaznik - 4.txt");
    QVERIFY(!record.ok());
    QVERIFY(record.message().contains("dotaznik - 4.txt"));
    QVERIFY(record.message().contains("ano"));
    QVERIFY(!parseQuestionnaireRecord(lines.mid(0, 5), "short").ok());
}

static ResultTable exampleTable()
{
    // Two repetitions give N + 3 = 5 rows: the heading, two rating rows, an empty row and the
    // averages, for example (3,5 + 3,0) / 2 = 3,25 for sample 1.
    return {{"test c.", "vzorek 1", "vzorek 2", "vzorek 3", "vzorek 4", "vzorek 5"},
            {"1", "3,5", "2,0", "4,5", "1,0", "5,0"},
            {"2", "3,0", "2,5", "4,0", "1,5", "4,5"},
            {"", "", "", "", "", ""},
            {"prumer", "3,25", "2,25", "4,25", "1,25", "4,75"}};
}

void TestFileFormats::resultFileExample()
{
    std::array<ResultTable, 6> tables;
    tables.fill(exampleTable());
    QuestionnaireAnswers answers;
    answers.female = true;
    answers.age = "23";
    answers.inexperienced = true;
    const QStringList orderList = orderFileLines({{1, 2, 3, 4, 5}, {3, 5, 1, 4, 2}}).mid(2);

    QByteArray expected;
    for (int t = 1; t <= 6; ++t) {
        expected += "TEST " + QByteArray::number(t) + "\r\n\r\n"
            "\"test c.\",\"vzorek 1\",\"vzorek 2\",\"vzorek 3\",\"vzorek 4\",\"vzorek 5\",\r\n"
            "\"1\",\"3,5\",\"2,0\",\"4,5\",\"1,0\",\"5,0\",\r\n"
            "\"2\",\"3,0\",\"2,5\",\"4,0\",\"1,5\",\"4,5\",\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\",\r\n"
            "\"prumer\",\"3,25\",\"2,25\",\"4,25\",\"1,25\",\"4,75\",\r\n"
            "\r\n";
    }
    expected += "\"zena\",\"23 let\",\"zk.: ne\",\r\n\r\npor. vzorku,,,,,\r\n\r\n,(1),(2),(3),(4),(5),\r\n"
                "test 1,1,2,3,4,5,\r\ntest 2,3,5,1,4,2,\r\n";
    const QStringList lines = resultFileLines(tables, answers, orderList, 2);
    // A test block takes N + 6 lines: title, empty line, N + 3 table rows, empty line. Six blocks,
    // five lines for the person and the order heading, and N order lines add up to 7N + 41, here
    // 55.
    QCOMPARE(lines.size(), 7 * 2 + 41);
    QCOMPARE(encodeLines(lines), expected);

    // An age with a double quote keeps the line valid CSV; a man with experience.
    answers = QuestionnaireAnswers();
    answers.male = true;
    answers.experienced = true;
    answers.age = QStringLiteral("2\"3");
    // With N = 2 a block has 8 lines, so index 6 * 8 = 48 is the line right after the last block,
    // the one about the person. The quote inside the age is doubled, as CSV requires.
    QCOMPARE(resultFileLines(tables, answers, orderList, 2).at(6 * 8), QString(R"("muz","2""3 let","zk.: ano",)"));
}

void TestFileFormats::resultFileLineCount_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("N = 1") << 1;
    QTest::newRow("N = 7") << 7;
}

void TestFileFormats::resultFileLineCount()
{
    QFETCH(int, n);
    ResultTable table(n + 3, QStringList(6, "1,0"));
    std::array<ResultTable, 6> tables;
    tables.fill(table);
    QVector<PresentationOrder> orders(n, PresentationOrder{1, 2, 3, 4, 5});
    const QStringList lines = resultFileLines(tables, QuestionnaireAnswers(), orderFileLines(orders).mid(2), n);
    QCOMPARE(lines.size(), 7 * n + 41);
    QCOMPARE(lines.last(), QStringLiteral("test %1,1,2,3,4,5,").arg(n));
}

void TestFileFormats::wholeFileWriteKeepsGoodFileOnFailure()
{
    TempWorkspace ws;
    ws.write("good.csv", "good\r\n");
    QVERIFY(writeWholeFile(ws.path("good.csv"), {"new"}).ok());
    // The old content is replaced, not appended to, and the line end is added by the writer.
    QCOMPARE(ws.read("good.csv"), QByteArray("new\r\n"));

    ws.mkdir("folder.csv");
    const Status status = writeWholeFile(ws.path("folder.csv"), {"x"});
    QVERIFY(!status.ok());
    QVERIFY(status.message().contains("folder.csv"));

    // A folder the program may not write into: the write fails and the good file stays as it
    // was. The refusal is the disk's answer to the first call (making the new file), so that the
    // case holds for root too, whom permissions do not stop.
    Status denied = Status::success();
    {
        // The plan lives only inside these braces, so the later read of good.csv runs without it.
        // Checking failed() shows that the planned fault was really met and that the refusal did
        // not come from elsewhere.
        DiskFaultPlan plan(1, EACCES);
        denied = writeWholeFile(ws.path("good.csv"), {"partial"});
        QVERIFY(plan.failed().has_value());
    }
    QVERIFY(!denied.ok());
    QCOMPARE(ws.read("good.csv"), QByteArray("new\r\n"));
}

QTEST_GUILESS_MAIN(TestFileFormats)
#include "test_fileformats.moc"
