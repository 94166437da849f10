// Which files a backup takes, in which order, and the folder it goes to.

#include "core/backup/backup.h"
#include "fakeservices.h"
#include "core/workspace/workspace.h"

#include <QtTest>

// Runs the backup's planning, folder naming and moving against real files in a temporary
// workspace. QtTest fills the table of plan() and folderName() from the function of the same name
// ending in _data, then runs the test once for each row. Each run builds its own TempWorkspace, so
// no row sees the files of another. The last test chains the steps by handing the result of
// planBackup to runBackup, with a destination that exists already.
class TestBackupPlan : public QObject
{
    Q_OBJECT
private slots:
    void plan_data();
    void plan();
    void folderName_data();
    void folderName();
    void existingFolderIsNeverUsed();
};

void TestBackupPlan::plan_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("planned");

    QTest::newRow("numeric order, each participant whole, questionnaire files last")
        << QStringList { "dotazniky/zkusenosti.png", "dotazniky/dotazniky.csv", "test - 10.csv", "test - 9_2.png",
               "test - 9.csv", "dotazniky/dotaznik - 10.txt", "test - 10_6.png", "test - 10_1.png",
               "dotazniky/dotaznik - 9.txt", "dotazniky/pohlavi.png", "dotazniky/vekove_rozlozeni.png" }
        << QStringList { "test - 9.csv", "test - 9_2.png", "dotazniky/dotaznik - 9.txt", "test - 10.csv",
               "test - 10_1.png", "test - 10_6.png", "dotazniky/dotaznik - 10.txt", "dotazniky/dotazniky.csv",
               "dotazniky/pohlavi.png", "dotazniky/vekove_rozlozeni.png", "dotazniky/zkusenosti.png" };
    QTest::newRow("a record or images without a result file go too") << QStringList { "test - 4_1.png",
        "dotazniky/dotaznik - 3.txt" } << QStringList { "dotazniky/dotaznik - 3.txt", "test - 4_1.png" };
    QTest::newRow("kept abandoned attempts go with their participant") << QStringList { "test - 2.csv",
        "test - 2b - přerušeno 1.txt", "test - 2a - přerušeno 12.txt", "test - 2_1.png", "dotazniky/dotaznik - 2.txt",
        "test - 2a - přerušeno 0.txt", "test - 2g - přerušeno 1.txt", "test - 2a - přerušeno 1.csv" }
        << QStringList { "test - 2.csv", "test - 2_1.png", "test - 2a - přerušeno 12.txt",
               "test - 2b - přerušeno 1.txt", "dotazniky/dotaznik - 2.txt" };
    QTest::newRow("a session not ended keeps its record, images and attempts")
        << QStringList { "test - 4a.csv", "test - 4_1.png", "dotazniky/dotaznik - 4.txt", "test - 6b - přerušeno 1.txt",
               "dotazniky/dotaznik - 6.txt", "test - 5.csv", "test - 5c.csv", "dotazniky/dotaznik - 5.txt" }
        << QStringList { "test - 5.csv", "dotazniky/dotaznik - 5.txt" };
    QTest::newRow("a session record goes with its result file")
        << QStringList { "test - 7_1.png", "test - 7.json", "test - 7.csv", "test - 7.JSON" }
        << QStringList { "test - 7.csv", "test - 7.json", "test - 7_1.png" };
    QTest::newRow("a session at another booth keeps its claim and record; the log stays")
        << QStringList { "test - 8a.csv", "test - 8.json", "dotazniky/.zabrano - 8", "dotazniky/dotaznik - 8.txt",
               "dotazniky/protokol_stanic.txt", "test - 9.json", "dotazniky/.zabrano - 9", "test - 10.json" }
        << QStringList { "test - 10.json" };
    QTest::newRow("the play log goes last of its participant; a session not ended keeps it")
        << QStringList { "test - 7_prehravani.txt", "test - 7.csv", "dotazniky/dotaznik - 7.txt", "test - 8a.csv",
               "test - 8_prehravani.txt", "test - 07_prehravani.txt", "test - 7_prehravani.csv" }
        << QStringList { "test - 7.csv", "dotazniky/dotaznik - 7.txt", "test - 7_prehravani.txt" };
    QTest::newRow("never a per-test file or a name the program does not write") << QStringList { "test - 3a.csv",
        "test - 3f.csv", "test - 03.csv", "test - 0.csv", "test - 3_7.png", "test - 3_0.png", "test - 3.csv.bak",
        "Test - 3.csv", "test - 3.CSV", "test -3.csv", "notes.csv", "zatrzitko.png", "vzorky1/data",
        "dotazniky/dotaznik - 03.txt", "dotazniky/poznamky.txt", "dotazniky/dotazniky.csv.bak",
        "dotazniky/test - 3.csv", "dotaznik - 3.txt", "test - 3.csv" } << QStringList { "test - 3.csv" };
}

void TestBackupPlan::plan()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, planned);
    TempWorkspace ws;
    ws.mkdir("dotazniky");
    for (const QString &file : files)
        ws.write(file, "x");
    // The relative paths are turned to forward slashes so that they match the rows on Windows too.
    // The comparison below also checks the order.
    QStringList names;
    for (const BackupItem &item : planBackup(Workspace(ws.root())))
        names << QDir::fromNativeSeparators(item.relative);
    QCOMPARE(names, planned);
}

void TestBackupPlan::folderName_data()
{
    QTest::addColumn<QStringList>("existing"); // "name/" is a folder, "name" a file
    QTest::addColumn<QString>("chosen");
    // folderName() passes the same text as a literal, so the two must be changed together.
    const QString base = "zaloha_vysledku_07.03.2016 14-05";
    QTest::newRow("free") << QStringList {} << base;
    QTest::newRow("folder of that minute exists") << QStringList { base + "/" } << base + " (2)";
    QTest::newRow("a file of that name counts too") << QStringList { base } << base + " (2)";
    QTest::newRow("second and third taken")
        << QStringList { base + "/", base + " (2)/", base + " (3)/" } << base + " (4)";
    // The lowest free number wins, not the highest plus one: with the plain name and (3) taken,
    // the answer is (2).
    QTest::newRow("a gap is filled") << QStringList { base + "/", base + " (3)/" } << base + " (2)";
}

void TestBackupPlan::folderName()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, chosen);
    TempWorkspace ws;
    for (const QString &name : existing) {
        if (name.endsWith('/'))
            ws.mkdir(name);
        else
            ws.write(name, "x");
    }
    QCOMPARE(freeBackupFolderName(Workspace(ws.root()), "zaloha_vysledku_07.03.2016 14-05"), chosen);
}

void TestBackupPlan::existingFolderIsNeverUsed()
{
    // Should the folder appear between choosing its name and the move, nothing goes into it.
    TempWorkspace ws;
    // Both files have the same name but different contents, so an overwrite in either direction
    // would show in the reads below.
    ws.write("test - 1.csv", "vysledek");
    ws.write("zaloha/test - 1.csv", "starsi");
    const Workspace workspace(ws.root());
    // The name is passed directly instead of through freeBackupFolderName, which would have
    // avoided the existing folder.
    const BackupReport report = runBackup(workspace, "zaloha", planBackup(workspace));
    QVERIFY(!report.complete());
    QCOMPARE(report.moved, QStringList());
    QCOMPARE(report.stayed, QStringList { "test - 1.csv" });
    QCOMPARE(ws.read("test - 1.csv"), QByteArray("vysledek"));
    QCOMPARE(ws.read("zaloha/test - 1.csv"), QByteArray("starsi"));
    // The message has to name both the file that stayed and the folder, so the operator can tell
    // what happened.
    const QString message = incompleteBackupMessage(report);
    QVERIFY2(message.contains("test - 1.csv") && message.contains("zaloha"), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestBackupPlan)
#include "test_backupplan.moc"
