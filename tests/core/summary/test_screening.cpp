// Screening of listeners by hidden references and anchors, and the study settings it reads:
// the 15 % limit, the 25 % anchor exception, the threshold, hand decisions, and where the
// settings live (studie/, never a CSV in the root; kept by a backup; read back after a restart).

#include "core/backup/backup.h"
#include "core/summary/screening.h"
#include "core/workspace/workspace.h"
#include "fakeservices.h"
#include "studyfixture.h"

#include <QtTest>

namespace {

// A listener with N repetitions rated by `rating`.
ListenerData makeListener(qint64 participant, int repetitions, const RatingFn &rating, const QString &source = {})
{
    ListenerData listener;
    listener.source = source;
    listener.participant = participant;
    listener.repetitions = repetitions;
    listener.ratings.assign(size_t(kStudyTests * repetitions * kStudySamples), 0);
    for (int t = 1; t <= kStudyTests; ++t) {
        for (int r = 1; r <= repetitions; ++r) {
            for (int s = 1; s <= kStudySamples; ++s) {
                const int tenths = rating(t, r, s);
                listener.ratings[size_t(((t - 1) * repetitions + r - 1) * kStudySamples + s - 1)] = quint8(tenths);
                listener.sums[size_t(t - 1)][size_t(s - 1)] += tenths;
            }
        }
    }
    return listener;
}

// Sample 5 a hidden reference and sample 1 an anchor in tests 1 and 2.
StudySettings twoTestRoles(int threshold = kDefaultThresholdTenths)
{
    StudySettings settings;
    settings.thresholdTenths = threshold;
    for (int t : {1, 2}) {
        settings.roles[size_t(t - 1)][4] = SampleRole::HiddenReference;
        settings.roles[size_t(t - 1)][0] = SampleRole::Anchor;
    }
    return settings;
}

// A listener who, over tests 1 and 2 with N = 10 (20 presentations of each role), rates the
// hidden reference `refRating` in the first `refMisses` presentations (1,0 otherwise) and the
// anchor `anchorRating` in the first `anchorMisses` (5,0 otherwise).
ListenerData misser(qint64 participant, int refMisses, int refRating, int anchorMisses, int anchorRating)
{
    return makeListener(participant, 10, [=](int t, int r, int s) {
        const int presentation = (t - 1) * 10 + r; // 1..20 over tests 1 and 2
        if (s == 5)
            return t <= 2 && presentation <= refMisses ? refRating : 10;
        if (s == 1)
            return t <= 2 && presentation <= anchorMisses ? anchorRating : 50;
        return 30;
    });
}

} // namespace

class TestScreening : public QObject
{
    Q_OBJECT
private slots:
    void fifteenPercentLimit_data();
    void fifteenPercentLimit();
    void anchorException_data();
    void anchorException();
    void reasonInWords();
    void handDecisionsOverrideAndSurviveRestart_data();
    void handDecisionsOverrideAndSurviveRestart();
    void thresholdSetting_data();
    void thresholdSetting();
    void settingsStayOutOfTheRootAndThroughABackup();
    void badSettingsFilesKeepDefaults_data();
    void badSettingsFilesKeepDefaults();
    void changedRecordingsAreNoticed();
};

void TestScreening::fifteenPercentLimit_data()
{
    QTest::addColumn<int>("refMisses");
    QTest::addColumn<int>("refRating");
    QTest::addColumn<int>("anchorMisses");
    QTest::addColumn<int>("anchorRating");
    QTest::addColumn<bool>("included");
    QTest::addColumn<int>("rule");
    // 20 presentations of each role: 3 failing are exactly 15 % and keep, 4 exclude.
    QTest::newRow("no misses") << 0 << 30 << 0 << 10 << true << int(ScreeningRule::Passed);
    QTest::newRow("reference 3 of 20 (15 %)") << 3 << 30 << 0 << 10 << true << int(ScreeningRule::Passed);
    QTest::newRow("reference 4 of 20") << 4 << 30 << 0 << 10 << false << int(ScreeningRule::HiddenReference);
    QTest::newRow("anchor 3 of 20 (15 %)") << 0 << 30 << 3 << 12 << true << int(ScreeningRule::Passed);
    QTest::newRow("anchor 4 of 20") << 0 << 30 << 4 << 12 << false << int(ScreeningRule::Anchor);
    QTest::newRow("both over: the reference is named") << 5 << 30 << 5 << 12 << false
                                                       << int(ScreeningRule::HiddenReference);
    // At the threshold: a reference rated 1,4 does not fail (not worse); an anchor rated 1,4 fails.
    QTest::newRow("reference at the threshold") << 20 << 14 << 0 << 10 << true << int(ScreeningRule::Passed);
    QTest::newRow("reference a tenth above") << 4 << 15 << 0 << 10 << false << int(ScreeningRule::HiddenReference);
    QTest::newRow("anchor at the threshold") << 0 << 30 << 4 << 14 << false << int(ScreeningRule::Anchor);
    QTest::newRow("anchor a tenth above") << 0 << 30 << 20 << 15 << true << int(ScreeningRule::Passed);
}

void TestScreening::fifteenPercentLimit()
{
    QFETCH(int, refMisses);
    QFETCH(int, refRating);
    QFETCH(int, anchorMisses);
    QFETCH(int, anchorRating);
    QFETCH(bool, included);
    QFETCH(int, rule);
    // Six good listeners beside, so that no anchor exception applies.
    StudySummary summary;
    summary.listeners << misser(1, refMisses, refRating, anchorMisses, anchorRating);
    for (int p = 2; p <= 7; ++p)
        summary.listeners << misser(p, 0, 10, 0, 10);
    const ScreeningResult result = screenListeners(summary, twoTestRoles());
    QVERIFY(!result.anchorsSetAside[0] && !result.anchorsSetAside[1]);
    const ListenerScreening &s = result.listeners.first();
    QCOMPARE(s.reference.total, 20);
    QCOMPARE(s.anchor.total, 20);
    QCOMPARE(s.included, included);
    QCOMPARE(int(s.rule), rule);
    QCOMPARE(result.includedCount, 6 + (included ? 1 : 0));
    QCOMPARE(result.included(), (std::vector<bool>{included, true, true, true, true, true, true}));
}

void TestScreening::anchorException_data()
{
    QTest::addColumn<int>("failingMeans"); // of 8 listeners, in test 1
    QTest::addColumn<bool>("setAside");
    // 2 of 8 = 25 % keeps the anchors; 3 of 8 = 37,5 % sets them aside.
    QTest::newRow("none") << 0 << false;
    QTest::newRow("25 %") << 2 << false;
    QTest::newRow("over 25 %") << 3 << true;
}

void TestScreening::anchorException()
{
    QFETCH(int, failingMeans);
    QFETCH(bool, setAside);
    StudySettings settings;
    settings.roles[0][0] = SampleRole::Anchor; // test 1 only
    settings.roles[1][0] = SampleRole::Anchor; // and test 2, whose anchors all listeners hear
    StudySummary summary;
    for (int p = 1; p <= 8; ++p) {
        // Listeners 1 … failingMeans rate the anchor of test 1 at 1,2 in every repetition
        // (mean 1,2 <= 1,4); the others at 4,0. The anchor of test 2 is always heard.
        const bool fails = p <= failingMeans;
        summary.listeners << makeListener(p, 4, [fails](int t, int, int s) {
            if (s != 1)
                return 30;
            return t == 1 && fails ? 12 : 40;
        });
    }
    const ScreeningResult result = screenListeners(summary, settings);
    QCOMPARE(result.failingAnchorMeans[0], failingMeans);
    QCOMPARE(result.anchorsSetAside[0], setAside);
    QVERIFY(!result.anchorsSetAside[1]);
    QCOMPARE(result.notes.size(), setAside ? 1 : 0);
    if (setAside)
        QVERIFY2(result.notes.first().startsWith(QStringLiteral("Test 1: průměr kotvy 1,4 nebo lepší má 3 z 8 posluchačů (38 %)")),
            qPrintable(result.notes.first()));
    // With the anchors of test 1 set aside only test 2's count: 4 presentations, none failing,
    // and the careless listeners stay. With them counted, 4 of 8 fail (50 %) and they go.
    const ListenerScreening &first = result.listeners.first();
    QCOMPARE(first.anchor.total, setAside ? 4 : 8);
    if (failingMeans > 0)
        QCOMPARE(first.included, setAside);
    QCOMPARE(result.excludedCount(), setAside ? 0 : failingMeans);
}

void TestScreening::reasonInWords()
{
    // 2 tests with N = 6: 12 presentations of the hidden reference, 4 rated 3,0.
    StudySettings settings;
    settings.roles[0][4] = settings.roles[1][4] = SampleRole::HiddenReference;
    StudySummary summary;
    summary.listeners << makeListener(1, 6, [](int t, int r, int s) { return s == 5 && t == 1 && r <= 4 ? 30 : 10; })
                      << makeListener(2, 6, [](int t, int r, int s) { return s == 5 && t == 2 && r == 1 ? 30 : 10; })
                      << makeListener(3, 6, [](int, int, int) { return 10; });
    const ScreeningResult result = screenListeners(summary, settings);
    QCOMPARE(result.listeners[0].reason,
        QStringLiteral("skrytou referenci hodnotil(a) hůře než 1,4 ve 4 z 12 prezentací (33 %)"));
    QCOMPARE(result.listeners[1].reason,
        QStringLiteral("v mezích: skrytou referenci hodnotil(a) hůře než 1,4 v 1 z 12 prezentací (8 %)"));
    QCOMPARE(decisionText(result.listeners[0].included), QStringLiteral("vyloučen(a)"));
    // No roles: nobody is judged, everybody stays.
    const ScreeningResult none = screenListeners(summary, StudySettings());
    QCOMPARE(none.includedCount, 3);
    QCOMPARE(int(none.listeners[0].rule), int(ScreeningRule::NotJudged));
    QCOMPARE(none.listeners[0].reason, QStringLiteral("bez skryté reference a kotvy se neposuzuje"));
}

void TestScreening::handDecisionsOverrideAndSurviveRestart_data()
{
    QTest::addColumn<bool>("careless"); // the listener the rules exclude
    QTest::addColumn<int>("hand"); // -1 none, 0 readmit, 1 exclude
    QTest::addColumn<bool>("included");
    QTest::newRow("rules exclude, no hand decision") << true << -1 << false;
    QTest::newRow("rules exclude, readmitted by hand") << true << 0 << true;
    QTest::newRow("rules keep, excluded by hand") << false << 1 << false;
    QTest::newRow("rules keep, readmitted by hand") << false << 0 << true;
}

void TestScreening::handDecisionsOverrideAndSurviveRestart()
{
    QFETCH(bool, careless);
    QFETCH(int, hand);
    QFETCH(bool, included);
    TempWorkspace ws;
    StudySummary summary;
    const QString source = QStringLiteral("zaloha_vysledku_14.03.2024 16-42");
    summary.listeners << misser(3, careless ? 10 : 0, 30, 0, 10) << misser(4, 0, 10, 0, 10);
    summary.listeners.first().source = source;
    StudySettings settings = twoTestRoles();
    if (hand >= 0)
        settings.setDecision(source, 3, hand == 1, QStringLiteral("poslouchal(a) se sluchátky, \"jinak\"\r\nrušen(a)"));
    QVERIFY(writeSampleRoles(ws.root(), settings));
    QVERIFY(writeHandDecisions(ws.root(), settings));
    // A restart: everything from the disk.
    const StudySettingsRead read = readStudySettings(ws.root());
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join('\n')));
    const ScreeningResult result = screenListeners(summary, read.settings);
    const ListenerScreening &s = result.listeners.first();
    QCOMPARE(s.included, included);
    QCOMPARE(s.ruleExcludes, careless);
    if (hand >= 0) {
        QCOMPARE(int(s.rule), int(hand == 1 ? ScreeningRule::HandExcluded : ScreeningRule::HandReadmitted));
        // The reason as typed, on one line, commas and quotes kept.
        QCOMPARE(s.handReason, QStringLiteral("poslouchal(a) se sluchátky, \"jinak\"  rušen(a)"));
        QVERIFY2(s.reason.startsWith(hand == 1 ? QStringLiteral("vyloučen(a) ručně: poslouchal(a)")
                                               : QStringLiteral("ponechán(a) ručně: poslouchal(a)")),
            qPrintable(s.reason));
        QVERIFY(s.reason.contains(QStringLiteral("(podle pravidel: ")));
    }
    // The same participant number in the root is another listener: no decision applies to them.
    summary.listeners.first().source.clear();
    QCOMPARE(screenListeners(summary, read.settings).listeners.first().included, !careless);
    // Removing the decision gives the rules back.
    StudySettings cleared = read.settings;
    cleared.setDecision(source, 3, std::nullopt, QString());
    QVERIFY(cleared.decisions.isEmpty());
}

void TestScreening::thresholdSetting_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("included"); // a listener who rates the reference 1,8 in 4 of 20
    QTest::newRow("default 1,4") << 14 << QByteArray("1,4\r\n") << false;
    QTest::newRow("1,7") << 17 << QByteArray("1,7\r\n") << false;
    QTest::newRow("1,8") << 18 << QByteArray("1,8\r\n") << true;
    QTest::newRow("lowest 1,0") << 10 << QByteArray("1,0\r\n") << false;
    QTest::newRow("highest 5,0") << 50 << QByteArray("5,0\r\n") << true;
}

void TestScreening::thresholdSetting()
{
    QFETCH(int, threshold);
    QFETCH(QByteArray, file);
    QFETCH(bool, included);
    TempWorkspace ws;
    StudySettings settings = twoTestRoles(threshold);
    QVERIFY(writeThreshold(ws.root(), settings));
    QCOMPARE(ws.read(QStringLiteral("studie/prah_screeningu.txt")), file);
    const StudySettingsRead read = readStudySettings(ws.root());
    QVERIFY(read.problems.isEmpty());
    QCOMPARE(read.settings.thresholdTenths, threshold);
    StudySummary summary;
    summary.listeners << misser(1, 4, 18, 0, 50);
    for (int p = 2; p <= 5; ++p)
        summary.listeners << misser(p, 0, 10, 0, 50);
    // Anchors are 5,0 and never fail, except at the threshold 5,0, where every anchor does and
    // the exception sets them aside.
    StudySettings restarted = twoTestRoles();
    restarted.thresholdTenths = read.settings.thresholdTenths;
    const ScreeningResult result = screenListeners(summary, restarted);
    QCOMPARE(result.listeners.first().included, included);
    QCOMPARE(result.anchorsSetAside[0], threshold == 50);
}

void TestScreening::settingsStayOutOfTheRootAndThroughABackup()
{
    TempWorkspace ws;
    ws.makePreparedSets();
    ws.writeLines(QStringLiteral("test - 1.csv"), resultLines(2));
    ws.writeLines(QStringLiteral("test - 2.csv"), resultLines(2));
    const Workspace workspace(ws.root());
    const int next = workspace.nextParticipantNumber();
    const QStringList rootCsv = workspace.listFiles(QString(), QStringLiteral("*.csv"));

    StudySettings settings = twoTestRoles(16);
    settings.setDecision(QString(), 2, true, QStringLiteral("usnul(a)"));
    QVERIFY(writeSampleRoles(ws.root(), settings));
    QVERIFY(writeThreshold(ws.root(), settings));
    QVERIFY(writeHandDecisions(ws.root(), settings));
    QCOMPARE(workspace.listFiles(QString(), QStringLiteral("*.csv")), rootCsv);
    QCOMPARE(workspace.nextParticipantNumber(), next);
    QCOMPARE(QDir(ws.path(QStringLiteral("studie"))).entryList(QDir::Files),
        (QStringList{"prah_screeningu.txt", "role_vzorku.csv", "rozhodnuti_posluchacu.csv"}));
    QCOMPARE(ws.read(QStringLiteral("studie/role_vzorku.csv")), encodeLines(sampleRoleLines(settings)));
    QVERIFY(ws.read(QStringLiteral("studie/role_vzorku.csv")).contains("1,5,skryta_reference,\r\n"));

    // The backup moves the results and leaves the study's settings where they are.
    const QVector<BackupItem> plan = planBackup(workspace);
    for (const BackupItem &item : plan)
        QVERIFY2(!item.relative.startsWith(QStringLiteral("studie")), qPrintable(item.relative));
    const BackupReport report = runBackup(workspace, QStringLiteral("zaloha_vysledku_01.01.2027 10-00"), plan);
    QVERIFY(report.complete());
    QVERIFY(!ws.exists(QStringLiteral("test - 1.csv")));
    const StudySettingsRead read = readStudySettings(ws.root());
    QVERIFY(read.problems.isEmpty());
    QCOMPARE(read.settings.roles, settings.roles);
    QCOMPARE(read.settings.thresholdTenths, 16);
    QCOMPARE(read.settings.decisions.size(), 1);
    QCOMPARE(read.settings.decisions.first().reason, QStringLiteral("usnul(a)"));
}

void TestScreening::badSettingsFilesKeepDefaults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::newRow("roles without header") << "role_vzorku.csv" << QByteArray("1,5,kotva,\r\n")
                                          << "Soubor „studie/role_vzorku.csv“, řádek 1: chybí záhlaví";
    QTest::newRow("unknown role") << "role_vzorku.csv" << QByteArray("test,vzorek,role,otisk_nahravky\r\n1,5,hvezda,\r\n")
                                  << "Soubor „studie/role_vzorku.csv“, řádek 2: „1,5,hvezda,“ není řádek role vzorku";
    QTest::newRow("sample 6") << "role_vzorku.csv" << QByteArray("test,vzorek,role,otisk_nahravky\r\n1,6,kotva,\r\n")
                              << "řádek 2";
    QTest::newRow("threshold 0,9") << "prah_screeningu.txt" << QByteArray("0,9\r\n") << "práh musí být číslo od 1,0 do 5,0";
    QTest::newRow("threshold with a point") << "prah_screeningu.txt" << QByteArray("1.5\r\n") << "práh musí být";
    QTest::newRow("open quote") << "rozhodnuti_posluchacu.csv"
                                << QByteArray("zdroj,ucastnik,rozhodnuti,duvod\r\n,3,vyloucit,\"bez konce\r\n")
                                << "není řádek ručního rozhodnutí";
    QTest::newRow("a folder in its place") << "role_vzorku.csv" << QByteArray() << "role_vzorku.csv";
}

void TestScreening::badSettingsFilesKeepDefaults()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    TempWorkspace ws;
    if (bytes.isEmpty())
        ws.mkdir(QStringLiteral("studie/") + file);
    else
        ws.write(QStringLiteral("studie/") + file, bytes);
    const StudySettingsRead read = readStudySettings(ws.root());
    QCOMPARE(read.problems.size(), 1);
    QVERIFY2(read.problems.first().contains(problem), qPrintable(read.problems.first()));
    QCOMPARE(read.settings.roles, StudySettings().roles);
    QCOMPARE(read.settings.thresholdTenths, kDefaultThresholdTenths);
    QVERIFY(read.settings.decisions.isEmpty());
}

void TestScreening::changedRecordingsAreNoticed()
{
    TempWorkspace ws;
    ws.makePreparedSets();
    for (int s = 1; s <= 5; ++s)
        ws.write(QStringLiteral("vzorky2/vzorek_%1.wav").arg(s), QByteArray("RIFF") + QByteArray::number(s));
    StudySettings settings;
    settings.roles[1][4] = SampleRole::HiddenReference;
    settings.recordings = recordingFingerprints(ws.root());
    QVERIFY(!settings.recordings[1][4].isEmpty());
    QVERIFY(settings.recordings[1][4] != settings.recordings[1][3]);
    QVERIFY(testsWithChangedRecordings(settings, recordingFingerprints(ws.root())).isEmpty());
    // A new preparation swaps two recordings of test 2 and changes one of test 3 (which has no
    // roles, so nothing is said about it).
    QVERIFY(QFile::rename(ws.path("vzorky2/vzorek_5.wav"), ws.path("vzorky2/x")));
    QVERIFY(QFile::rename(ws.path("vzorky2/vzorek_4.wav"), ws.path("vzorky2/vzorek_5.wav")));
    QVERIFY(QFile::rename(ws.path("vzorky2/x"), ws.path("vzorky2/vzorek_4.wav")));
    ws.write(QStringLiteral("vzorky3/vzorek_1.wav"), "RIFF other");
    const QVector<int> changed = testsWithChangedRecordings(settings, recordingFingerprints(ws.root()));
    QCOMPARE(changed, QVector<int>{2});
    QVERIFY(changedRecordingsMessage(changed).startsWith(QStringLiteral("Nahrávky testu 2 byly od nastavení rolí")));
    QVERIFY(changedRecordingsMessage({}).isEmpty());
}

QTEST_GUILESS_MAIN(TestScreening)
#include "test_screening.moc"
