// Reading every questionnaire record into the totals and the summary file.

#include "fakeservices.h"
#include "core/questionnaire/statistics.h"
#include "core/workspace/workspace.h"

#include <QtTest>

using Outcome = QuestionnaireStatistics::Outcome;

// Fixture files in the questionnaire folder: "name=m|f,age,y|n" writes a record with those
// answers; "name:text" writes the text with CR LF for every \n; "name~text" writes it unchanged.
static void writeFixture(const TempWorkspace &ws, const QStringList &files)
{
    // The folder is made even for an empty list, which is what sets the row "empty folder" apart
    // from "no questionnaire folder".
    ws.mkdir("dotazniky");
    for (const QString &file : files) {
        // The separator that comes first decides the form, so a text after a colon may itself
        // contain an equals sign.
        const int eq = file.indexOf('=');
        const int colon = file.indexOf(':');
        if (eq > 0 && (colon < 0 || eq < colon)) {
            ws.writeLines("dotazniky/" + file.left(eq), questionnaireRecordLines(answersFrom(file.mid(eq + 1))));
        } else if (colon > 0) {
            ws.write("dotazniky/" + file.left(colon), file.mid(colon + 1).replace("\n", "\r\n").toUtf8());
        } else {
            // This branch is reached only when the entry has no colon and no equals sign, so a
            // text given with a tilde must contain neither.
            const int tilde = file.indexOf('~');
            ws.write("dotazniky/" + file.left(tilde), file.mid(tilde + 1).toUtf8());
        }
    }
}

// The summary and stops tests run readQuestionnaireStatistics on fixture folders, the first for
// records that can be counted and the second for those that end the reading. The remaining tests
// cover the choice and order of record files and the label and axis calculations for the charts,
// which need no workspace.
class TestStatistics : public QObject
{
    Q_OBJECT
private slots:
    void summary_data();
    void summary();
    void stops_data();
    void stops();
    void recordNames_data();
    void recordNames();
    void pieLabels_data();
    void pieLabels();
    void countAxis_data();
    void countAxis();
};

// These lines follow the age rows in the summary. The row of values after them holds men, women,
// an empty cell, with experience and without experience.
static const QByteArray kTotalsHeader = ",,\r\npocet_muzu,pocet_zen,,rsp. se zkusenostmi,rsp. bez zkusenosti\r\n";

void TestStatistics::summary_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("summary");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("empty");

    // Several rows below share this result, because whatever else lies in their folders must not
    // change what these two listeners add up to.
    const QByteArray twoListeners = "vek,pocet_testovanych,\r\n20,1\r\n25,1\r\n" + kTotalsHeader + "1,1,,1,1\r\n";
    QTest::newRow("two listeners (man 20 yes, woman 25 no)")
        << QStringList { "dotaznik - 1.txt=m,20,y", "dotaznik - 2.txt=f,25,n" } << twoListeners << 2 << 0;
    QTest::newRow("one listener") << QStringList { "dotaznik - 1.txt=m,20,y" }
                                  << QByteArray("vek,pocet_testovanych,\r\n20,1\r\n" + kTotalsHeader + "1,0,,1,0\r\n")
                                  << 1 << 0;
    // Equal ages share one row, here 20,3. Two men and one woman, two with experience and one
    // without, give 2,1,,2,1.
    QTest::newRow("three of age 20") << QStringList { "dotaznik - 1.txt=m,20,y", "dotaznik - 2.txt=f,20,y",
        "dotaznik - 3.txt=m,20,n" } << QByteArray("vek,pocet_testovanych,\r\n20,3\r\n" + kTotalsHeader + "2,1,,2,1\r\n")
                                     << 3 << 0;
    // A missing number must not end the reading; record 3 still counts although there is no record
    // 2.
    QTest::newRow("gap in the numbering")
        << QStringList { "dotaznik - 1.txt=m,20,y", "dotaznik - 3.txt=f,25,n" } << twoListeners << 2 << 0;
    // The numbering need not start at 1 either.
    QTest::newRow("no record 1") << QStringList { "dotaznik - 4.txt=m,20,y", "dotaznik - 12.txt=f,25,n" }
                                 << twoListeners << 2 << 0;
    // The near misses hold a man of 30 with experience, so reading even one of them would add an
    // age row 30 and raise the totals.
    QTest::newRow("foreign files ignored") << QStringList { "dotaznik - 1.txt=m,20,y", "dotaznik - 2.txt=f,25,n",
        "poznamky.txt:muz 1\n", "dotaznik - 02.txt=m,30,y", "dotaznik - 3.txt.bak=m,30,y", "dotaznik - 3.TXT=m,30,y",
        "dotaznik-3.txt=m,30,y", "dotazniky.csv:stary\n" }
                                           << twoListeners << 2 << 0;
    // Ages 9 and 91 lie just outside the list, and 020, a blank before 20, an empty age and a word
    // are not taken as ages. All six people still count in the totals: men are records 1, 3, 5 and
    // 6, women 2 and 4, which gives 4,2,,4,2.
    QTest::newRow("ages outside the list count in the totals only")
        << QStringList { "dotaznik - 1.txt=m,9,y", "dotaznik - 2.txt=f,91,n", "dotaznik - 3.txt=m,020,n",
               "dotaznik - 4.txt=f, 20,y", "dotaznik - 5.txt=m,,y", "dotaznik - 6.txt=m,dvacet,y" }
        << QByteArray("vek,pocet_testovanych,\r\n" + kTotalsHeader + "4,2,,4,2\r\n") << 6 << 0;
    // Both limits belong to the list. The records come in as 90, 10, 90 and the rows go out as
    // 10,1 and 90,2.
    QTest::newRow("ages 10 and 90 are in, in ascending order")
        << QStringList { "dotaznik - 1.txt=m,90,y", "dotaznik - 2.txt=f,10,n", "dotaznik - 3.txt=f,90,n" }
        << QByteArray("vek,pocet_testovanych,\r\n10,1\r\n90,2\r\n" + kTotalsHeader + "1,2,,1,2\r\n") << 3 << 0;
    // A session ended before its questionnaire was saved leaves an empty record behind.
    QTest::newRow("empty record adds nothing")
        << QStringList { "dotaznik - 1.txt=m,20,y", "dotaznik - 2.txt:", "dotaznik - 3.txt=f,25,n" } << twoListeners
        << 2 << 1;
    // The tilde form keeps the bare line feeds, which the colon form would turn into CR LF. A
    // blank before a flag is accepted, unlike one before an age, and the last line needs no line
    // end.
    QTest::newRow("LF line ends and flags with blanks")
        << QStringList { "dotaznik - 1.txt~-- muz --\n1\n-- zena --\n0\n-- vek --\n20\n-- zkusenosti ano --\n 1\n"
                         "-- zkusenosti ne --\n0",
               "dotaznik - 2.txt=f,25,n" }
        << twoListeners << 2 << 0;
}

void TestStatistics::summary()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, summary);
    QFETCH(int, read);
    QFETCH(int, empty);
    TempWorkspace ws;
    writeFixture(ws, files);
    const Workspace workspace(ws.root());

    const QuestionnaireStatistics statistics = readQuestionnaireStatistics(workspace);
    QVERIFY2(statistics.outcome == Outcome::Counted, qPrintable(statistics.message));
    QCOMPARE(statistics.recordsRead, read);
    QCOMPARE(statistics.emptyRecords, empty);
    // Reading and writing are separate calls joined only by the totals, so the bytes compared
    // below depend on both.
    const Status written = writeQuestionnaireSummary(workspace, statistics.totals);
    QVERIFY2(written.ok(), qPrintable(written.message()));
    QCOMPARE(ws.read("dotazniky/dotazniky.csv"), summary);
}

void TestStatistics::stops_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QStringList>("files");
    // The outcome travels as an int, which QTest knows already, so the enum needs no metatype
    // declaration here.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("inMessage");

    const int noRecords = int(Outcome::NoRecords);
    const int failed = int(Outcome::Failed);
    QTest::newRow("no questionnaire folder")
        << false << QStringList {} << noRecords << QStringList { "Žádná data k zobrazení." };
    QTest::newRow("empty folder") << true << QStringList {} << noRecords << QStringList { "Žádná data k zobrazení." };
    // The second file holds complete answers, but 0 is no record number, so the folder counts as
    // having no records.
    QTest::newRow("only foreign files") << true << QStringList { "poznamky.txt:1\n", "dotaznik - 0.txt=m,20,y" }
                                        << noRecords << QStringList { "Žádná data k zobrazení." };
    QTest::newRow("word on a flag line")
        << true
        << QStringList { "dotaznik - 1.txt=m,20,y",
               "dotaznik - 2.txt:-- muz --\n1\n-- zena --\n0\n-- vek --\n20\n-- zkusenosti ano --\nano\n"
               "-- zkusenosti ne --\n0\n" }
        << failed << QStringList { "dotaznik - 2.txt", "8", "ano" };
    QTest::newRow("decimal on a flag line")
        << true
        << QStringList { "dotaznik - 1.txt:-- muz --\n1,0\n-- zena --\n0\n-- vek --\n20\n-- a --\n1\n-- n --\n0\n" }
        << failed << QStringList { "dotaznik - 1.txt", "1,0" };
    QTest::newRow("negative flag")
        << true
        << QStringList { "dotaznik - 3.txt:-- muz --\n1\n-- zena --\n-1\n-- vek --\n20\n-- a --\n1\n-- n --\n0\n" }
        << failed << QStringList { "dotaznik - 3.txt", "-1" };
    QTest::newRow("flag line 2, a number but no flag")
        << true
        << QStringList { "dotaznik - 1.txt=m,20,y",
               "dotaznik - 2.txt:-- muz --\n2\n-- zena --\n0\n-- vek --\n20\n-- a --\n1\n-- n --\n0\n" }
        << failed << QStringList { "dotaznik - 2.txt", "na řádku 2 ", "„2“" };
    // 2147483647 is the largest signed 32-bit number, so adding two such flags would overflow. The
    // message has to name record 1, which means the flag itself is refused and not the sum.
    QTest::newRow("flags that would overflow a 32-bit count")
        << true
        << QStringList { "dotaznik - 1.txt:-- muz --\n2147483647\n-- zena --\n0\n-- vek --\n20\n-- a --\n1\n-- n --\n0\n",
               "dotaznik - 2.txt:-- muz --\n2147483647\n-- zena --\n0\n-- vek --\n20\n-- a --\n1\n-- n --\n0\n" }
        << failed << QStringList { "dotaznik - 1.txt", "2147483647" };
    // If the message were built with one arg() call after another, a %1 taken from the file could
    // be replaced by the next argument. Expecting the full sentence shows that the text comes
    // through unchanged.
    QTest::newRow("a flag text holding %1 is quoted as it stands")
        << true
        << QStringList { "dotaznik - 4.txt:-- muz --\n1\n-- zena --\n0\n-- vek --\n20\n-- a --\n%1\n-- n --\n0\n" }
        << failed << QStringList { "Dotazník „dotazniky/dotaznik - 4.txt“ je poškozený: na řádku 8 má být 0 nebo 1, je tam „%1“." };
    // Record 5 ends after the woman flag, without the lines for age and experience; it must be
    // reported, not counted in part.
    QTest::newRow("record cut short") << true
                                      << QStringList { "dotaznik - 1.txt=m,20,y",
                                             "dotaznik - 5.txt:-- muz --\n1\n-- zena --\n0\n" }
                                      << failed << QStringList { "dotaznik - 5.txt" };
}

void TestStatistics::stops()
{
    QFETCH(bool, folder);
    QFETCH(QStringList, files);
    QFETCH(int, outcome);
    QFETCH(QStringList, inMessage);
    TempWorkspace ws;
    // Without this call the questionnaire folder does not exist at all.
    if (folder)
        writeFixture(ws, files);
    const QuestionnaireStatistics statistics = readQuestionnaireStatistics(Workspace(ws.root()));
    QCOMPARE(int(statistics.outcome), outcome);
    for (const QString &part : inMessage)
        QVERIFY2(statistics.message.contains(part), qPrintable(statistics.message));
}

void TestStatistics::recordNames_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("records"); // in reading order
    // Sorted as text, 10 and 100 would come before 9.
    QTest::newRow("numeric order, not by name")
        << QStringList { "dotaznik - 10.txt", "dotaznik - 9.txt", "dotaznik - 100.txt", "dotaznik - 1.txt" }
        << QStringList { "dotaznik - 1.txt", "dotaznik - 9.txt", "dotaznik - 10.txt", "dotaznik - 100.txt" };
    // Each rejected name differs in one detail: a leading zero, the number 0, a missing blank, a
    // capital letter, a doubled extension, a blank after the number, or a letter in its place.
    QTest::newRow("only the names the program writes") << QStringList { "dotaznik - 2.txt", "dotaznik - 02.txt",
        "dotaznik - 0.txt", "dotaznik -2.txt", "Dotaznik - 3.txt", "dotaznik - 3.txt.txt", "dotaznik - 4 .txt",
        "dotaznik - x.txt" } << QStringList { "dotaznik - 2.txt" };
}

void TestStatistics::recordNames()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, records);
    TempWorkspace ws;
    for (const QString &file : files)
        ws.write("dotazniky/" + file, "");
    ws.mkdir("dotazniky/dotaznik - 5.txt"); // a folder is no record
    QStringList found;
    for (const RecordFile &record : findQuestionnaireRecords(Workspace(ws.root())))
        found << record.name;
    // Comparing whole lists checks the selection and the reading order at once.
    QCOMPARE(found, records);
}

void TestStatistics::pieLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    // 5 / 8 is 62.5 percent; the label shows two decimals and a decimal comma.
    QTest::newRow("5 of 8") << "muž" << 5 << 8 << "muž 62,50%";
    QTest::newRow("3 of 8") << "žena" << 3 << 8 << "žena 37,50%";
    QTest::newRow("all") << "muž" << 1 << 1 << "muž 100,00%";
    QTest::newRow("none") << "žena" << 0 << 1 << "žena 0,00%";
    QTest::newRow("1 of 3 rounds down") << "ano" << 1 << 3 << "ano 33,33%";
    // 2 / 3 is 66.666… percent and rounds to 66,67, which with the 33,33 of the row above makes
    // 100.
    QTest::newRow("2 of 3 rounds up") << "ne" << 2 << 3 << "ne 66,67%";
    QTest::newRow("half a hundredth rounds up") << "ano" << 1 << 16 << "ano 6,25%";
    QTest::newRow("1 of 8000 is exactly 0,0125") << "ano" << 1 << 8000 << "ano 0,01%";
    // A total of 0 must give 0,00% and not a division by zero.
    QTest::newRow("empty pie") << "muž" << 0 << 0 << "muž 0,00%";
}

void TestStatistics::pieLabels()
{
    QFETCH(QString, label);
    QFETCH(int, value);
    QFETCH(int, total);
    QFETCH(QString, text);
    QCOMPARE(pieSliceLabel(label, value, total), text);
}

void TestStatistics::countAxis_data()
{
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("step");
    // In each row the top is five steps high. With no bar the axis still runs to 5, so it never
    // has zero height.
    QTest::newRow("no bar") << 0 << 5 << 1;
    QTest::newRow("1") << 1 << 5 << 1;
    QTest::newRow("5") << 5 << 5 << 1;
    // 6 no longer fits under 5, so the step grows to 2 and the top to 10.
    QTest::newRow("6") << 6 << 10 << 2;
    // 11 passes 10, and the next step is 5, not 3 or 4, so the top jumps to 25.
    QTest::newRow("11") << 11 << 25 << 5;
    QTest::newRow("26") << 26 << 50 << 10;
    // A highest bar that equals the top fits without a further step: 5 * 200 = 1000.
    QTest::newRow("1000") << 1000 << 1000 << 200;
}

void TestStatistics::countAxis()
{
    QFETCH(int, highest);
    QFETCH(int, top);
    QFETCH(int, step);
    const CountAxisScale scale = countAxisScale(highest);
    QCOMPARE(scale.top, top);
    QCOMPARE(scale.step, step);
}

QTEST_GUILESS_MAIN(TestStatistics)
#include "test_statistics.moc"
