// The results of one test from its per-test rating file: the comma-separated loading, the results
// table with its exact averages, and the refusals of files that cannot be trusted.

#include "fakeservices.h"
#include "core/results/testresults.h"

#include <QtTest>

using Ratings = QVector<QStringList>; // rows of five rating texts, samples 1..5

// addColumn<Ratings> and QFETCH pass the rows through QtTest's data table as a variant, which
// needs Ratings to be a known meta-type.
Q_DECLARE_METATYPE(Ratings)

class TestTestResults : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs a slot named X_data first to fill a table, then calls X once per row of it. The
    // pairing is by name alone, so both slots must be renamed together.
    void csvLine_data();
    void csvLine();
    void csvRowsSkipOnlyEmptyLines();

    void averages_data();
    void averages();
    void wholeTableOfASmallTest();

    void refused_data();
    void refused();
    void missingFileIsNamed();
    void fileWithBareLineFeedsLoads();
};

// Six fields, while a data row written with a trailing comma parses to seven. The two shapes meet
// in the same file.
static const QString kHeader = QStringLiteral("test c.,vzorek 1,vzorek 2,vzorek 3,vzorek 4,vzorek 5");

// The lines of a per-test rating file as the rating screen writes them.
static QStringList ratingFileLines(const Ratings &rows)
{
    // The header takes index 0, so repetition k + 1 ends up at line index k + 1.
    QStringList lines{kHeader};
    for (int k = 0; k < rows.size(); ++k) {
        // The repetition number stays unquoted, while the ratings are quoted because their decimal
        // comma would otherwise split them. The ratings 3,5 and 1,0 as the first two of row 1 give
        // 1,"3,5","1,0", and so on, with a comma after the last one too.
        QString line = QString::number(k + 1) + QLatin1Char(',');
        for (const QString &rating : rows.at(k))
            line += QLatin1Char('"') + rating + QStringLiteral("\",");
        lines << line;
    }
    return lines;
}

void TestTestResults::csvLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("data row: trailing comma gives a seventh, empty field")
        << R"(2,"1,0","1,0","3,5","1,0","1,0",)"
        << QStringList{"2", "1,0", "1,0", "3,5", "1,0", "1,0", ""};
    QTest::newRow("header: six fields") << kHeader
                                        << QStringList{"test c.", "vzorek 1", "vzorek 2", "vzorek 3", "vzorek 4",
                                                       "vzorek 5"};
    QTest::newRow("doubled quote inside quotes") << R"("a""b",c)" << QStringList{"a\"b", "c"};
    QTest::newRow("empty quoted fields") << R"("","",)" << QStringList{"", "", ""};
    // The comma after the 3 is still inside the open quote, so the rest of the line is one field,
    // 3,5, rather than two.
    QTest::newRow("unclosed quote runs to the end") << R"(1,"3,5)" << QStringList{"1", "3,5"};
    // A quote opens a quoted field only as the field's first character. After the 3 it is ordinary
    // text and does not hide the comma that follows.
    QTest::newRow("quote inside an unquoted field stays") << R"(3"5,x)" << QStringList{"3\"5", "x"};
    // The blank before the quote makes the second field an unquoted one, so its quotes are kept as
    // text along with the blanks.
    QTest::newRow("blanks are kept") << R"( 1 , "2" )" << QStringList{" 1 ", " \"2\" "};
    // A single line never parses to zero fields. Dropping blank lines is therefore left to
    // parseCsvRows.
    QTest::newRow("empty line: one empty field") << "" << QStringList{""};
}

void TestTestResults::csvLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(parseCsvLine(line), fields);
}

void TestTestResults::csvRowsSkipOnlyEmptyLines()
{
    // Seven lines go in and five rows come out. The empty line and the line holding just "" both
    // parse to one empty field and are dropped. A lone comma gives two fields and a single blank
    // gives a non-empty one, so those two stay.
    const QStringList lines{kHeader, "", R"(1,"2,0",)", R"("")", ",", " ", R"(2,"3,0",)"};
    const QVector<QStringList> rows = parseCsvRows(lines);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(1), (QStringList{"1", "2,0", ""}));
    QCOMPARE(rows.at(2), (QStringList{"", ""})); // two empty fields: a row, not a blank line
    QCOMPARE(rows.at(3), QStringList{" "});
    QCOMPARE(rows.at(4).at(0), QString("2"));
}

void TestTestResults::averages_data()
{
    QTest::addColumn<Ratings>("ratings");
    QTest::addColumn<QStringList>("averageRow");
    QTest::addColumn<QVector<double>>("heights");

    // Sample 2 sums to 4,0 over three rows, 1.333..., shown as 1,33. Sample 5 sums to 12,2, giving
    // 4.0666..., shown as 4,07. The heights hold the unrounded quotients.
    QTest::newRow("3,0 3,5 4,0 | 1,0 1,0 2,0 | mixed")
        << Ratings{{"3,0", "1,0", "5,0", "2,5", "4,0"},
                   {"3,5", "1,0", "5,0", "2,5", "4,1"},
                   {"4,0", "2,0", "5,0", "2,6", "4,1"}}
        << QStringList{"prumer", "3,50", "1,33", "5,00", "2,53", "4,07"}
        << QVector<double>{3.5, 4.0 / 3, 5.0, 7.6 / 3, 12.2 / 3};
    // Sample 1 sums to 4,1 over four rows, exactly 1.025. The nearest double lies slightly below
    // that, so rounding the double to two decimals would give 1,02. The expected 1,03 needs the
    // rounding done on the exact sum.
    QTest::newRow("exact half rounds up: 1,0 1,0 1,0 1,1")
        << Ratings{{"1,0", "1,0", "1,0", "1,0", "1,0"},
                   {"1,0", "1,0", "1,0", "1,0", "1,0"},
                   {"1,0", "1,0", "1,0", "1,0", "1,0"},
                   {"1,1", "1,0", "1,0", "1,0", "5,0"}}
        << QStringList{"prumer", "1,03", "1,00", "1,00", "1,00", "2,00"}
        << QVector<double>{1.025, 1.0, 1.0, 1.0, 2.0};
    // The last rating is written as 4 without a decimal, and it is accepted and averaged as 4,00.
    QTest::newRow("N = 1: the single rating with two decimals")
        << Ratings{{"3,5", "1,0", "5,0", "2,7", "4"}}
        << QStringList{"prumer", "3,50", "1,00", "5,00", "2,70", "4,00"}
        << QVector<double>{3.5, 1.0, 5.0, 2.7, 4.0};
}

void TestTestResults::averages()
{
    QFETCH(Ratings, ratings);
    QFETCH(QStringList, averageRow);
    QFETCH(QVector<double>, heights);
    const int n = int(ratings.size());
    const Expected<TestResults> results = computeTestResults(ratingFileLines(ratings), n, "test - 1a.csv");
    // This check has to come before results is dereferenced, and it prints the refusal when the
    // load failed.
    QVERIFY2(results.ok(), qPrintable(results.message()));
    const ResultTable &table = results->table;
    // The table is the header, n repetition rows, a blank row and the average row. With n = 3 that
    // is six rows, the blank one at index 4 and the averages at index 5.
    QCOMPARE(table.size(), n + 3);
    QCOMPARE(table.at(n + 1), QStringList(6, QString()));
    QCOMPARE(table.at(n + 2), averageRow);
    // The averages field must carry the full quotient, not the two-decimal text: 1.33 in place of
    // 4/3 would miss by about 0.003.
    for (int s = 0; s < 5; ++s)
        QVERIFY2(qAbs(results->averages[s] - heights.at(s)) < 1e-12,
                 qPrintable(QString("sample %1: %2").arg(s + 1).arg(results->averages[s], 0, 'g', 17)));
}

void TestTestResults::wholeTableOfASmallTest()
{
    // The rows stay exactly as the file holds them, the repetition numbers included, and the
    // empty seventh column of the data rows is gone.
    const QStringList lines{kHeader, R"(1,"3,5","2,0","4,5","1,0","5,0",)", R"(2,"3,0","2,5","4,0","1,5","4,5",)"};
    const Expected<TestResults> results = computeTestResults(lines, 2, "test - 1a.csv");
    QVERIFY2(results.ok(), qPrintable(results.message()));
    const ResultTable expected{
        {"test c.", "vzorek 1", "vzorek 2", "vzorek 3", "vzorek 4", "vzorek 5"},
        {"1", "3,5", "2,0", "4,5", "1,0", "5,0"},
        {"2", "3,0", "2,5", "4,0", "1,5", "4,5"},
        {"", "", "", "", "", ""},
        {"prumer", "3,25", "2,25", "4,25", "1,25", "4,75"},
    };
    // Comparing the whole table also fixes the order of rows and the width of six columns. The
    // first average is (3,5 + 3,0) / 2 = 3,25.
    QCOMPARE(results->table, expected);
}

// Each row gives the lines, the expected number of repetitions and fragments that the refusal must
// contain. Columns in the messages are sample numbers and rows are repetitions, so neither the
// repetition column nor the header is counted.
void TestTestResults::refused_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("repetitions");
    QTest::addColumn<QStringList>("messageParts");

    const QString good = R"(1,"1,0","1,0","1,0","1,0","1,0",)";
    QTest::newRow("decimal point")
        << QStringList{kHeader, good, R"(2,"1,0","1,0","3.5","1,0","1,0",)"} << 2
        << QStringList{"„3.5“", "test - 5d.csv", "sloupci 3, řádku 2"};
    QTest::newRow("empty cell") << QStringList{kHeader, R"(1,"1,0","","1,0","1,0","1,0",)"} << 1
                                << QStringList{"„“", "sloupci 2, řádku 1"};
    // Three ratings and the trailing comma leave an empty field where sample 4 belongs, so the
    // refusal reads like that of an empty cell.
    QTest::newRow("row cut short") << QStringList{kHeader, R"(1,"1,0","1,0","1,0",)"} << 1
                                   << QStringList{"„“", "sloupci 4, řádku 1"};
    QTest::newRow("two decimals") << QStringList{kHeader, R"(1,"3,55","1,0","1,0","1,0","1,0",)"} << 1
                                  << QStringList{"„3,55“"};
    QTest::newRow("above the scale") << QStringList{kHeader, R"(1,"1,0","1,0","1,0","1,0","5,1",)"} << 1
                                     << QStringList{"„5,1“", "sloupci 5"};
    QTest::newRow("below the scale") << QStringList{kHeader, R"(1,"0,9","1,0","1,0","1,0","1,0",)"} << 1
                                     << QStringList{"„0,9“"};
    // Chained QString::arg calls would put the next argument into the %1 that came from the cell.
    // Matching the long sentence shows that the cell text, column, row and file name each land in
    // their own place.
    QTest::newRow("a cell quoting %1 stays as it is")
        << QStringList{kHeader, R"(1,"%1","1,0","1,0","1,0","1,0",)"} << 1
        << QStringList{"Text „%1“ ve sloupci 1, řádku 1 souboru „test - 5d.csv“ není hodnocení"};
    // Two rows where three are due: the first missing cell is sample 1 of row 3, and the message
    // gives both counts, found and expected.
    QTest::newRow("fewer rows than repetitions") << QStringList{kHeader, good, good} << 3
                                                 << QStringList{"test - 5d.csv", "sloupci 1, řádku 3", "(2)", "(3)"};
    QTest::newRow("header only") << QStringList{kHeader} << 1 << QStringList{"sloupci 1, řádku 1"};
    // With no header at all, the message still points at the first missing rating, just as for a
    // file holding the header alone.
    QTest::newRow("empty file") << QStringList{} << 1 << QStringList{"sloupci 1, řádku 1"};
    // No single cell is at fault here, so the expected fragments are the two counts and the file
    // name instead of a position.
    QTest::newRow("more rows than repetitions") << QStringList{kHeader, good, good, good} << 2
                                                << QStringList{"test - 5d.csv", "více", "(3)", "(2)"};
}

void TestTestResults::refused()
{
    QFETCH(QStringList, lines);
    QFETCH(int, repetitions);
    QFETCH(QStringList, messageParts);
    const Expected<TestResults> results = computeTestResults(lines, repetitions, "test - 5d.csv");
    QVERIFY(!results.ok());
    // Fragments are searched for separately, so the wording between them may change without
    // breaking this test.
    for (const QString &part : messageParts)
        QVERIFY2(results.message().contains(part), qPrintable(results.message()));
}

void TestTestResults::missingFileIsNamed()
{
    // Nothing is written into the workspace, so the path given to the loader does not exist.
    TempWorkspace ws;
    const Expected<TestResults> results = loadTestResults(ws.path("test - 5c.csv"), 2, "test - 5c.csv");
    QVERIFY(!results.ok());
    QVERIFY2(results.message().contains("test - 5c.csv"), qPrintable(results.message()));
}

void TestTestResults::fileWithBareLineFeedsLoads()
{
    // A file edited by hand may lose its CR and its last line end; the ratings still load.
    TempWorkspace ws;
    // Lines end in a bare LF, a blank line separates the two data rows, and the last row has no
    // line end.
    ws.write("test - 1a.csv", QByteArray(kHeader.toUtf8()) + "\n1,\"3,5\",\"2,0\",\"4,5\",\"1,0\",\"5,0\",\n\n"
                                  "2,\"3,0\",\"2,5\",\"4,0\",\"1,5\",\"4,5\",");
    // Two repetitions are expected although the text has four lines. The load succeeds only if the
    // blank line is not counted as a row.
    const Expected<TestResults> results = loadTestResults(ws.path("test - 1a.csv"), 2, "test - 1a.csv");
    QVERIFY2(results.ok(), qPrintable(results.message()));
    // The ratings are those of wholeTableOfASmallTest, so the average row must be the same as
    // there.
    QCOMPARE(results->table.last(), (QStringList{"prumer", "3,25", "2,25", "4,25", "1,25", "4,75"}));
}

QTEST_GUILESS_MAIN(TestTestResults)
#include "test_testresults.moc"
