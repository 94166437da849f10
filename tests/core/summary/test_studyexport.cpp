// The export folder: a session's ratings and positions back out of hodnoceni.csv, the statistics
// and listener files with their empty cells, and which files the export replaces or leaves.

#include "studyfixture.h"
#include "core/summary/studyexport.h"

#include <QtTest>

class TestStudyExport : public QObject
{
    Q_OBJECT
private slots:
    void ratingsRoundTrip();
    void statisticsAndListenerFiles();
    void folderFilesReplacedOthersKept();
    void failuresNameTheFile();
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
    QCOMPARE(records[0].join(','), QStringLiteral("zdroj,ucastnik,pohlavi,vek,zkusenost,test,opakovani,pozice,vzorek,hodnoceni"));
    QMap<QString, int> seen;
    for (int i = 1; i < records.size(); ++i) {
        const QStringList &row = records[i];
        QCOMPARE(row.size(), 10);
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
    QCOMPARE(statistics[0], QStringLiteral("test,vzorek,n,prumer,sd,ci95_dolni,ci95_horni,median,q1,q3,min,max"));
    QCOMPARE(statistics[1], QStringLiteral("1,1,5,3.0000,1.5811,1.0368,4.9632,3.0000,2.0000,4.0000,1.0000,5.0000"));
    QCOMPARE(statistics[2], QStringLiteral("1,2,5,3.0000,0.0000,3.0000,3.0000,3.0000,3.0000,3.0000,3.0000,3.0000"));

    // One listener: no SD and no interval, empty cells rather than "nan".
    summary.listeners.resize(1);
    statistics = statisticsExportLines(summary);
    QCOMPARE(statistics[1], QStringLiteral("1,1,1,1.0000,,,,1.0000,1.0000,1.0000,1.0000,1.0000"));
    summary.listeners.clear();
    statistics = statisticsExportLines(summary);
    QCOMPARE(statistics[30], QStringLiteral("6,5,0,,,,,,,,,"));

    summary = readStudy(ws.root(), true);
    const QStringList listeners = listenerExportLines(summary);
    QCOMPARE(listeners.size(), 1 + 6 * 6);
    QCOMPARE(listeners[0], QStringLiteral("zdroj,ucastnik,test,opakovani,sd_opakovani,f,p,rozlisuje"));
    QCOMPARE(listeners[1], QStringLiteral(",1,1,1,,,,"));
    // F = 3,625 with 4 and 5 df; p = 0,09518… (closed form of the F(4, 5) tail).
    const double x = 5 / (5 + 4 * 3.625);
    const double p = std::pow(x, 2.5) * (1 + 2.5 * (1 - x));
    QCOMPARE(listeners[32], QStringLiteral("zaloha_vysledku_x,6,2,2,0.8944,3.6250,%1,ne").arg(QString::number(p, 'g', 4)));
    QCOMPARE(listeners[31], QStringLiteral("zaloha_vysledku_x,6,1,2,0.0000,,,"));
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
    QCOMPARE(QDir(ws.path("souhrn_studie")).entryList(QDir::Files).size(), 3 + 5 + 1);

    // No image source at all: the three files only.
    QVERIFY(exportStudy(ws.root(), summary, {}));
    QCOMPARE(QDir(ws.path("souhrn_studie")).entryList(QDir::Files),
             (QStringList{"hodnoceni.csv", "posluchaci.csv", "poznamky.txt", "statistika.csv"}));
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

QTEST_GUILESS_MAIN(TestStudyExport)
#include "test_studyexport.moc"
