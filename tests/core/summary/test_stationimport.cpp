// "Přidat výsledky z jiné stanice": another booth's listeners copied into a station folder that the
// summary reads; a foreign study, a folder imported before and this workspace itself refused;
// results without a record listed for the question; a full disk at any write and a kill at any
// step leave the whole import or none of it.

#include "core/summary/stationimport.h"
#include "core/summary/study.h"
#include "core/workspace/sessionrecord.h"
#include "core/workspace/workspace.h"
#include "diskfaults.h"
#include "studyfixture.h"

#include <QDirIterator>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QDateTime kNow(QDate(2016, 3, 7), QTime(14, 5));

void makeStudy(const TempWorkspace &ws, const QByteArray &variant = "")
{
    for (int test = 1; test <= 6; ++test) {
        ws.write(names::reference(test), "ref" + QByteArray::number(test) + variant);
        for (int s = 1; s <= 5; ++s)
            ws.write(names::sample(test, QString::number(s)), "s" + QByteArray::number(10 * test + s));
    }
    ws.write(names::orderFile(), "opakovani testu:\r\n1\r\n");
}

// A listener of the other booth in `folder`: result file (ratings shifted by `shift`), two chart
// images, the questionnaire record and, unless `fingerprint` is "-", a session record.
void booth(const TempWorkspace &ws, const QString &folder, int participant, const QString &fingerprint, int shift = 0)
{
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    ws.writeLines(prefix + names::resultFile(participant),
        resultLines(2, [shift](int t, int r, int s) { return 10 + (t * 7 + r * 3 + s * 11 + shift) % 41; }));
    ws.write(prefix + names::chartImage(participant, 1), "png1");
    ws.write(prefix + names::chartImage(participant, 6), "png6");
    ws.write(prefix + names::questionnaireRecord(participant), "dotaznik");
    if (fingerprint == "-")
        return;
    SessionRecord record;
    record.participant = participant;
    record.host = QStringLiteral("booth 2");
    record.start = kNow.addDays(-1);
    record.output.route = QStringLiteral("PulseAudio");
    record.fingerprint = fingerprint;
    ws.write(prefix + names::sessionRecord(participant), sessionRecordBytes(record));
}

QString fingerprintOf(const TempWorkspace &ws)
{
    return studyFingerprint(Workspace(ws.root()))->hex;
}

// Every file below `root` with its bytes, relative names.
QMap<QString, QByteArray> tree(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(root).relativeFilePath(path), file.readAll());
    }
    return files;
}

struct Booths
{
    TempWorkspace here;
    TempWorkspace other;
    Booths()
    {
        makeStudy(here);
        makeStudy(other);
        const QString fingerprint = fingerprintOf(here);
        booth(other, QString(), 1, fingerprint, 1);
        booth(other, QString(), 2, fingerprint, 2);
        booth(other, QStringLiteral("zaloha_vysledku_06.03.2016 10-00"), 1, fingerprint, 3);
        other.write("test - 3a.csv", "a session running there"); // never taken
        other.write("poznamky.txt", "x");
    }
};

const QString kStation = QStringLiteral("stanice_booth-2_07.03.2016 14-05");

} // namespace

class TestStationImport : public QObject
{
    Q_OBJECT
private slots:
    void importsListenersWithTheirFiles();
    void sameFolderTwiceIsRefused();
    void refusals_data();
    void refusals();
    void resultsWithoutRecordAreNamed();
    void fullDiskAtAnyStepLeavesNothing();
    void killAtAnyStepLeavesAllOrNothing();
};

void TestStationImport::importsListenersWithTheirFiles()
{
    Booths booths;
    const Workspace workspace(booths.here.root());
    const Expected<StationImportPlan> plan = planStationImport(workspace, booths.other.root());
    QVERIFY2(plan, qPrintable(plan.message()));
    QCOMPARE(plan->listeners.size(), 3);
    QVERIFY(plan->foreign.isEmpty() && plan->withoutRecord.isEmpty());
    QCOMPARE(plan->host, QStringLiteral("booth 2"));
    const Expected<QString> folder = runStationImport(workspace, plan.value(), kNow);
    QVERIFY2(folder, qPrintable(folder.message()));
    QCOMPARE(folder.value(), kStation);

    // Exact copies of the listeners' files, in the same places; nothing else of the booth.
    QMap<QString, QByteArray> expected = tree(booths.other.root());
    for (const QString &name : expected.keys()) {
        if (name.startsWith("vzorky") || name == "test - 3a.csv" || name == "poznamky.txt")
            expected.remove(name);
    }
    QMap<QString, QByteArray> copied = tree(workspace.path(kStation));
    QVERIFY(copied.contains(".puvod"));
    copied.remove(".puvod");
    QCOMPARE(copied.keys(), expected.keys());
    QCOMPARE(copied, expected);
    QCOMPARE(QDir(booths.here.root()).entryList({ ".stanice_prenos_*" }, QDir::Dirs | QDir::Hidden), QStringList());

    // The summary reads them as it reads backups, labelled by the station.
    const StudySummary study = readStudy(booths.here.root(), true);
    QVERIFY2(study.skipped.isEmpty(), qPrintable(skippedFilesMessage(study.skipped)));
    QStringList labels;
    for (const ListenerData &listener : study.listeners)
        labels << listenerLabel(listener) + QLatin1Char(' ') + listener.fingerprint.left(8);
    const QString short8 = fingerprintOf(booths.here).left(8);
    QCOMPARE(labels, (QStringList { kStation + " / 1 " + short8, kStation + " / 2 " + short8,
                         kStation + "/zaloha_vysledku_06.03.2016 10-00 / 1 " + short8 }));
    // Nothing counts for the next participant number.
    QCOMPARE(workspace.nextParticipantNumber(), 1);
}

void TestStationImport::sameFolderTwiceIsRefused()
{
    Booths booths;
    const Workspace workspace(booths.here.root());
    QVERIFY(runStationImport(workspace, planStationImport(workspace, booths.other.root()).value(), kNow));
    const Expected<StationImportPlan> again = planStationImport(workspace, booths.other.root());
    QVERIFY(again);
    QVERIFY(again->listeners.isEmpty());
    QCOMPARE(again->alreadyImported, 3);
    QCOMPARE(alreadyImportedMessage(again.value()),
        QStringLiteral("Výsledky ze složky „%1“ už v pracovní složce jsou (ve složce „%2“); znovu se nepřidávají.")
            .arg(QFileInfo(booths.other.root()).absoluteFilePath(), kStation));
    // A copy of the folder elsewhere (a USB stick) is the same results.
    TempWorkspace stick;
    for (auto [name, bytes] : tree(booths.other.root()).asKeyValueRange())
        stick.write(name, bytes);
    QCOMPARE(planStationImport(workspace, stick.root())->alreadyImported, 3);
    // After another session at that booth, only the new listener comes.
    booth(booths.other, QString(), 4, fingerprintOf(booths.here), 4);
    const Expected<StationImportPlan> later = planStationImport(workspace, booths.other.root());
    QCOMPARE(later->listeners.size(), 1);
    QCOMPARE(later->listeners.first().participant, 4);
    QVERIFY(alreadyImportedMessage(later.value()).isEmpty());
}

void TestStationImport::refusals_data()
{
    QTest::addColumn<QString>("source"); // "here", "inside", "missing", "empty", "foreign"
    QTest::addColumn<QString>("message");
    QTest::newRow("this workspace") << "here" << "je tato pracovní složka nebo leží v ní";
    QTest::newRow("a folder inside it") << "inside" << "je tato pracovní složka nebo leží v ní";
    QTest::newRow("no such folder") << "missing" << "neexistuje";
    QTest::newRow("no results") << "empty" << "nejsou žádné výsledky posluchačů";
    QTest::newRow("another study") << "foreign" << "nepatří k této studii";
}

void TestStationImport::refusals()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    Booths booths;
    const Workspace workspace(booths.here.root());
    QString path = booths.other.root();
    if (source == "here")
        path = booths.here.root();
    else if (source == "inside")
        path = booths.here.path("vzorky1");
    else if (source == "missing")
        path = booths.other.path("nic");
    else if (source == "empty")
        path = booths.other.path("vzorky1");
    else if (source == "foreign") {
        TempWorkspace changed;
        makeStudy(changed, "jina");
        booth(booths.other, QString(), 5, fingerprintOf(changed), 5);
    }
    const QMap<QString, QByteArray> before = tree(booths.here.root());
    const Expected<StationImportPlan> plan = planStationImport(workspace, path);
    const QString text = plan ? foreignStudyMessage(plan.value()) : plan.message();
    QVERIFY2(text.contains(message), qPrintable(text));
    if (source == "foreign") {
        // The foreign file is named with both fingerprints' beginnings.
        QVERIFY2(text.contains(QStringLiteral("test - 5.csv (otisk studie ")), qPrintable(text));
        QVERIFY(text.contains(fingerprintOf(booths.here).left(8)));
    }
    QCOMPARE(tree(booths.here.root()), before);
}

void TestStationImport::resultsWithoutRecordAreNamed()
{
    Booths booths;
    booth(booths.other, QStringLiteral("zaloha_vysledku_01.01.2016 08-00"), 7, "-", 7);
    const Workspace workspace(booths.here.root());
    const Expected<StationImportPlan> plan = planStationImport(workspace, booths.other.root());
    QVERIFY(plan);
    QCOMPARE(plan->withoutRecord, QStringList { "zaloha_vysledku_01.01.2016 08-00/test - 7.csv" });
    QCOMPARE(plan->listeners.size(), 4);
    for (const StationListener &listener : plan->listeners)
        QCOMPARE(listener.hasRecord, listener.participant != 7);
    QVERIFY(withoutRecordQuestion(plan.value()).contains("zaloha_vysledku_01.01.2016 08-00/test - 7.csv"));
}

void TestStationImport::fullDiskAtAnyStepLeavesNothing()
{
    Booths booths;
    const Workspace workspace(booths.here.root());
    const StationImportPlan plan = planStationImport(workspace, booths.other.root()).value();
    const QMap<QString, QByteArray> before = tree(booths.here.root());
    int calls = 0;
    {
        DiskFaultPlan count;
        QVERIFY(runStationImport(workspace, plan, kNow));
        calls = count.count();
        QVERIFY(QDir(workspace.path(kStation)).removeRecursively());
    }
    QVERIFY(calls > 30);
    for (int failAt = 1; failAt <= calls; ++failAt) {
        DiskFaultPlan faults(failAt, ENOSPC);
        const Expected<QString> imported = runStationImport(workspace, plan, kNow);
        const DiskCall failed = faults.failed().value();
        if (imported) {
            // Only the last sync of the root may fail after the rename: then the message says so.
            QFAIL(qPrintable(QStringLiteral("call %1 (%2 %3) failed unseen").arg(failAt).arg(operationName(failed.operation), failed.path)));
        }
        if (QFileInfo::exists(workspace.path(kStation))) {
            // Only the root's sync after the rename is left to fail then.
            QCOMPARE(failed.operation, diskio::Operation::Sync);
            QVERIFY2(imported.message().contains("nemusí být na disku"), qPrintable(imported.message()));
            QVERIFY(QDir(workspace.path(kStation)).removeRecursively());
        } else {
            QVERIFY2(imported.message().endsWith(QStringLiteral("Nic nebylo přidáno.")), qPrintable(imported.message()));
            QVERIFY2(imported.message().contains(expectedReason(ENOSPC)), qPrintable(imported.message()));
        }
        QCOMPARE(tree(booths.here.root()), before);
        QCOMPARE(QDir(booths.here.root()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size(),
            QDir(booths.here.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }
}

// Ends the process at the Nth disk operation, as a kill at that moment would.
class KillAt : public diskio::Faults
{
public:
    explicit KillAt(int at) : m_at(at) { diskio::setFaults(this); }
    ~KillAt() override { diskio::setFaults(nullptr); }
    int before(diskio::Operation, const QString &) override
    {
        if (++m_calls == m_at)
            _exit(9);
        return 0;
    }

private:
    int m_at;
    int m_calls = 0;
};

void TestStationImport::killAtAnyStepLeavesAllOrNothing()
{
    Booths booths;
    const Workspace workspace(booths.here.root());
    const StationImportPlan plan = planStationImport(workspace, booths.other.root()).value();
    int calls = 0;
    {
        DiskFaultPlan count;
        QVERIFY(runStationImport(workspace, plan, kNow));
        calls = count.count();
        QVERIFY(QDir(workspace.path(kStation)).removeRecursively());
    }
    int whole = 0;
    for (int killAt = 1; killAt <= calls; ++killAt) {
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            KillAt kill(killAt);
            runStationImport(workspace, plan, kNow);
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 9);
        // What the summary reads: all three of the station's listeners, or none of them.
        const int read = int(readStudy(booths.here.root(), true).listeners.size());
        QVERIFY2(read == 0 || read == 3, qPrintable(QStringLiteral("killed at %1: %2 listeners").arg(killAt).arg(read)));
        if (read == 3) {
            ++whole;
            QVERIFY(QDir(workspace.path(kStation)).removeRecursively());
        }
    }
    QVERIFY(whole <= 2); // only after the rename (its folder sync) is the import whole
    // The next import clears what the kills left and succeeds.
    QVERIFY(runStationImport(workspace, plan, kNow));
    QCOMPARE(QDir(booths.here.root()).entryList({ ".stanice_prenos_*" }, QDir::Dirs | QDir::Hidden), QStringList());
    QCOMPARE(readStudy(booths.here.root(), true).listeners.size(), 3);
}

QTEST_GUILESS_MAIN(TestStationImport)
#include "test_stationimport.moc"
