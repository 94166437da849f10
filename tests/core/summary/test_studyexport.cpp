// The export folder: a session's ratings and positions back out of hodnoceni.csv, the statistics
// and listener files with their empty cells, and which files the export replaces or leaves.

#include "studyfixture.h"
#include "core/summary/studyexport.h"

#include <cmath>

#include <QtTest>

class TestStudyExport : public QObject
{
    Q_OBJECT
private slots:
    void ratingsRoundTrip();
    void statisticsAndListenerFiles();
    void folderFilesReplacedOthersKept();
    void failuresNameTheFile();
    void screeningAndComparisonFiles_data();
    void screeningAndComparisonFiles();
};

// RFC 4180 records of a whole file whose lines end in CR LF (no line breaks inside fields).
static QVector<QStringList> csvRecords(const QByteArray &bytes)
{
    QVector<QStringList> records;
    const QString text = QString::fromUtf8(bytes);
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        QStringList fields{QString()};
        bool quoted = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.last() += '"';
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                fields << QString();
            } else {
                fields.last() += c;
            }
        }
        records << fields;
    }
    return records;
}

static QImage filled(int test)
{
    QImage image(40 + test, 30, QImage::Format_RGB32);
    image.fill(QColor(test * 40, 0, 0));
    return image;
}

void TestStudyExport::ratingsRoundTrip()
{
    TempWorkspace ws;
    const int n = 7;
    ws.writeLines(resultName(4), resultLines(n, spreadRating, answersFrom("m,45,y")));
    const QString backup = QStringLiteral("zaloha_vysledku_07.03.2016 14-05");
    const RatingFn other = [](int t, int r, int s) { return 10 + (2 * t + r + 7 * s) % 41; };
    // An age typed with a quote and a comma, which the export must quote.
    QuestionnaireAnswers typed = answersFrom("f,,n");
    typed.age = QStringLiteral("\"23\", let");
    ws.writeLines(backup + QStringLiteral("/") + resultName(4), resultLines(2, other, typed));

    const StudySummary summary = readStudy(ws.root(), true);
    QCOMPARE(summary.listeners.size(), 2);
    QVERIFY2(exportStudy(ws.root(), summary, filled), "");

    const QByteArray bytes = ws.read(QStringLiteral("souhrn_studie/hodnoceni.csv"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    const QVector<QStringList> records = csvRecords(bytes);
    QCOMPARE(records.size(), 1 + 6 * n * 5 + 6 * 2 * 5);
    QCOMPARE(records[0].join(','), QStringLiteral("zdroj,ucastnik,pohlavi,vek,zkusenost,test,opakovani,pozice,vzorek,hodnoceni,zahrnut"));
    QMap<QString, int> seen;
    for (int i = 1; i < records.size(); ++i) {
        const QStringList &row = records[i];
        QCOMPARE(row.size(), 11);
        QCOMPARE(row[10], QStringLiteral("ano")); // nobody screened
        const bool fromBackup = !row[0].isEmpty();
        const int t = row[5].toInt(), r = row[6].toInt(), position = row[7].toInt(), s = row[8].toInt();
        QCOMPARE(row[0], fromBackup ? backup : QString());
        QCOMPARE(row[1], QStringLiteral("4"));
        QCOMPARE(row.mid(2, 3).join('|'), fromBackup ? QStringLiteral("zena|\"23\", let|ne") : QStringLiteral("muz|45|ano"));
        // The sample presented at the exported position is the exported sample.
        QCOMPARE(orderedSample(r, position), s);
        const int tenths = (fromBackup ? other : spreadRating)(t, r, s);
        QCOMPARE(row[9], QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10));
        ++seen[row[0] + QStringLiteral("/%1/%2/%3").arg(t).arg(r).arg(s)];
    }
    QCOMPARE(seen.size(), records.size() - 1); // every rating exactly once
    for (int test = 1; test <= 6; ++test) {
        const QImage image(ws.path(QStringLiteral("souhrn_studie/test_%1.png").arg(test)));
        QCOMPARE(image.size(), filled(test).size());
        QCOMPARE(image.pixelColor(5, 5), QColor(test * 40, 0, 0));
    }
}

void TestStudyExport::statisticsAndListenerFiles()
{
    // Listeners 1..5 rate sample 1 of test 1 as 1,0 … 5,0 and everything else 3,0 (N = 1); so
    // sample 1 of test 1 has the statistics of {1, 2, 3, 4, 5}. Listener 6 (N = 2) rates by the
    // hand-computed case of the consistency test in test 2.
    TempWorkspace ws;
    for (int p = 1; p <= 5; ++p)
        ws.writeLines(resultName(p), resultLines(1, [p](int t, int, int s) { return t == 1 && s == 1 ? 10 * p : 30; }));
    const int grid[5][2] = {{10, 20}, {20, 30}, {30, 40}, {40, 50}, {10, 30}};
    QVERIFY(QDir(ws.root()).mkdir("zaloha_vysledku_x"));
    ws.writeLines(QStringLiteral("zaloha_vysledku_x/") + resultName(6),
                  resultLines(2, [&grid](int t, int r, int s) { return t == 2 ? grid[s - 1][r - 1] : 30; }));

    StudySummary summary = readStudy(ws.root(), false);
    QCOMPARE(summary.listeners.size(), 5);
    QStringList statistics = statisticsExportLines(summary);
    QCOMPARE(statistics.size(), 31);
    QCOMPARE(statistics[0], QStringLiteral("test,vzorek,n,prumer,sd,ci95_dolni,ci95_horni,median,q1,q3,min,max,skupina"));
    QCOMPARE(statistics[1], QStringLiteral("1,1,5,3.0000,1.5811,1.0368,4.9632,3.0000,2.0000,4.0000,1.0000,5.0000,a"));
    QCOMPARE(statistics[2], QStringLiteral("1,2,5,3.0000,0.0000,3.0000,3.0000,3.0000,3.0000,3.0000,3.0000,3.0000,a"));

    // One listener: no SD and no interval, empty cells rather than "nan".
    summary.listeners.resize(1);
    statistics = statisticsExportLines(summary);
    QCOMPARE(statistics[1], QStringLiteral("1,1,1,1.0000,,,,1.0000,1.0000,1.0000,1.0000,1.0000,"));
    summary.listeners.clear();
    statistics = statisticsExportLines(summary);
    QCOMPARE(statistics[30], QStringLiteral("6,5,0,,,,,,,,,,"));

    summary = readStudy(ws.root(), true);
    const QStringList listeners = listenerExportLines(summary);
    QCOMPARE(listeners.size(), 1 + 6 * 6);
    QCOMPARE(listeners[0], QStringLiteral("zdroj,ucastnik,test,opakovani,sd_opakovani,f,p,rozlisuje,zahrnut"));
    QCOMPARE(listeners[1], QStringLiteral(",1,1,1,,,,,ano"));
    // F = 3,625 with 4 and 5 df; p = 0,09518… (closed form of the F(4, 5) tail).
    const double x = 5 / (5 + 4 * 3.625);
    const double p = std::pow(x, 2.5) * (1 + 2.5 * (1 - x));
    QCOMPARE(listeners[32], QStringLiteral("zaloha_vysledku_x,6,2,2,0.8944,3.6250,%1,ne,ano").arg(QString::number(p, 'g', 4)));
    QCOMPARE(listeners[31], QStringLiteral("zaloha_vysledku_x,6,1,2,0.0000,,,,ano"));
    for (const QString &line : statistics + listeners)
        QVERIFY2(!line.contains("nan", Qt::CaseInsensitive) && !line.contains("inf"), qPrintable(line));
}

void TestStudyExport::folderFilesReplacedOthersKept()
{
    TempWorkspace ws;
    ws.writeLines(resultName(1), resultLines(2));
    ws.writeLines(QStringLiteral("souhrn_studie/poznamky.txt"), {QStringLiteral("moje poznámky")});
    ws.writeLines(QStringLiteral("souhrn_studie/hodnoceni.csv"), {QStringLiteral("stary")});
    ws.write(QStringLiteral("souhrn_studie/test_3.png"), "stary obrazek");
    const StudySummary summary = readStudy(ws.root(), false);

    // Images for every test but 3: the old test_3.png goes, the notes stay.
    QVERIFY(exportStudy(ws.root(), summary, [](int test) { return test == 3 ? QImage() : filled(test); }));
    QCOMPARE(ws.read(QStringLiteral("souhrn_studie/poznamky.txt")), encodeLines({QStringLiteral("moje poznámky")}));
    QCOMPARE(csvRecords(ws.read(QStringLiteral("souhrn_studie/hodnoceni.csv"))).size(), 1 + 6 * 2 * 5);
    QVERIFY(!ws.exists(QStringLiteral("souhrn_studie/test_3.png")));
    QVERIFY(ws.exists(QStringLiteral("souhrn_studie/test_6.png")));
    QCOMPARE(QDir(ws.path("souhrn_studie")).entryList(QDir::Files).size(), 6 + 5 + 1);

    // No image source at all: the six files only.
    QVERIFY(exportStudy(ws.root(), summary, {}));
    QCOMPARE(QDir(ws.path("souhrn_studie")).entryList(QDir::Files),
             (QStringList{"friedman.csv", "hodnoceni.csv", "posluchaci.csv", "poznamky.txt", "screening.csv",
                          "srovnani.csv", "statistika.csv"}));
}

void TestStudyExport::failuresNameTheFile()
{
    TempWorkspace ws;
    ws.writeLines(resultName(1), resultLines(1));
    const StudySummary summary = readStudy(ws.root(), false);

    // A file where the folder should be: refused, the file untouched.
    ws.write(QStringLiteral("souhrn_studie"), "soubor");
    Status status = exportStudy(ws.root(), summary, filled);
    QVERIFY(!status);
    QVERIFY2(status.message().contains("souhrn_studie"), qPrintable(status.message()));
    QCOMPARE(ws.read(QStringLiteral("souhrn_studie")), QByteArray("soubor"));
    QVERIFY(QFile::remove(ws.path("souhrn_studie")));

    // A folder where statistika.csv should be: the message names it; the file before it is
    // complete, and nothing after it is written.
    ws.mkdir(QStringLiteral("souhrn_studie/statistika.csv"));
    status = exportStudy(ws.root(), summary, filled);
    QVERIFY(!status);
    QVERIFY2(status.message().contains("statistika.csv"), qPrintable(status.message()));
    QCOMPARE(csvRecords(ws.read(QStringLiteral("souhrn_studie/hodnoceni.csv"))).size(), 31);
    QVERIFY(!ws.exists(QStringLiteral("souhrn_studie/posluchaci.csv")));
    QVERIFY(!ws.exists(QStringLiteral("souhrn_studie/test_1.png")));
}

void TestStudyExport::screeningAndComparisonFiles_data()
{
    QTest::addColumn<bool>("withoutExcluded");
    QTest::newRow("all listeners") << false;
    QTest::newRow("without the excluded") << true;
}

void TestStudyExport::screeningAndComparisonFiles()
{
    QFETCH(bool, withoutExcluded);
    // Six listeners, N = 2. Sample 5 is a hidden reference of test 1; listener 6 rates it 3,0
    // in both repetitions and is excluded. Sample 1 is worse than sample 5 for everybody.
    TempWorkspace ws;
    for (int p = 1; p <= 6; ++p) {
        ws.writeLines(resultName(p), resultLines(2, [p](int t, int r, int s) {
            if (s == 5)
                return t == 1 && p == 6 ? 30 : 10;
            return 20 + (s * 3 + p + r + t) % 20;
        }));
    }
    const StudySummary summary = readStudy(ws.root(), false);
    StudySettings settings;
    settings.roles[0][4] = SampleRole::HiddenReference;
    settings.setDecision(QString(), 2, false, QStringLiteral("kontrola, \"ručně\""));
    ScreeningExport screening{screenListeners(summary, settings), withoutExcluded};
    QCOMPARE(screening.screening.includedCount, 5);
    QVERIFY(exportStudy(ws.root(), summary, {}, &screening));

    const QVector<QStringList> rows = csvRecords(ws.read(QStringLiteral("souhrn_studie/screening.csv")));
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows[0].join(','), QStringLiteral("zdroj,ucastnik,rozhodnuti,pravidlo,reference_selhani,reference_prezentaci,"
                                               "reference_podil,kotva_selhani,kotva_prezentaci,kotva_podil,rucni_duvod"));
    QCOMPARE(rows[1].join('|'), QStringLiteral("|1|zahrnut|splnuje|0|2|0.0000|0|0||"));
    QCOMPARE(rows[2].join('|'), QStringLiteral("|2|zahrnut|rucne_ponechan|0|2|0.0000|0|0||kontrola, \"ručně\""));
    QCOMPARE(rows[6].join('|'), QStringLiteral("|6|vyloucen|skryta_reference|2|2|1.0000|0|0||"));

    const int n = withoutExcluded ? 5 : 6;
    const QVector<QStringList> pairs = csvRecords(ws.read(QStringLiteral("souhrn_studie/srovnani.csv")));
    QCOMPARE(pairs.size(), 1 + 6 * 10);
    QCOMPARE(pairs[0].join(','), QStringLiteral("test,vzorek_a,vzorek_b,n,rozdil_prumeru,ci95_dolni,ci95_horni,t,df,p_t,"
                                                "p_t_holm,V,p_wilcoxon,p_wilcoxon_holm,stejna_skupina"));
    for (const QStringList &pair : pairs.mid(1)) {
        QCOMPARE(pair.size(), 15);
        QCOMPARE(pair[3], QString::number(n));
        QVERIFY(pair[14] == QLatin1String("ano") || pair[14] == QLatin1String("ne"));
    }
    // Test 1, pair (1, 5): the values of compareSamples over the same listeners, as written.
    const StudySummary analysed = withoutExcluded ? includedOnly(summary, screening.screening.included()) : summary;
    const PairComparison &expected = compareSamples(sampleSums(analysed, 1)).pair(1, 5);
    const QStringList &row = pairs[4];
    QCOMPARE(row.mid(0, 3).join(','), QStringLiteral("1,1,5"));
    QCOMPARE(row[4].toDouble(), std::round(*expected.meanDifference * 1e4) / 1e4);
    QCOMPARE(row[8], QString::number(n - 1));
    QCOMPARE(row[12], QString::number(*expected.pWilcoxon, 'g', 6));

    const QVector<QStringList> friedman = csvRecords(ws.read(QStringLiteral("souhrn_studie/friedman.csv")));
    QCOMPARE(friedman.size(), 7);
    QCOMPARE(friedman[0].join(','), QStringLiteral("test,n,chi2,df,p"));
    QCOMPARE(friedman[1].mid(0, 2).join(','), QStringLiteral("1,%1").arg(n));
    QCOMPARE(friedman[1][3], QStringLiteral("4"));

    // The listener files say who entered the statistics; statistika.csv counts them.
    const QVector<QStringList> ratings = csvRecords(ws.read(QStringLiteral("souhrn_studie/hodnoceni.csv")));
    for (const QStringList &rating : ratings.mid(1))
        QCOMPARE(rating[10], withoutExcluded && rating[1] == QLatin1String("6") ? QStringLiteral("ne") : QStringLiteral("ano"));
    const QVector<QStringList> listeners = csvRecords(ws.read(QStringLiteral("souhrn_studie/posluchaci.csv")));
    QCOMPARE(listeners.last()[1], QStringLiteral("6"));
    QCOMPARE(listeners.last()[8], withoutExcluded ? QStringLiteral("ne") : QStringLiteral("ano"));
    const QVector<QStringList> statistics = csvRecords(ws.read(QStringLiteral("souhrn_studie/statistika.csv")));
    QCOMPARE(statistics[1][2], QString::number(n));
    QCOMPARE(statistics[1].size(), 13);
}

QTEST_GUILESS_MAIN(TestStudyExport)
#include "test_studyexport.moc"
