// Reading the study back: result files of the root and of backup folders, the listeners' ratings
// and presentation positions, their order, and the files that are skipped with their reasons.

#include "core/backup/backup.h"
#include "core/summary/study.h"
#include "core/workspace/filereader.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/workspace.h"
#include "studyfixture.h"

#include "core/workspace/sessionrecord.h"
#include <QtTest>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

class TestStudy : public QObject
{
    Q_OBJECT
private slots:
    void ratingsAndPositionsReadBack();
    void questionnaireAnswersReadBack_data();
    void questionnaireAnswersReadBack();
    void badFiles_data();
    void badFiles();
    void onlyResultFilesCount();
    void entriesNotReadAreListed_data();
    void entriesNotReadAreListed();
    void sameFileCountedOnce_data();
    void sameFileCountedOnce();
    void participantNumbersAsTheBackupTakesThem_data();
    void participantNumbersAsTheBackupTakesThem();
    void listenersSortedBySourceThenNumber();
    void progressAndCancel();
    void stationsAndSessionRecordsReadBack();
};

void TestStudy::ratingsAndPositionsReadBack()
{
    TempWorkspace ws;
    const int n = 4;
    ws.writeLines(resultName(1), resultLines(n));
    QVERIFY(QDir(ws.root()).mkdir(QStringLiteral("zaloha_vysledku_07.03.2016 14-05")));
    const RatingFn other = [](int t, int r, int s) { return 10 + (t + 2 * r + 5 * s) % 41; };
    ws.writeLines(QStringLiteral("zaloha_vysledku_07.03.2016 14-05/") + resultName(1), resultLines(1, other));

    const StudySummary summary = readStudy(ws.root(), true);
    QVERIFY2(summary.skipped.isEmpty(), qPrintable(skippedFilesMessage(summary.skipped)));
    QCOMPARE(summary.listeners.size(), 2);
    const ListenerData &root = summary.listeners.at(0);
    QCOMPARE(root.source, QString());
    QCOMPARE(root.participant, 1);
    QCOMPARE(root.repetitions, n);
    for (int t = 1; t <= 6; ++t) {
        for (int s = 1; s <= 5; ++s) {
            qint64 sum = 0;
            for (int r = 1; r <= n; ++r) {
                QCOMPARE(root.rating(t, r, s), spreadRating(t, r, s));
                sum += spreadRating(t, r, s);
            }
            QCOMPARE(root.average(t, s), sum / (10.0 * n));
        }
    }
    for (int r = 1; r <= n; ++r) {
        for (int k = 1; k <= 5; ++k)
            QCOMPARE(root.position(r, orderedSample(r, k)), k);
    }
    const ListenerData &backup = summary.listeners.at(1);
    QCOMPARE(backup.source, QStringLiteral("zaloha_vysledku_07.03.2016 14-05"));
    QCOMPARE(backup.repetitions, 1);
    QCOMPARE(backup.rating(6, 1, 5), other(6, 1, 5));
    QCOMPARE(listenerLabel(backup), QStringLiteral("zaloha_vysledku_07.03.2016 14-05 / 1"));
    // A folder name with a per cent sign is shown as it is, not as a placeholder.
    ListenerData oddlyNamed = backup;
    oddlyNamed.source = QStringLiteral("zaloha_vysledku_%2");
    QCOMPARE(listenerLabel(oddlyNamed), QStringLiteral("zaloha_vysledku_%2 / 1"));

    // Without the backups only the root's listener is read.
    QCOMPARE(readStudy(ws.root(), false).listeners.size(), 1);
}

void TestStudy::questionnaireAnswersReadBack_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("experience");
    QTest::newRow("man, experienced") << "m,45,y" << "muz" << "45" << "ano";
    QTest::newRow("woman, not experienced") << "f,23,n" << "zena" << "23" << "ne";
    QTest::newRow("typed age with diacritics") << "m,dvacet let,n" << "muz" << "dvacet let" << "ne";
    QTest::newRow("empty age") << "f,,y" << "zena" << "" << "ano";
}

void TestStudy::questionnaireAnswersReadBack()
{
    QFETCH(QString, answers);
    QFETCH(QString, sex);
    QFETCH(QString, age);
    QFETCH(QString, experience);
    TempWorkspace ws;
    ws.writeLines(resultName(3), resultLines(2, spreadRating, answersFrom(answers)));
    const StudySummary summary = readStudy(ws.root(), false);
    QCOMPARE(summary.listeners.size(), 1);
    QCOMPARE(summary.listeners[0].sex, sex);
    QCOMPARE(summary.listeners[0].age, age);
    QCOMPARE(summary.listeners[0].experience, experience);
}

// A way to spoil a good result file of N = 3 (62 lines: tests 1 and 2 begin at lines 1 and 10, the
// questionnaire line is line 55, the order lines are the last three).
using Spoil = std::function<void(TempWorkspace &ws, const QString &name, QStringList lines)>;
Q_DECLARE_METATYPE(Spoil)

void TestStudy::badFiles_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("reason"); // a part of the Czech reason

    const auto edit = [](std::function<void(QStringList &)> change) -> Spoil {
        return [change](TempWorkspace &ws, const QString &name, QStringList lines) {
            change(lines);
            ws.writeLines(name, lines);
        };
    };
    QTest::newRow("empty file") << Spoil([](TempWorkspace &ws, const QString &name, QStringList) {
        ws.write(name, QByteArray());
    }) << "Soubor je prázdný.";
    QTest::newRow("a folder named like a result file")
        << Spoil([](TempWorkspace &ws, const QString &name, QStringList) { ws.mkdir(name); }) << "složka";
    QTest::newRow("truncated in test 4") << edit([](QStringList &l) { l = l.mid(0, 30); })
                                         << "Soubor je zkrácený: končí po řádku 30";
    QTest::newRow("truncated in the order lines") << edit([](QStringList &l) { l.removeLast(); })
                                                  << "chybí řádek pořadí „test 3,…“";
    QTest::newRow("cut in the middle of a line")
        << Spoil([](TempWorkspace &ws, const QString &name, QStringList lines) {
               ws.write(name, encodeLines(lines).left(200));
           })
        << "Řádek 7: místo řádku prázdných buněk za hodnoceními testu 1 je text „\"\",\"\",\"\",\"\",\"\",“.";
    QTest::newRow("rating with a decimal point") << edit([](QStringList &l) {
        l[3] = QStringLiteral(R"("1","3.5","2,0","4,5","1,0","5,0",)");
    }) << "Řádek 4: text „3.5“ ve sloupci 2 není hodnocení";
    QTest::newRow("rating above 5,0") << edit([](QStringList &l) {
        l[12] = QStringLiteral(R"("1","3,0","2,0","4,5","1,0","5,5",)");
    }) << "Řádek 13: text „5,5“ ve sloupci 6";
    QTest::newRow("stored average disagrees with the ratings") << edit([](QStringList &l) {
        QStringList cells = l[7].split(',');
        cells[3] = QStringLiteral("\"9");
        l[7] = cells.join(',');
    }) << "průměr vzorku 2 v testu 1 („9,";
    QTest::newRow("test 2 with a repetition fewer") << edit([](QStringList &l) { l.removeAt(12); })
                                                    << "test má méně opakování než test 1";
    QTest::newRow("test 2 with a repetition more") << edit([](QStringList &l) { l.insert(12, l.at(12)); })
                                                   << "test má více opakování než test 1";
    QTest::newRow("order line repeats a sample") << edit([](QStringList &l) {
        l[l.size() - 2] = QStringLiteral("test 2,1,1,3,4,5,");
    }) << "s pořadím vzorků 1 až 5 je text „test 2,1,1,3,4,5,“";
    QTest::newRow("text after the last order line") << edit([](QStringList &l) { l << QStringLiteral("x"); })
                                                    << "Řádek 63: za 3 řádky pořadí je navíc text „x“";
    QTest::newRow("questionnaire line without experience") << edit([](QStringList &l) {
        l[l.size() - 8] = QStringLiteral(R"("zena","23 let",)");
    }) << "nemá pohlaví, věk a zkušenost";
    QTest::newRow("a per-test file's content under a result file's name") << edit([](QStringList &l) {
        l = QStringList{ratingFileHeader(), R"(1,"3,0","2,0","4,5","1,0","5,0",)"};
    }) << "Řádek 1: místo nadpisu „TEST 1“";
    // A sample "number" below '0': its range must be checked before it is used as a shift count.
    QTest::newRow("order line with a bracket for a sample")
        << edit([](QStringList &l) { l[l.size() - 3] = QStringLiteral("test 1,),2,3,4,5,"); })
        << "s pořadím vzorků 1 až 5 je text „test 1,),2,3,4,5,“";
    // Long texts are quoted by their first 80 characters only.
    QTest::newRow("a long line instead of the title")
        << edit([](QStringList &l) { l[0] = QString(60000, QLatin1Char('x')); })
        << QStringLiteral("Řádek 1: místo nadpisu „TEST 1“ je text „%1…“.").arg(QString(80, QLatin1Char('x')));
    QTest::newRow("a long rating cell") << edit([](QStringList &l) {
        l[3] = QStringLiteral(R"("1","%1","2,0","4,5","1,0","5,0",)").arg(QString(50000, QLatin1Char('z')));
    }) << QStringLiteral("Řádek 4: text „%1…“ ve sloupci 2").arg(QString(80, QLatin1Char('z')));
    QTest::newRow("a line beyond the line limit")
        << edit([](QStringList &l) { l[3] = QString(readlimits::kResultFileLineBytes + 1, QLatin1Char('y')); })
        << QStringLiteral("Řádek 4 je delší než %1 bajtů (začíná „%2…“).")
               .arg(readlimits::kResultFileLineBytes)
               .arg(QString(80, QLatin1Char('y')));
    QTest::newRow("more lines than a result file has")
        << edit([](QStringList &l) { l = QStringList(7 * kMaxRepetitions + 42, QStringLiteral("x")); })
        << "Soubor má víc než 14041 řádků";
    // Never read into memory: refused by its size.
    QTest::newRow("a gigabyte of zero bytes") << Spoil([](TempWorkspace &ws, const QString &name, QStringList) {
        QFile file(ws.path(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 30)); // sparse: no disk used
    }) << "Soubor je větší než 64 MB";
    QTest::newRow("65 MB of line ends") << Spoil([](TempWorkspace &ws, const QString &name, QStringList) {
        ws.write(name, QByteArray(65 << 20, '\n'));
    }) << "Soubor je větší než 64 MB";
}

void TestStudy::badFiles()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, reason);
    TempWorkspace ws;
    const int n = 3;
    ws.writeLines(resultName(1), resultLines(n));
    const QStringList good = resultLines(n);
    QCOMPARE(good.size(), 7 * n + 41);
    spoil(ws, resultName(2), good);
    ws.writeLines(resultName(3), resultLines(n));

    const StudySummary summary = readStudy(ws.root(), false);
    QCOMPARE(summary.listeners.size(), 2);
    QCOMPARE(summary.listeners[0].participant, 1);
    QCOMPARE(summary.listeners[1].participant, 3);
    QCOMPARE(summary.skipped.size(), 1);
    QCOMPARE(summary.skipped[0].fileName, resultName(2));
    QVERIFY2(summary.skipped[0].reason.contains(reason), qPrintable(summary.skipped[0].reason.left(400)));
    // Whatever the file holds, its reason stays short enough for a message box.
    QVERIFY2(summary.skipped[0].reason.size() < 300, qPrintable(summary.skipped[0].reason.left(400)));
    const QString message = skippedFilesMessage(summary.skipped);
    QVERIFY(message.contains(resultName(2)));
    QVERIFY(message.contains(summary.skipped[0].reason));
}

void TestStudy::onlyResultFilesCount()
{
    TempWorkspace ws;
    ws.writeLines(resultName(1), resultLines(2));
    // Line feeds only (a file passed through another system) and an upper-case extension.
    ws.write(QStringLiteral("test - 2.CSV"), resultLines(2).join('\n').toUtf8() + '\n');
    // An unfinished session's files, other names and a leading zero: none is a result file.
    ws.writeLines(QStringLiteral("test - 3a.csv"), {ratingFileHeader(), R"(1,"3,0","2,0","4,5","1,0","5,0",)"});
    ws.writeLines(QStringLiteral("test - 04.csv"), {QStringLiteral("x")});
    ws.writeLines(QStringLiteral("test - 3_1.png"), {QStringLiteral("x")});
    ws.writeLines(QStringLiteral("poznamky.csv"), {QStringLiteral("x")});
    ws.writeLines(QStringLiteral("dotazniky/test - 5.csv"), {QStringLiteral("x")});
    ws.writeLines(QStringLiteral("jina_slozka/test - 6.csv"), {QStringLiteral("x")});

    const StudySummary summary = readStudy(ws.root(), true);
    QVERIFY2(summary.skipped.isEmpty(), qPrintable(skippedFilesMessage(summary.skipped)));
    QCOMPARE(summary.listeners.size(), 2);
    QCOMPARE(summary.listeners[1].participant, 2);
    QCOMPARE(summary.listeners[1].rating(5, 2, 4), spreadRating(5, 2, 4));
    QCOMPARE(skippedFilesMessage(summary.skipped), QString());
}

// Sets up one entry that is not read, beside the good "test - 1.csv". `outside` is a folder out
// of the workspace.
using Hostile = std::function<void(TempWorkspace &ws, const QString &outside)>;
Q_DECLARE_METATYPE(Hostile)

namespace {
const QString kBackup = QStringLiteral("zaloha_vysledku_01.01.2020 10-00");

void link(const QString &target, const QString &name)
{
    QVERIFY2(QFile::link(target, name), qPrintable(name));
}
} // namespace

void TestStudy::entriesNotReadAreListed_data()
{
    QTest::addColumn<Hostile>("setUp");
    QTest::addColumn<QString>("name"); // the entry listed as not read
    QTest::addColumn<QString>("reason"); // a part of its reason

    QTest::newRow("a pipe") << Hostile([](TempWorkspace &ws, const QString &) {
        QCOMPARE(mkfifo(QFile::encodeName(ws.path(resultName(11))).constData(), 0600), 0);
    }) << resultName(11) << "Nejde o obyčejný soubor";
    QTest::newRow("a link to a pipe, in a backup") << Hostile([](TempWorkspace &ws, const QString &) {
        QCOMPARE(mkfifo(QFile::encodeName(ws.path(QStringLiteral("roura"))).constData(), 0600), 0);
        ws.mkdir(kBackup);
        link(ws.path(QStringLiteral("roura")), ws.path(kBackup + QLatin1Char('/') + resultName(11)));
    }) << kBackup + QLatin1Char('/') + resultName(11)
                                                   << "Nejde o obyčejný soubor";
    QTest::newRow("a link to /dev/zero") << Hostile([](TempWorkspace &ws, const QString &) {
        link(QStringLiteral("/dev/zero"), ws.path(resultName(11)));
    }) << resultName(11) << "mimo pracovní složku";
    QTest::newRow("a dangling link") << Hostile([](TempWorkspace &ws, const QString &) {
        link(ws.path(QStringLiteral("zadny")), ws.path(resultName(11)));
    }) << resultName(11) << "nikam nevede";
    QTest::newRow("a link to a result file out of the workspace") << Hostile(
        [](TempWorkspace &ws, const QString &outside) {
            link(QDir(outside).filePath(resultName(1)), ws.path(resultName(11)));
        }) << resultName(11) << "mimo pracovní složku";
    QTest::newRow("a backup folder linked out of the workspace")
        << Hostile([](TempWorkspace &ws, const QString &outside) { link(outside, ws.path(kBackup)); }) << kBackup
        << "mimo pracovní složku";
    QTest::newRow("a participant number of 19 digits") << Hostile([](TempWorkspace &ws, const QString &) {
        ws.writeLines(QStringLiteral("test - 1234567890123456789.csv"), resultLines(1));
    }) << "test - 1234567890123456789.csv"
                                                       << "víc než 18 číslic";
    const QByteArray latin1Name = "zaloha_vysledku_z\xe1loha";
    QTest::newRow("a backup folder whose name is not UTF-8") << Hostile(
        [latin1Name](TempWorkspace &ws, const QString &) {
            const QByteArray path = QFile::encodeName(ws.root()) + '/' + latin1Name;
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
        }) << QFile::decodeName(latin1Name) << "není platný text UTF-8";
}

void TestStudy::entriesNotReadAreListed()
{
    QFETCH(Hostile, setUp);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    TempWorkspace ws;
    TempWorkspace outside;
    outside.writeLines(resultName(1), resultLines(1));
    ws.writeLines(resultName(1), resultLines(2));
    setUp(ws, outside.root());

    // A pipe or a device would block or never end the read; it must not even be opened for
    // reading in a blocking way.
    const StudySummary summary = readStudy(ws.root(), true);
    QCOMPARE(summary.listeners.size(), 1);
    QCOMPARE(summary.listeners[0].fileName, resultName(1));
    QCOMPARE(summary.listeners[0].repetitions, 2);
    QCOMPARE(summary.skipped.size(), 1);
    QCOMPARE(summary.skipped[0].fileName, name);
    QVERIFY2(summary.skipped[0].reason.contains(reason), qPrintable(summary.skipped[0].reason));
    // A name that is not UTF-8 is beyond QTemporaryDir's clean-up.
    std::filesystem::remove_all(QFile::encodeName(ws.root()).toStdString());
}

// Sets up the workspace; the expected listeners by label and the names skipped follow.
using Layout = std::function<void(TempWorkspace &ws)>;
Q_DECLARE_METATYPE(Layout)

void TestStudy::sameFileCountedOnce_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QStringList>("listeners"); // listenerLabel of each, in order
    QTest::addColumn<QStringList>("skipped"); // "name: part of the reason"

    const auto listener = [](int n) { return resultLines(1, [n](int, int, int s) { return 10 + n + s; }); };
    const QString backupFile = kBackup + QLatin1Char('/') + resultName(1);

    QTest::newRow("a backup-named link to the root") << Layout([listener](TempWorkspace &ws) {
        for (int p = 1; p <= 3; ++p)
            ws.writeLines(resultName(p), listener(p));
        link(ws.root(), ws.path(kBackup));
    }) << QStringList { "1", "2", "3" } << QStringList { kBackup + ": samu pracovní složku" };
    QTest::newRow("a backup-named link to another backup")
        << Layout([listener](TempWorkspace &ws) {
               const QString real = QStringLiteral("zaloha_vysledku_05.05.2021 10-00");
               ws.writeLines(real + QLatin1Char('/') + resultName(1), listener(1));
               link(ws.path(real), ws.path(kBackup)); // dated earlier, still the link
           })
        << QStringList { "zaloha_vysledku_05.05.2021 10-00 / 1" }
        << QStringList { kBackup + ": táž jako „zaloha_vysledku_05.05.2021 10-00“" };
    QTest::newRow("a file linked under a second number") << Layout([listener](TempWorkspace &ws) {
        ws.writeLines(resultName(1), listener(1));
        link(ws.path(resultName(1)), ws.path(resultName(2)));
    }) << QStringList { "1" } << QStringList { resultName(2) + ": týž soubor jako „test - 1.csv“" };
    QTest::newRow("a file left in the root by a backup that could not delete it") << Layout(
        [listener, backupFile](TempWorkspace &ws) {
            ws.writeLines(resultName(1), listener(1));
            ws.writeLines(resultName(2), listener(2));
            ws.writeLines(backupFile, listener(1));
        }) << QStringList { "2", kBackup + " / 1" } << QStringList { resultName(1) + ": i v záloze „" + kBackup + "“" };
    QTest::newRow("the same number in the root and a backup, different listeners") << Layout(
        [listener, backupFile](TempWorkspace &ws) {
            ws.writeLines(resultName(1), listener(1));
            ws.writeLines(backupFile, listener(2));
        }) << QStringList { "1", kBackup + " / 1" } << QStringList {};
    QTest::newRow("two spellings of one name") << Layout([listener](TempWorkspace &ws) {
        ws.writeLines(QStringLiteral("test - 4.CSV"), listener(1));
        ws.writeLines(resultName(4), listener(2));
    }) << QStringList { "4" } << QStringList { "test - 4.CSV: liší jen velikostí písmen" };
}

void TestStudy::sameFileCountedOnce()
{
    QFETCH(Layout, layout);
    QFETCH(QStringList, listeners);
    QFETCH(QStringList, skipped);
    TempWorkspace ws;
    layout(ws);
    const StudySummary summary = readStudy(ws.root(), true);
    QStringList labels;
    for (const ListenerData &listener : summary.listeners)
        labels << listenerLabel(listener);
    QCOMPARE(labels, listeners);
    QCOMPARE(summary.skipped.size(), skipped.size());
    for (int i = 0; i < skipped.size(); ++i) {
        const QString name = skipped[i].section(QStringLiteral(": "), 0, 0);
        const QString reason = skipped[i].section(QStringLiteral(": "), 1);
        QCOMPARE(summary.skipped[i].fileName, name);
        QVERIFY2(summary.skipped[i].reason.contains(reason), qPrintable(summary.skipped[i].reason));
    }
    // The listener read from "test - 4.csv" is the one the program wrote under that name.
    if (QTest::currentDataTag() == QByteArray("two spellings of one name"))
        QCOMPARE(summary.listeners[0].fileName, resultName(4));
}

void TestStudy::participantNumbersAsTheBackupTakesThem_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("taken");
    QTest::newRow("9 digits") << "123456789" << true;
    QTest::newRow("10 digits") << "1234567890" << true;
    QTest::newRow("18 digits") << "123456789012345678" << true;
    QTest::newRow("19 digits") << "1234567890123456789" << false;
}

void TestStudy::participantNumbersAsTheBackupTakesThem()
{
    QFETCH(QString, digits);
    QFETCH(bool, taken);
    TempWorkspace ws;
    const QString name = QStringLiteral("test - %1.csv").arg(digits);
    ws.writeLines(name, resultLines(1));

    const StudySummary summary = readStudy(ws.root(), false);
    QCOMPARE(summary.listeners.size(), taken ? 1 : 0);
    QCOMPARE(summary.skipped.size(), taken ? 0 : 1);
    if (taken)
        QCOMPARE(QString::number(summary.listeners[0].participant), digits);
    // The backup moves exactly the files the summary reads as listeners.
    const QVector<BackupItem> items = planBackup(Workspace(ws.root()));
    const bool backedUp
        = std::any_of(items.begin(), items.end(), [&](const BackupItem &i) { return i.relative == name; });
    QCOMPARE(backedUp, taken);
}

void TestStudy::listenersSortedBySourceThenNumber()
{
    TempWorkspace ws;
    const QStringList lines = resultLines(1);
    const QString later = QStringLiteral("zaloha_vysledku_07.03.2016 14-05");
    const QString earlier = QStringLiteral("zaloha_vysledku_01.12.2015 09-00");
    const QString undated = QStringLiteral("zaloha_vysledku_stara");
    for (const QString &folder : {later, earlier, undated}) {
        for (int p : {10, 2})
            ws.writeLines(folder + QLatin1Char('/') + resultName(p), lines);
    }
    for (int p : {11, 9, 1})
        ws.writeLines(resultName(p), lines);

    const StudySummary summary = readStudy(ws.root(), true);
    QStringList order;
    for (const ListenerData &listener : summary.listeners)
        order << listenerLabel(listener);
    QCOMPARE(order, (QStringList{"1", "9", "11", earlier + " / 2", earlier + " / 10", later + " / 2",
                                 later + " / 10", undated + " / 2", undated + " / 10"}));
}

void TestStudy::stationsAndSessionRecordsReadBack()
{
    TempWorkspace ws;
    const QStringList lines = resultLines(1);
    const QString station = QStringLiteral("stanice_booth2_07.03.2016 15-00");
    const QString stationBackup = station + QStringLiteral("/zaloha_vysledku_06.03.2016 10-00");
    ws.writeLines(resultName(1), lines);
    ws.writeLines(station + QLatin1Char('/') + resultName(1), lines);
    ws.writeLines(stationBackup + QLatin1Char('/') + resultName(1), lines);
    ws.writeLines(QStringLiteral("stanice_booth3/nic.txt"), lines); // a station without results
    SessionRecord record;
    record.participant = 1;
    record.start = QDateTime(QDate(2016, 3, 7), QTime(14, 0));
    record.output.route = QStringLiteral("PipeWire");
    record.fingerprint = QStringLiteral("0123456789abcdef").repeated(4);
    ws.write(station + QStringLiteral("/test - 1.json"), sessionRecordBytes(record));
    record.participant = 2; // a record of another number is not this listener's
    ws.write(QStringLiteral("test - 1.json"), sessionRecordBytes(record));

    // Without the other folders, the root alone.
    QCOMPARE(readStudy(ws.root(), false).listeners.size(), 1);
    const StudySummary summary = readStudy(ws.root(), true);
    QVERIFY2(summary.skipped.isEmpty(), qPrintable(skippedFilesMessage(summary.skipped)));
    QStringList labels;
    for (const ListenerData &listener : summary.listeners)
        labels << listenerLabel(listener) + QLatin1Char(' ') + listener.route + QLatin1Char(' ')
                + listener.fingerprint.left(8);
    QCOMPARE(labels, (QStringList { "1  ", station + " / 1 PipeWire 01234567", stationBackup + " / 1  " }));
}

void TestStudy::progressAndCancel()
{
    TempWorkspace ws;
    for (int p = 1; p <= 5; ++p)
        ws.writeLines(resultName(p), resultLines(1));
    QVector<QPair<int, int>> calls;
    const StudySummary all = readStudy(ws.root(), false, [&calls](int done, int total) {
        calls.append({done, total});
        return true;
    });
    QCOMPARE(all.cancelled, false);
    QCOMPARE(all.listeners.size(), 5);
    QCOMPARE(calls.size(), 6);
    QCOMPARE(calls.first(), qMakePair(0, 5));
    QCOMPARE(calls.last(), qMakePair(5, 5));

    const StudySummary stopped = readStudy(ws.root(), false, [](int done, int) { return done < 2; });
    QCOMPARE(stopped.cancelled, true);
    QCOMPARE(stopped.listeners.size(), 2);
}

QTEST_APPLESS_MAIN(TestStudy)
#include "test_study.moc"
