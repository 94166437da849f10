// The demo workspace's earlier study: the generator is run into a fresh workspace as the demo
// script runs it, and its study is read back as the study summary reads it, backups included.

#include "core/summary/samplestatistics.h"
#include "core/summary/screening.h"
#include "core/summary/study.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <set>

namespace {

// What vzorek_1 … vzorek_5 of each set are; every kind stands at another sample number in
// another set, so a mean that follows the sample number instead of the kind shows.
const QStringList kKinds = {
    QStringLiteral("copy clip noise lowpass bits"),
    QStringLiteral("bits copy clip noise lowpass"),
    QStringLiteral("lowpass bits copy clip noise"),
    QStringLiteral("noise lowpass bits copy clip"),
    QStringLiteral("clip noise lowpass bits copy"),
    QStringLiteral("bits lowpass noise clip copy"),
};
// The kinds from the one rated closest to "Stejné" (1,0) to the one rated most different.
const QStringList kMildestFirst = { QStringLiteral("copy"), QStringLiteral("clip"), QStringLiteral("noise"),
    QStringLiteral("lowpass"), QStringLiteral("bits") };

// Three repetitions (the demo has two), so the listeners' count and orders must come from this file.
const QVector<PresentationOrder> kOrders = { { 1, 2, 3, 4, 5 }, { 3, 5, 1, 4, 2 }, { 5, 4, 2, 1, 3 } };

struct Run
{
    int exitCode = -1; // -1: crashed or did not finish
    QString errors;
};

Run runGenerator(const QString &root, const QStringList &kinds)
{
    QProcess process;
    process.start(QStringLiteral(DEMOSTUDY), QStringList { root } + kinds);
    Run run;
    if (process.waitForFinished(240000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool writeOrderFile(const QString &root)
{
    return QDir(root).mkpath(QStringLiteral("vzorky1"))
        && writeWholeFile(Workspace(root).path(names::orderFile()), orderFileLines(kOrders)).ok();
}

// Every file (with its bytes) and folder (with "/") below `root`, by relative name.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            entries.insert(relative + QLatin1Char('/'), QByteArray());
        } else {
            QFile file(path);
            entries.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("?"));
        }
    }
    return entries;
}

} // namespace

class TestDemoStudy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listenersReadBackFromOneBackup();
    void meansOrderByDegradation();
    void rolesMarkedAndCarelessListenersExcluded();
    void sameStudyOnEveryRun();
    void refusesAndChangesNothing_data();
    void refusesAndChangesNothing();

private:
    QTemporaryDir m_first;
    QTemporaryDir m_second;
    StudySummary m_study;
};

void TestDemoStudy::initTestCase()
{
    for (QTemporaryDir *dir : { &m_first, &m_second }) {
        QVERIFY(dir->isValid());
        QVERIFY(writeOrderFile(dir->path()));
        const Run run = runGenerator(dir->path(), kKinds);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    }
    m_study = readStudy(m_first.path(), true);
}

void TestDemoStudy::listenersReadBackFromOneBackup()
{
    QVERIFY2(m_study.skipped.isEmpty(), qPrintable(skippedFilesMessage(m_study.skipped)));
    QCOMPARE(m_study.listeners.size(), 14);

    // One backup folder, named as the program's backup names it; the root keeps no results, no
    // unfinished session and no questionnaire, so the next listener is participant 1.
    const QString folder = m_study.listeners.first().source;
    const QString stamp = folder.mid(int(strlen("zaloha_vysledku_")));
    QVERIFY2(folder.startsWith(QLatin1String("zaloha_vysledku_"))
            && QDateTime::fromString(stamp, QStringLiteral("dd.MM.yyyy HH-mm")).isValid(),
        qPrintable(folder));
    const Workspace workspace(m_first.path());
    QCOMPARE(workspace.listFiles(QString(), QStringLiteral("*.csv")), QStringList());
    QCOMPARE(workspace.listFiles(QStringLiteral("dotazniky"), QStringLiteral("*")), QStringList());
    QCOMPARE(workspace.nextParticipantNumber(), 1);

    std::set<QString> sexes, ages, experiences;
    for (int i = 0; i < 14; ++i) {
        const ListenerData &listener = m_study.listeners.at(i);
        QCOMPARE(listener.source, folder);
        QCOMPARE(listener.participant, i + 1);
        QCOMPARE(listener.repetitions, int(kOrders.size()));
        for (int r = 1; r <= int(kOrders.size()); ++r) {
            for (int k = 1; k <= 5; ++k)
                QCOMPARE(int(listener.orders[size_t((r - 1) * 5 + k - 1)]), kOrders[r - 1][size_t(k - 1)]);
        }
        sexes.insert(listener.sex);
        ages.insert(listener.age);
        experiences.insert(listener.experience);

        // Beside each result file, what completion and the questionnaire leave for the backup.
        const QDir backup(workspace.path(folder));
        for (int test = 1; test <= 6; ++test) {
            const QString chart = backup.filePath(names::chartImage(listener.participant, test));
            QCOMPARE(QImage(chart).size(), QSize(256, 432));
        }
        QVERIFY(QFileInfo(backup.filePath(names::questionnaireRecord(listener.participant))).isFile());
    }
    QVERIFY(QFileInfo(QDir(workspace.path(folder)).filePath(QStringLiteral("dotazniky/dotazniky.csv"))).isFile());
    QCOMPARE(int(sexes.size()), 2);
    QCOMPARE(int(experiences.size()), 2);
    QVERIFY(ages.size() >= 4);
}

void TestDemoStudy::meansOrderByDegradation()
{
    QCOMPARE(m_study.listeners.size(), 14);
    for (int test = 1; test <= 6; ++test) {
        const std::array<SampleStatistics, kStudySamples> samples = statisticsFor(m_study, test);
        const QStringList kinds = kKinds[test - 1].split(QLatin1Char(' '));
        QStringList byMean = kinds;
        std::sort(byMean.begin(), byMean.end(), [&](const QString &a, const QString &b) {
            return *samples[size_t(kinds.indexOf(a))].mean < *samples[size_t(kinds.indexOf(b))].mean;
        });
        QCOMPARE(byMean, kMildestFirst);
        // The reference itself is heard as the same by nearly everyone, and listeners differ.
        const SampleStatistics &reference = samples[size_t(kinds.indexOf(QStringLiteral("copy")))];
        QVERIFY2(*reference.mean < 1.6, qPrintable(QString::number(*reference.mean)));
        QVERIFY(*samples[size_t(kinds.indexOf(QStringLiteral("bits")))].sd > 0.0);
    }
}

void TestDemoStudy::rolesMarkedAndCarelessListenersExcluded()
{
    // The copy is each set's hidden reference and bits its anchor, stored in studie/.
    const StudySettingsRead read = readStudySettings(m_first.path());
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join('\n')));
    for (int test = 1; test <= 6; ++test) {
        const QStringList kinds = kKinds[test - 1].split(QLatin1Char(' '));
        for (int sample = 1; sample <= 5; ++sample) {
            const SampleRole expected = kinds[sample - 1] == QLatin1String("copy") ? SampleRole::HiddenReference
                : kinds[sample - 1] == QLatin1String("bits")                    ? SampleRole::Anchor
                                                                                 : SampleRole::None;
            QCOMPARE(int(read.settings.role(test, sample)), int(expected));
        }
    }
    // The rules exclude the two careless listeners and nobody else: 13 by the hidden
    // references, 14 by the anchors; no test's anchors are set aside.
    const ScreeningResult screening = screenListeners(m_study, read.settings);
    QCOMPARE(screening.includedCount, 12);
    QCOMPARE(int(screening.listeners.at(12).rule), int(ScreeningRule::HiddenReference));
    QCOMPARE(int(screening.listeners.at(13).rule), int(ScreeningRule::Anchor));
    QVERIFY(screening.notes.isEmpty());
}

void TestDemoStudy::sameStudyOnEveryRun()
{
    const QMap<QString, QByteArray> first = snapshot(m_first.path());
    const QMap<QString, QByteArray> second = snapshot(m_second.path());
    QCOMPARE(first.keys(), second.keys());
    for (auto it = first.begin(); it != first.end(); ++it)
        QVERIFY2(it.value() == second.value(it.key()), qPrintable(it.key()));
}

void TestDemoStudy::refusesAndChangesNothing_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("reason"); // a piece of the Czech message

    QStringList unknown = kKinds;
    unknown[3] = QStringLiteral("noise lowpass echo copy clip");
    QStringList four = kKinds;
    four[5] = QStringLiteral("bits lowpass noise clip");
    QTest::newRow("unknown kind") << QString() << unknown << QStringLiteral("„echo“");
    QTest::newRow("four samples in a set") << QString() << four << QStringLiteral("Sada 6");
    QTest::newRow("result file in the root") << QStringLiteral("result") << kKinds << QStringLiteral("*.csv");
    QTest::newRow("unfinished session") << QStringLiteral("per-test") << kKinds << QStringLiteral("*.csv");
    QTest::newRow("questionnaire record") << QStringLiteral("record") << kKinds << QStringLiteral("dotazník");
    QTest::newRow("no order file") << QStringLiteral("no orders") << kKinds << QStringLiteral("vzorky1");
    QTest::newRow("study made before") << QStringLiteral("backup") << kKinds << QStringLiteral("existuje");
}

void TestDemoStudy::refusesAndChangesNothing()
{
    QFETCH(QString, obstacle);
    QFETCH(QStringList, kinds);
    QFETCH(QString, reason);
    QVERIFY(!m_study.listeners.isEmpty());

    QTemporaryDir dir;
    const QString root = dir.path();
    const Workspace workspace(root);
    if (obstacle == QLatin1String("no orders"))
        QVERIFY(QDir(root).mkpath(QStringLiteral("dotazniky")));
    else
        QVERIFY(writeOrderFile(root));
    if (obstacle == QLatin1String("result"))
        QVERIFY(writeWholeFile(workspace.path(names::resultFile(1)), { QStringLiteral("x") }).ok());
    if (obstacle == QLatin1String("per-test"))
        QVERIFY(writeWholeFile(workspace.path(names::perTestFile(1, 1)), { QStringLiteral("x") }).ok());
    if (obstacle == QLatin1String("record")) {
        QVERIFY(QDir(root).mkpath(QStringLiteral("dotazniky")));
        QVERIFY(writeWholeFile(workspace.path(names::questionnaireRecord(1)), {}).ok());
    }
    if (obstacle == QLatin1String("backup"))
        QVERIFY(QDir(root).mkdir(m_study.listeners.first().source));
    const QMap<QString, QByteArray> before = snapshot(root);

    const Run run = runGenerator(root, kinds);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(reason), qPrintable(run.errors));
    QCOMPARE(snapshot(root), before);
}

QTEST_GUILESS_MAIN(TestDemoStudy)
#include "test_demostudy.moc"
