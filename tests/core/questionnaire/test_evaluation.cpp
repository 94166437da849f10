// The questionnaire evaluation without widgets: the summary before the images, and what each way of
// stopping leaves on disk.

#include "core/questionnaire/evaluation.h"
#include "core/workspace/workspace.h"
#include "fakechartimages.h"
#include "fakeservices.h"

#include <QtTest>

// Each row of outcome_data builds a fresh questionnaire folder, runs evaluateQuestionnaires with
// fake chart images and checks the returned status, the summary file and the number of image
// requests together.
class TestEvaluation : public QObject
{
    Q_OBJECT
private slots:
    void outcome_data();
    void outcome();
};

void TestEvaluation::outcome_data()
{
    QTest::addColumn<QStringList>("records");   // answers of dotaznik - 1, 2 …; "damaged" writes a bad flag
    QTest::addColumn<bool>("imagesFail");
    QTest::addColumn<int>("kind");              // -1 done, else Problem::Kind
    QTest::addColumn<QString>("text");          // the problem's text contains this
    QTest::addColumn<bool>("summaryWritten");
    QTest::addColumn<int>("imagesAsked");

    const int notice = int(Problem::Kind::Notice);
    const int failure = int(Problem::Kind::Failure);
    // This is the one row that succeeds. The totals at the end of outcome() are written for
    // exactly these two listeners, so another successful row would need the same totals or columns
    // of its own.
    QTest::newRow("two listeners") << QStringList{"m,30,y", "f,41,n"} << false << -1 << "" << true << 1;
    QTest::newRow("no record") << QStringList{} << false << notice << "Žádná data k zobrazení." << false << 0;
    // The good first record does not help: one damaged record stops the evaluation before the
    // summary is replaced or an image is requested.
    QTest::newRow("damaged record") << QStringList{"m,30,y", "damaged"} << false << failure << "dotaznik - 2.txt"
                                    << false << 0;
    // The summary is written before the images, so it stays on disk when drawing fails. The
    // request itself is still counted, hence one image call.
    QTest::newRow("images cannot be written") << QStringList{"m,30,y"} << true << failure << "Obrázek dotazníků"
                                              << true << 1;
}

void TestEvaluation::outcome()
{
    QFETCH(QStringList, records);
    QFETCH(bool, imagesFail);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, summaryWritten);
    QFETCH(int, imagesAsked);

    TempWorkspace ws;
    ws.mkdir("dotazniky");
    // This marker text shows afterwards whether the summary was replaced or left alone.
    ws.write("dotazniky/dotazniky.csv", "earlier summary");
    for (int i = 0; i < records.size(); ++i) {
        const QString record = QStringLiteral("dotazniky/dotaznik - %1.txt").arg(i + 1);
        if (records[i] == "damaged")
            ws.writeLines(record, {"pohlaví:", "7", "", "", "", "", "", "", "", ""});
        else
            QVERIFY(writeQuestionnaireRecord(ws.path(record), answersFrom(records[i])).ok());
    }
    const Workspace workspace(ws.root());
    FakeChartImages images;
    images.failQuestionnaire = imagesFail;

    const Expected<QuestionnaireTotals> evaluated = evaluateQuestionnaires(workspace, images);
    // The image requests and the summary are checked before the branch on kind, so they hold for
    // failing rows as well.
    QCOMPARE(images.questionnaireTotals.size(), imagesAsked);
    QCOMPARE(ws.read("dotazniky/dotazniky.csv") != "earlier summary", summaryWritten);
    if (kind >= 0) {
        QVERIFY(!evaluated.ok());
        QCOMPARE(int(evaluated.status().problem().kind), kind);
        QVERIFY2(evaluated.message().contains(text), qPrintable(evaluated.message()));
        // A failed result has no totals to look at, so the checks below are for success only.
        return;
    }
    QVERIFY2(evaluated.ok(), qPrintable(evaluated.message()));
    QCOMPARE(evaluated->men, 1);
    QCOMPARE(evaluated->women, 1);
    QCOMPARE(evaluated->experienced, 1);
    QCOMPARE(evaluated->inexperienced, 1);
    // The charts are drawn from the totals that were counted, into the three images.
    QCOMPARE(images.questionnaireTotals.first().men, 1);
    // ageCounts starts at age 10, so age 30 is counted at index 20 and age 41 at index 31.
    QCOMPARE(images.questionnaireTotals.first().ageCounts[30 - 10], 1);
    QCOMPARE(images.questionnaireTotals.first().ageCounts[41 - 10], 1);
    QCOMPARE(images.paths, QStringList({ws.path("dotazniky/pohlavi.png"), ws.path("dotazniky/zkusenosti.png"),
                                        ws.path("dotazniky/vekove_rozlozeni.png")}));
}

QTEST_GUILESS_MAIN(TestEvaluation)
#include "test_evaluation.moc"
