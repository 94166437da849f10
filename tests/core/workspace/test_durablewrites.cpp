// The writers reach the disk before they report success: the order of their system calls (file
// synced before it replaces the old one, the folder synced after a new name), and every one of
// those calls failing with EIO, ENOSPC or EDQUOT through the fault plan: the failure comes back
// with the reason in Czech, and the file holds either its old content or the complete new one.

#include "core/workspace/textio.h"
#include "diskfaults.h"
#include "fakeservices.h"

#include <QDir>
#include <QtTest>
#include <cerrno>

using Op = diskio::Operation;

static const int kErrors[] = { EIO, ENOSPC, EDQUOT };

// "write temp", "fsync <folder>" …: a call with its path told relative to `root` ("temp" for a
// temporary file beside `file`, "." for the root folder itself).
static QStringList describe(const QVector<DiskCall> &calls, const QString &root, const QString &file = QString())
{
    QStringList lines;
    for (const DiskCall &call : calls) {
        QString name = QDir(root).relativeFilePath(call.path);
        if (!file.isEmpty() && name.startsWith(file + '.'))
            name = QStringLiteral("temp");
        lines << QStringLiteral("%1 %2").arg(operationName(call.operation), name);
    }
    return lines;
}

// Names in the folder `path` (hidden ones too), to see that no temporary file is left.
static QStringList entries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class TestDurableWrites : public QObject
{
    Q_OBJECT
private slots:
    void wholeFileIsSyncedBeforeAndAfterTheRename();
    void wholeFileFailures_data();
    void wholeFileFailures();
    void lineWriterSyncsEveryLine();
    void failedLineLeavesNoFragment_data();
    void failedLineLeavesNoFragment();
    void foldersAreSyncedIntoTheirParents();
    void copyAndRename_data();
    void copyAndRename();
};

void TestDurableWrites::wholeFileIsSyncedBeforeAndAfterTheRename()
{
    TempWorkspace ws;
    ws.write("souhrn.csv", "old\r\n");
    QVERIFY(QFile::setPermissions(ws.path("souhrn.csv"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions permissions = QFile::permissions(ws.path("souhrn.csv"));
    QVERIFY(!(permissions & QFileDevice::ReadOther));
    DiskFaultPlan plan;
    QVERIFY(writeWholeFile(ws.path("souhrn.csv"), { "new" }).ok());
    QCOMPARE(describe(plan.calls(), ws.root(), "souhrn.csv"),
        (QStringList { "write temp", "fsync temp", "close temp", "rename souhrn.csv", "fsync ." }));
    QCOMPARE(ws.read("souhrn.csv"), QByteArray("new\r\n"));
    QCOMPARE(entries(ws.root()), QStringList { "souhrn.csv" });
    // The replaced file keeps its permissions.
    QCOMPARE(QFile::permissions(ws.path("souhrn.csv")), permissions);
}

void TestDurableWrites::wholeFileFailures_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("newContent");
    const char *steps[] = { "write", "fsync file", "close", "rename", "fsync folder" };
    for (int step = 1; step <= 5; ++step) {
        for (int error : kErrors) {
            QTest::addRow("%s %s", steps[step - 1], qPrintable(expectedReason(error))) << step << error << (step == 5);
        }
    }
}

void TestDurableWrites::wholeFileFailures()
{
    QFETCH(int, failAt);
    QFETCH(int, error);
    QFETCH(bool, newContent);
    TempWorkspace ws;
    ws.write("dotazniky.csv", "old\r\n");
    DiskFaultPlan plan(failAt, error);
    const Status status = writeWholeFile(ws.path("dotazniky.csv"), { "new", "content" });
    QVERIFY(plan.failed().has_value());
    QVERIFY2(!status.ok(), "a failed step was reported as success");
    QVERIFY2(status.message().contains(expectedReason(error)), qPrintable(status.message()));
    QVERIFY(status.message().contains(ws.path("dotazniky.csv")));
    QCOMPARE(ws.read("dotazniky.csv"), newContent ? QByteArray("new\r\ncontent\r\n") : QByteArray("old\r\n"));
    QCOMPARE(entries(ws.root()), QStringList { "dotazniky.csv" });
}

void TestDurableWrites::lineWriterSyncsEveryLine()
{
    TempWorkspace ws;
    DiskFaultPlan plan;
    LineWriter writer;
    QVERIFY(writer.create(ws.path("test - 1a.csv")).ok());
    QVERIFY(writer.writeLine("header").ok());
    QVERIFY(writer.writeLine("1,row").ok());
    QVERIFY(writer.close().ok());
    QCOMPARE(describe(plan.calls(), ws.root()),
        (QStringList { "fsync .", "write test - 1a.csv", "fsync test - 1a.csv", "write test - 1a.csv",
            "fsync test - 1a.csv", "close test - 1a.csv" }));
    QCOMPARE(ws.read("test - 1a.csv"), QByteArray("header\r\n1,row\r\n"));
}

void TestDurableWrites::failedLineLeavesNoFragment_data()
{
    QTest::addColumn<int>("failAt"); // counted from the first call of the second line
    QTest::addColumn<int>("error");
    for (int error : kErrors) {
        QTest::addRow("write, %s", qPrintable(expectedReason(error))) << 1 << error;
        QTest::addRow("fsync, %s", qPrintable(expectedReason(error))) << 2 << error;
    }
}

void TestDurableWrites::failedLineLeavesNoFragment()
{
    QFETCH(int, failAt);
    QFETCH(int, error);
    TempWorkspace ws;
    LineWriter writer;
    QVERIFY(writer.create(ws.path("test - 1a.csv")).ok());
    QVERIFY(writer.writeLine("header").ok());
    {
        DiskFaultPlan plan(failAt, error);
        const Status status = writer.writeLine("1,\"2,5\",\"3,0\"");
        QVERIFY(plan.failed().has_value());
        QVERIFY2(!status.ok(), "a failed line was reported as stored");
        QVERIFY2(status.message().contains(expectedReason(error)), qPrintable(status.message()));
        QCOMPARE(ws.read("test - 1a.csv"), QByteArray("header\r\n"));
    }
    // The same line confirmed again is stored once, after the lines before it.
    QVERIFY(writer.writeLine("1,\"2,5\",\"3,0\"").ok());
    QVERIFY(writer.writeLine("2,x").ok());
    QCOMPARE(ws.read("test - 1a.csv"), QByteArray("header\r\n1,\"2,5\",\"3,0\"\r\n2,x\r\n"));
}

void TestDurableWrites::foldersAreSyncedIntoTheirParents()
{
    TempWorkspace ws;
    {
        DiskFaultPlan plan;
        QVERIFY(makeFolders(ws.path("a/b")).ok());
        QCOMPARE(describe(plan.calls(), ws.root()), (QStringList { "mkdir a", "fsync .", "mkdir a/b", "fsync a" }));
    }
    DiskFaultPlan plan(2, EDQUOT); // the sync of the new folder's parent
    const Status status = makeFolders(ws.path("a/c"));
    QVERIFY(!status.ok());
    QCOMPARE(status.message(),
        QStringLiteral("Složku „%1“ nelze vytvořit.\r\n\r\n%2").arg(ws.path("a/c"), expectedReason(EDQUOT)));
}

void TestDurableWrites::copyAndRename_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<int>("failAt"); // 0: no fault
    QTest::addColumn<int>("error");
    // A copy makes write, fsync, close, rename and the folder's fsync; a rename makes the rename
    // and the fsync of each of the two folders.
    QTest::addRow("copy") << true << 0 << 0;
    for (int step = 1; step <= 5; ++step)
        QTest::addRow("copy, call %d fails", step) << true << step << kErrors[step % 3];
    QTest::addRow("rename") << false << 0 << 0;
    for (int step = 1; step <= 3; ++step)
        QTest::addRow("rename, call %d fails", step) << false << step << kErrors[step % 3];
}

void TestDurableWrites::copyAndRename()
{
    QFETCH(bool, copy);
    QFETCH(int, failAt);
    QFETCH(int, error);
    TempWorkspace ws;
    ws.write("test - 1.csv", "ratings\r\n");
    ws.mkdir("zaloha");
    ws.write("zaloha/occupied.csv", "earlier\r\n");
    const QString source = ws.path("test - 1.csv");
    const QString target = ws.path("zaloha/test - 1.csv");

    // Never over an existing name, whatever the operation.
    const QString refused = copy ? copyFileSynced(source, ws.path("zaloha/occupied.csv"))
                                 : renameFileSynced(source, ws.path("zaloha/occupied.csv"));
    QVERIFY(!refused.isEmpty());
    QCOMPARE(ws.read("zaloha/occupied.csv"), QByteArray("earlier\r\n"));

    DiskFaultPlan plan(failAt, error);
    const QString reason = copy ? copyFileSynced(source, target) : renameFileSynced(source, target);
    if (failAt == 0) {
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        QCOMPARE(ws.read("zaloha/test - 1.csv"), QByteArray("ratings\r\n"));
        QCOMPARE(ws.exists("test - 1.csv"), copy);
        const QStringList calls = describe(plan.calls(), ws.root(), "zaloha/test - 1.csv");
        QCOMPARE(calls,
            copy ? (
                QStringList { "write temp", "fsync temp", "close temp", "rename zaloha/test - 1.csv", "fsync zaloha" })
                 : (QStringList { "rename zaloha/test - 1.csv", "fsync zaloha", "fsync ." }));
        return;
    }
    QVERIFY(plan.failed().has_value());
    QCOMPARE(reason, expectedReason(error));
    // Up to the rename the target does not exist; after it, it is whole.
    const bool renamed = failAt > (copy ? 4 : 1);
    QCOMPARE(ws.exists("zaloha/test - 1.csv"), renamed);
    if (renamed)
        QCOMPARE(ws.read("zaloha/test - 1.csv"), QByteArray("ratings\r\n"));
    if (copy || !renamed)
        QCOMPARE(ws.read("test - 1.csv"), QByteArray("ratings\r\n"));
    QCOMPARE(entries(ws.path("zaloha")),
        renamed ? (QStringList { "occupied.csv", "test - 1.csv" }) : QStringList { "occupied.csv" });
}

QTEST_GUILESS_MAIN(TestDurableWrites)
#include "test_durablewrites.moc"
