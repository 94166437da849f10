// Workspace names, the readiness rule, the participant number and the folders written into.

#include "core/preparation/ordergeneration.h"
#include "core/questionnaire/evaluation.h"
#include "core/session/sessionlogic.h"
#include "core/summary/studyexport.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "fakechartimages.h"
#include "fakeservices.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

// Checks how the workspace code names, finds and counts the files of a study, and which folders
// its writers refuse. Apart from the pure name checks, the slots build a real folder tree in a
// fresh TempWorkspace, run one operation on it and compare the result. Readiness and the
// participant number are tables of small variations on such a tree, so a row shows which single
// file changes the answer. The link test compares the whole tree before and after a refused write,
// both inside the workspace and outside it.
class TestWorkspace : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void readiness_data();
    void readiness();
    void participantNumber_data();
    void participantNumber();
    void listFilesMatchesCaseInsensitivelyAndSkipsFolders();
    void rootStaysWhenCurrentDirectoryChanges();
    void folderLinksAreNotWrittenThrough_data();
    void folderLinksAreNotWrittenThrough();
};

void TestWorkspace::names_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    // The test number becomes a letter in per-test files, 3 as c and 6 as f, while chart images
    // keep the digit after an underscore. This keeps test - 12c.csv apart from the result file
    // test - 12.csv.
    QTest::newRow("per-test file") << names::perTestFile(12, 3) << "test - 12c.csv";
    QTest::newRow("per-test file f") << names::perTestFile(1, 6) << "test - 1f.csv";
    QTest::newRow("result file") << names::resultFile(7) << "test - 7.csv";
    QTest::newRow("chart image") << names::chartImage(12, 3) << "test - 12_3.png";
    QTest::newRow("questionnaire record") << names::questionnaireRecord(1) << "dotazniky/dotaznik - 1.txt";
    QTest::newRow("sample") << names::sample(3, "2") << "vzorky3/vzorek_2.wav";
    QTest::newRow("reference") << names::reference(6) << "vzorky6/reference.wav";
    QTest::newRow("tutorial sound") << names::tutorialSound("ticho") << "zvuk_napoveda/ticho.wav";
    // The time is written with a hyphen, as 14-05, since Windows does not allow a colon in file
    // names. Day, month, hour and minute are padded to two digits.
    QTest::newRow("backup folder")
        << names::backupFolder(QDateTime(QDate(2016, 3, 7), QTime(14, 5))) << "zaloha_vysledku_07.03.2016 14-05";
    QTest::newRow("backup folder evening")
        << names::backupFolder(QDateTime(QDate(2026, 12, 24), QTime(23, 59))) << "zaloha_vysledku_24.12.2026 23-59";
}

void TestWorkspace::names()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    // Names may be built with the separators of the platform, so they are brought to forward
    // slashes before the comparison.
    QCOMPARE(QDir::fromNativeSeparators(built), expected);
}

enum class Damage { None, NoOrderFile, MissingSample, SampleIsFolder, OrderFileIsFolder, OrderFileInSet2Only, MissingSet5 };
// QtTest keeps table cells as meta-type values, so an enum of our own has to be declared before it
// can be a column.
Q_DECLARE_METATYPE(Damage)

void TestWorkspace::readiness_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QByteArray>("orderFile");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("countText");
    const QByteArray three = "opakovani testu:\r\n3\r\n";
    QTest::newRow("complete") << Damage::None << three << true << "3";
    QTest::newRow("blanks kept") << Damage::None << QByteArray("opakovani testu:\r\n 3 \r\n") << true << " 3 ";
    // Readiness asks whether the files are there, not whether the count makes sense: abc still
    // gives ready, and the second line is handed on as it stands, blanks included. When something
    // is lacking, the text is empty.
    QTest::newRow("count not examined") << Damage::None << QByteArray("x\r\nabc\r\n") << true << "abc";
    QTest::newRow("no order file") << Damage::NoOrderFile << three << false << "";
    QTest::newRow("vzorky4 lacks vzorek_5") << Damage::MissingSample << three << false << "";
    QTest::newRow("vzorek_5 is a folder") << Damage::SampleIsFolder << three << false << "";
    QTest::newRow("data is a folder") << Damage::OrderFileIsFolder << three << false << "";
    QTest::newRow("only vzorky2/data") << Damage::OrderFileInSet2Only << three << false << "";
    QTest::newRow("vzorky5 missing") << Damage::MissingSet5 << three << false << "";
}

void TestWorkspace::readiness()
{
    QFETCH(Damage, damage);
    QFETCH(QByteArray, orderFile);
    QFETCH(bool, ready);
    QFETCH(QString, countText);

    TempWorkspace ws;
    // The order file is not part of the prepared sets; the switch below adds it where the case
    // wants one. Damage to samples or sets is done afterwards, so that a single thing differs from
    // the complete workspace.
    ws.makePreparedSets();
    switch (damage) {
    case Damage::None:
    case Damage::MissingSample:
    case Damage::SampleIsFolder:
    case Damage::MissingSet5:
        ws.write("vzorky1/data", orderFile);
        break;
    case Damage::OrderFileIsFolder:
        ws.mkdir("vzorky1/data");
        break;
    case Damage::OrderFileInSet2Only:
        ws.write("vzorky2/data", orderFile);
        break;
    case Damage::NoOrderFile:
        break;
    }
    if (damage == Damage::MissingSample || damage == Damage::SampleIsFolder)
        QVERIFY(QFile::remove(ws.path("vzorky4/vzorek_5.wav")));
    // The sample file has to be removed first, as a folder cannot be made under a name that is in
    // use. An entry with the right name but of the wrong kind must not count as a sample.
    if (damage == Damage::SampleIsFolder)
        ws.mkdir("vzorky4/vzorek_5.wav");
    if (damage == Damage::MissingSet5)
        QVERIFY(QDir(ws.path("vzorky5")).removeRecursively());

    const Readiness result = Workspace(ws.root()).readiness();
    QCOMPARE(result.ready, ready);
    QCOMPARE(result.countText, countText);
}

void TestWorkspace::participantNumber_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty root") << QStringList() << 1;
    // The number starts as the count of csv files in the root plus one, whatever they are called:
    // three files, notes.csv among them, give 4. Files in subfolders are left out and the
    // extension may be in capitals.
    QTest::newRow("two results and notes.csv")
        << QStringList{"test - 1.csv", "test - 2.csv", "notes.csv"} << 4;
    QTest::newRow("interrupted session 3")
        << QStringList{"test - 1.csv", "test - 2.csv", "test - 3a.csv", "test - 3b.csv"} << 5;
    QTest::newRow("csv in a subfolder does not count") << QStringList{"sub/test - 1.csv"} << 1;
    QTest::newRow("upper-case extension counts") << QStringList{"OLD.CSV"} << 2;
    // A result removed from the middle of the numbering: the count points at a used number.
    QTest::newRow("gap: number 2 taken") << QStringList{"test - 2.csv"} << 3;
    // No csv file is in the root, so the count gives 1, but a record with that number already
    // exists. The number moves on to 2, so the new participant does not share files with an
    // earlier one. The chart image below has the same effect.
    QTest::newRow("leftover questionnaire record") << QStringList{"dotazniky/dotaznik - 1.txt"} << 2;
    QTest::newRow("leftover chart image") << QStringList{"test - 1_4.png"} << 2;
    QTest::newRow("leftover per-test file f")
        << QStringList{"test - 1.csv", "test - 2f.csv"} << 3;
}

void TestWorkspace::participantNumber()
{
    QFETCH(QStringList, files);
    QFETCH(int, expected);
    TempWorkspace ws;
    for (const QString &file : files)
        ws.write(file, "x");
    QCOMPARE(Workspace(ws.root()).nextParticipantNumber(), expected);
}

void TestWorkspace::listFilesMatchesCaseInsensitivelyAndSkipsFolders()
{
    TempWorkspace ws;
    ws.write("vzorky1/TAKE1.WAV", "x");
    ws.write("vzorky1/a.wav", "x");
    ws.write("vzorky1/notes.txt", "x");
    ws.mkdir("vzorky1/folder.wav");
    // The result holds bare names, sorted without regard to case. A plain comparison would put
    // TAKE1.WAV first, because capitals come before small letters.
    QCOMPARE(Workspace(ws.root()).listFiles("vzorky1", "*.wav"), QStringList({"a.wav", "TAKE1.WAV"}));
}

void TestWorkspace::rootStaysWhenCurrentDirectoryChanges()
{
    TempWorkspace ws;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(ws.root()));
    // The relative root must be resolved here, while the current directory is still the test
    // folder. If it were kept as a dot, paths asked for after the next line would point into the
    // old directory.
    const Workspace workspace(QStringLiteral("."));
    QVERIFY(QDir::setCurrent(before));
    // absolutePath() gives the folder that holds the entry, so both sides name the root; neither
    // vzorky1 nor x has to exist.
    QCOMPARE(QFileInfo(workspace.path("vzorky1")).absolutePath(), QFileInfo(ws.path("x")).absolutePath());
}

// Every entry below `folder`, relative name -> bytes (links as "-> target").
static QMap<QString, QByteArray> treeOf(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    // Hidden and system entries are included so that a leftover temporary file would show up as a
    // difference. Links are listed but not entered, because the iterator is not told to follow
    // them.
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // The link test comes first, since opening a link would read its target. A folder cannot
        // be opened as a file and gets a fixed marker, so an added or removed empty folder is
        // noticed too.
        entries[QDir(folder).relativeFilePath(path)] = it.fileInfo().isSymLink()
            ? "-> " + it.fileInfo().symLinkTarget().toUtf8()
            : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<dir>"));
    }
    return entries;
}

// A folder the program writes into, linked to a folder outside the workspace: each writer
// refuses with the link named, and nothing outside changes.
void TestWorkspace::folderLinksAreNotWrittenThrough_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("linked"); // the folder that is a link
    QTest::newRow("session start, questionnaire folder") << "session"
                                                         << "dotazniky";
    QTest::newRow("questionnaire statistics") << "statistics"
                                              << "dotazniky";
    QTest::newRow("study export") << "export"
                                  << "souhrn_studie";
    QTest::newRow("order file") << "orders"
                                << "vzorky1";
}

void TestWorkspace::folderLinksAreNotWrittenThrough()
{
    QFETCH(QString, writer);
    QFETCH(QString, linked);
    TempWorkspace ws;
    QTemporaryDir outside;
    // The outside folder holds what the linked one would: the orders, a questionnaire record.
    const QString target = QDir(outside.path()).filePath(linked);
    QVERIFY(QDir().mkpath(target));
    const QStringList orders = orderFileLines({ { 1, 2, 3, 4, 5 } });
    if (linked == "vzorky1") {
        // The file object ends with this block, which closes it and flushes its bytes to disk
        // before the trees are recorded below.
        QFile data(QDir(target).filePath("data"));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(encodeLines(orders));
    } else {
        ws.writeLines("vzorky1/data", orders);
    }
    if (linked == "dotazniky") {
        QFile record(QDir(target).filePath("dotaznik - 1.txt"));
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write(encodeLines(questionnaireRecordLines(answersFrom("m,30,y"))));
    }
    QVERIFY(QFile::link(target, ws.path(linked)));
    // Both trees are recorded after the link is in place, so the link itself belongs to the
    // expected state and must survive the refused call.
    const QMap<QString, QByteArray> before = treeOf(outside.path());
    const QMap<QString, QByteArray> workspaceBefore = treeOf(ws.root());

    const Workspace workspace(ws.root());
    Status status = Status::success();
    if (writer == "session") {
        SessionState state;
        status = beginSession(workspace, state);
    } else if (writer == "statistics") {
        FakeChartImages images;
        status = evaluateQuestionnaires(workspace, images).status();
    } else if (writer == "export") {
        status = exportStudy(ws.root(), StudySummary(), {});
    } else {
        // The new order is the reverse of the stored one, so writing through the link would change
        // the bytes outside and be caught by the comparison.
        status = writeOrderFile(workspace, { { 5, 4, 3, 2, 1 } });
    }
    QVERIFY(!status.ok());
    // Failing alone is not enough, as a writer could stop for another reason. The message has to
    // name the folder and say that it is a symbolic link.
    QVERIFY2(status.message().contains(linked) && status.message().contains(QStringLiteral("symbolický odkaz")),
        qPrintable(status.message()));
    QCOMPARE(treeOf(outside.path()), before);
    QCOMPARE(treeOf(ws.root()), workspaceBefore);
}

QTEST_GUILESS_MAIN(TestWorkspace)
#include "test_workspace.moc"
