// Proposals, the check of the operator's assignment and the renames that apply it, on real
// files in a temporary workspace. Every recording holds its own original path as content, so a
// test can tell which recording ended up under which name and that none was lost.

#include "fakeservices.h"
#include "core/preparation/samplepreparation.h"
#include "core/workspace/workspace.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>
#include <fstream>

namespace {

// Drives sample preparation from the proposed slots through the check to the renames and the
// recovery after an interruption. The helpers build six set folders, turn their listing into an
// assignment as the window would, and take snapshots to compare before and after. Set 2 is the one
// most tests vary, while the others normally hold these six names and need no renames. Failures
// are injected through the rename function given to prepareSamples, which counts its calls, so the
// tables depend on the order of the renames. The listing must be taken before the folder is
// changed wherever a stale assignment is wanted.
const QStringList kPrepared{"reference.wav", "vzorek_1.wav", "vzorek_2.wav", "vzorek_3.wav", "vzorek_4.wav", "vzorek_5.wav"};

// The slash is relied on later: interruptedPreparation() cuts the content at it to get the
// original name back.
QByteArray contentOf(int set, const QString &name)
{
    return QStringLiteral("vzorky%1/%2").arg(set).arg(name).toUtf8();
}

// Set `set` holds exactly `recordings`.
void makeSet(const TempWorkspace &ws, int set, const QStringList &recordings)
{
    const QString folder = QStringLiteral("vzorky%1").arg(set);
    // Clears what an earlier call left. Without this, giving set 4 new names after makeWorkspace()
    // would leave it with twelve recordings instead of six.
    QDir(ws.path(folder)).removeRecursively();
    ws.mkdir(folder);
    for (const QString &name : recordings)
        ws.write(folder + "/" + name, contentOf(set, name));
}

// Six prepared sets; set 2 holds `set2` instead.
void makeWorkspace(const TempWorkspace &ws, const QStringList &set2 = kPrepared)
{
    for (int set = 1; set <= 6; ++set)
        makeSet(ws, set, set == 2 ? set2 : kPrepared);
}

// Every file (and folder) of the workspace with its content.
QMap<QString, QByteArray> snapshot(const TempWorkspace &ws)
{
    // The map is sorted by path, so two snapshots compare equal whatever order the iterator
    // delivers the entries in.
    QMap<QString, QByteArray> files;
    // Hidden entries are included so that a stray hidden file also breaks a comparison.
    QDirIterator it(ws.root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(ws.root()).relativeFilePath(path);
        // A folder gets a marker as its content, so an empty folder that appears or vanishes is
        // noticed too.
        files[relative] = QFileInfo(path).isDir() ? QByteArray("<folder>") : ws.read(relative);
    }
    return files;
}

// The assignment as the window proposes it, with the slots of set 2 replaced by `set2Slots`
// when given.
QVector<SetAssignment> proposedAssignment(const Workspace &workspace, const QStringList &set2Slots = {})
{
    QVector<SetAssignment> sets;
    for (int set = 1; set <= 6; ++set) {
        // The names are read from disk at this moment. A test that changes a folder afterwards
        // therefore holds an outdated assignment.
        const QStringList recordings = workspace.listFiles(names::setFolder(set), "*.wav");
        QStringList chosen = proposeSlots(recordings);
        // The replacement needs six entries, since the loop below indexes all of them, and they
        // follow the sorted order of the recordings.
        if (set == 2 && !set2Slots.isEmpty())
            chosen = set2Slots;
        SetAssignment assignment{set, {}};
        // There are always six rows. With five recordings the sixth row has an empty name, and
        // with seven the last recording gets no row.
        for (int i = 0; i < 6; ++i)
            assignment.rows.append({i < recordings.size() ? recordings[i] : QString(), chosen[i]});
        sets.append(assignment);
    }
    return sets;
}

} // namespace

// The tests that touch files each build their own workspace, so they can run alone or in any
// order.
class TestAssignment : public QObject
{
    Q_OBJECT
private slots:
    void proposals_data();
    void proposals();
    void applyOrRefuse_data();
    void applyOrRefuse();
    void missingSetFolderTouchesNothing();
    void nameThatIsNotUtf8IsListedAndNamed();
    void folderChangedSinceOpening();
    void folderInTheWayOfARename();
    void failingRenamesRollBack_data();
    void failingRenamesRollBack();
    void interruptedPreparation_data();
    void interruptedPreparation();
};

void TestAssignment::proposals_data()
{
    QTest::addColumn<QStringList>("recordings");
    QTest::addColumn<QStringList>("chosenSlots");
    // This is also the order in which free slots are handed out: the five samples first, the
    // reference last.
    const QStringList defaults{"vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5", "reference"};
    QTest::newRow("six other names") << QStringList{"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"} << defaults;
    QTest::newRow("prepared set keeps its slots")
        << kPrepared << QStringList{"reference", "vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5"};
    // Five names are slots already and keep them, so the only one left for nova.wav is vzorek_3.
    QTest::newRow("replaced sample takes the free slot")
        << QStringList{"nova.wav", "reference.wav", "vzorek_1.wav", "vzorek_2.wav", "vzorek_4.wav", "vzorek_5.wav"}
        << QStringList{"vzorek_3", "reference", "vzorek_1", "vzorek_2", "vzorek_4", "vzorek_5"};
    QTest::newRow("replaced reference")
        << QStringList{"nova.wav", "vzorek_1.wav", "vzorek_2.wav", "vzorek_3.wav", "vzorek_4.wav", "vzorek_5.wav"}
        << QStringList{"reference", "vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5"};
    // Slot names are recognised regardless of case. The last row keeps vzorek_1, so a.wav starts
    // at vzorek_2 and e.wav ends up with the reference.
    QTest::newRow("slot name in capitals")
        << QStringList{"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "VZOREK_1.WAV"}
        << QStringList{"vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5", "reference", "vzorek_1"};
    // The four new names take vzorek_1 to vzorek_4 and reference.wav keeps its slot. The leftover
    // vzorek_5 goes to the sixth entry, which has no recording.
    QTest::newRow("five recordings: the empty row shows what is missing")
        << QStringList{"a.wav", "b.wav", "c.wav", "d.wav", "reference.wav"}
        << QStringList{"vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "reference", "vzorek_5"};
    QTest::newRow("empty folder") << QStringList{} << defaults;
    // The seventh recording reserves nothing: although it is called vzorek_1.wav, a.wav still
    // receives vzorek_1.
    QTest::newRow("seven: the first six rows") << QStringList{"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "vzorek_1.wav"}
                                               << defaults;
}

void TestAssignment::proposals()
{
    QFETCH(QStringList, recordings);
    QFETCH(QStringList, chosenSlots);
    QCOMPARE(proposeSlots(recordings), chosenSlots);
}

void TestAssignment::applyOrRefuse_data()
{
    QTest::addColumn<QStringList>("recordings"); // of set 2, sorted as the window lists them
    QTest::addColumn<QStringList>("chosenSlots");      // chosen for set 2; empty: the proposal
    QTest::addColumn<QStringList>("finalNames"); // of each row's recording; empty: refused
    QTest::addColumn<QStringList>("message");    // parts of the refusal

    const QStringList fresh{"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"};
    QTest::newRow("fresh set") << fresh << QStringList{}
                               << QStringList{"vzorek_1.wav", "vzorek_2.wav", "vzorek_3.wav", "vzorek_4.wav", "vzorek_5.wav", "reference.wav"}
                               << QStringList{};
    QTest::newRow("prepared set stays") << kPrepared << QStringList{} << kPrepared << QStringList{};
    QTest::newRow("replaced recording in a prepared set")
        << QStringList{"nova.wav", "reference.wav", "vzorek_1.wav", "vzorek_2.wav", "vzorek_4.wav", "vzorek_5.wav"} << QStringList{}
        << QStringList{"vzorek_3.wav", "reference.wav", "vzorek_1.wav", "vzorek_2.wav", "vzorek_4.wav", "vzorek_5.wav"}
        << QStringList{};
    // Each of the two target names is held by the other recording, so renaming directly would
    // collide. The recordings have to step aside to temporary names first.
    QTest::newRow("swap of two samples")
        << kPrepared << QStringList{"reference", "vzorek_2", "vzorek_1", "vzorek_3", "vzorek_4", "vzorek_5"}
        << QStringList{"reference.wav", "vzorek_2.wav", "vzorek_1.wav", "vzorek_3.wav", "vzorek_4.wav", "vzorek_5.wav"}
        << QStringList{};
    // All six form one closed cycle, so no recording finds its target free until another has moved
    // away.
    QTest::newRow("rotation of all six")
        << kPrepared << QStringList{"vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5", "reference"}
        << QStringList{"vzorek_1.wav", "vzorek_2.wav", "vzorek_3.wav", "vzorek_4.wav", "vzorek_5.wav", "reference.wav"}
        << QStringList{};
    // The slot is already right, but the spelling on disk must still become lower case.
    QTest::newRow("name differing in case only")
        << QStringList{"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "REFERENCE.WAV"} << QStringList{}
        << QStringList{"vzorek_1.wav", "vzorek_2.wav", "vzorek_3.wav", "vzorek_4.wav", "vzorek_5.wav", "reference.wav"}
        << QStringList{};
    // Six rows share six names, so a name chosen twice means another is missing. Both faults must
    // be reported.
    QTest::newRow("duplicate slot names")
        << fresh << QStringList{"vzorek_1", "vzorek_1", "vzorek_3", "vzorek_4", "vzorek_5", "reference"} << QStringList{}
        << QStringList{"vzorky2: název „vzorek_1“ je vybrán víckrát.", "vzorky2: chybí název „vzorek_2“."};
    QTest::newRow("name outside the pick list")
        << fresh << QStringList{"vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_6", "reference"} << QStringList{}
        << QStringList{"vzorky2: „vzorek_6“ není název ze seznamu.", "vzorky2: chybí název „vzorek_5“."};
    // The Czech wording depends on the count, hence the separate rows for five ("je jen 5
    // nahrávek") and two ("jsou jen 2 nahrávky").
    QTest::newRow("five recordings") << QStringList{"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"} << QStringList{} << QStringList{}
                                     << QStringList{"vzorky2: ve složce je jen 5 nahrávek WAV, sada jich potřebuje šest."};
    QTest::newRow("two recordings") << QStringList{"a.wav", "b.wav"} << QStringList{} << QStringList{}
                                    << QStringList{"vzorky2: ve složce jsou jen 2 nahrávky WAV"};
    // The assignment carries only six rows, so the surplus g.wav has to be found by looking at the
    // folder itself.
    QTest::newRow("seven recordings") << QStringList{"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav"} << QStringList{}
                                      << QStringList{} << QStringList{"vzorky2: ve složce je 7 nahrávek WAV", "(navíc: „g.wav“)"};
}

void TestAssignment::applyOrRefuse()
{
    QFETCH(QStringList, recordings);
    QFETCH(QStringList, chosenSlots);
    QFETCH(QStringList, finalNames);
    QFETCH(QStringList, message);
    TempWorkspace ws;
    makeWorkspace(ws, recordings);
    const Workspace workspace(ws.root());
    const QMap<QString, QByteArray> before = snapshot(ws);

    // The 3 comes back as the count text checked below.
    const PreparationOutcome outcome = prepareSamples(workspace, proposedAssignment(workspace, chosenSlots), 3, 42);

    // An empty list of final names marks a row that must be refused.
    if (finalNames.isEmpty()) {
        QCOMPARE(outcome.step, PreparationOutcome::Step::Refused);
        QVERIFY(outcome.message.startsWith("Vzorky nelze připravit, nic nebylo změněno:\r\n\r\n"));
        for (const QString &part : message)
            QVERIFY2(outcome.message.contains(part), qPrintable(outcome.message));
        QCOMPARE(snapshot(ws), before); // no rename, no order file
        return;
    }
    QVERIFY2(outcome.complete(), qPrintable(outcome.message));
    QCOMPARE(outcome.readiness.countText, QStringLiteral("3"));
    QVERIFY(ws.exists("vzorky1/data"));
    // The final names are in row order while the folder is listed by name, so a sorted copy is
    // needed. Comparing the whole list also proves that no temporary name is left behind.
    QStringList expectedFolder = finalNames;
    expectedFolder.sort();
    QCOMPARE(QDir(ws.path("vzorky2")).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFolder);
    // Names alone would not reveal a mix-up. In the swap, row 1 is vzorek_1.wav, so the new
    // vzorek_2.wav must contain "vzorky2/vzorek_1.wav".
    for (int i = 0; i < recordings.size(); ++i)
        QCOMPARE(ws.read("vzorky2/" + finalNames[i]), contentOf(2, recordings[i]));
    // The other sets were prepared already and stay as they were.
    QMap<QString, QByteArray> after = snapshot(ws);
    // Only paths that existed before are compared, so the newly written vzorky1/data does not
    // count as a difference.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!it.key().startsWith("vzorky2"))
            QCOMPARE(after.value(it.key()), it.value());
    }
}

void TestAssignment::missingSetFolderTouchesNothing()
{
    TempWorkspace ws;
    makeWorkspace(ws, {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"});
    const Workspace workspace(ws.root());
    // Taken while vzorky5 still exists, so its rows name six recordings that are gone when the
    // assignment is applied.
    const QVector<SetAssignment> sets = proposedAssignment(workspace);
    QDir(ws.path("vzorky5")).removeRecursively();
    const QMap<QString, QByteArray> before = snapshot(ws);

    const PreparationOutcome outcome = prepareSamples(workspace, sets, 3, 42);

    QCOMPARE(outcome.step, PreparationOutcome::Step::Refused);
    QVERIFY2(outcome.message.contains("vzorky5: složka neexistuje."), qPrintable(outcome.message));
    // Set 2 is correct and must not be blamed. Its recordings do need renaming, so the unchanged
    // snapshot below shows that one bad set holds back all of them.
    QVERIFY2(!outcome.message.contains("vzorky2"), qPrintable(outcome.message));
    QCOMPARE(snapshot(ws), before);
    QVERIFY(!ws.exists("vzorky1/data"));
    QVERIFY(!ws.exists("vzorky5"));
}

void TestAssignment::nameThatIsNotUtf8IsListedAndNamed()
{
    TempWorkspace ws;
    makeWorkspace(ws, {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"});
    // A sixth recording named on an old Latin-1 system: "nahrávka.wav" with the byte E1 for "á".
    const QByteArray latin1 = QFile::encodeName(ws.path("vzorky2")) + "/nahr\xe1vka.wav";
    {
        // The file is created from raw bytes because a QString would encode "á" as two UTF-8
        // bytes. In the literal, \xe1 ends before the "v", which is not a hexadecimal digit.
        std::ofstream file(latin1.toStdString(), std::ios::binary);
        file << "RIFF";
        // Stops the test if the file could not be created. The stream closes at the end of this
        // block, before the folder is listed.
        QVERIFY(file.good());
    }
    const Workspace workspace(ws.root());
    // The undecodable byte appears as the replacement character U+FFFD. The original byte cannot
    // be recovered from this text, so the shown name does not lead back to the file.
    const QString shown = QStringLiteral("nahr\uFFFDvka.wav");
    QCOMPARE(workspace.listFiles("vzorky2", "*.wav"), QStringList({ "a.wav", "b.wav", "c.wav", "d.wav", "e.wav", shown }));

    const PreparationOutcome outcome = prepareSamples(workspace, proposedAssignment(workspace), 3, 42);
    QCOMPARE(outcome.step, PreparationOutcome::Step::Refused);
    QVERIFY2(outcome.message.contains("vzorky2: neplatný název souboru „" + shown + "“"), qPrintable(outcome.message));
    // The recording is listed, so the refusal must give the invalid name as the reason and not
    // claim that only five recordings exist.
    QVERIFY2(!outcome.message.contains("jen 5"), qPrintable(outcome.message));
    QVERIFY(!ws.exists("vzorky1/data"));
    QVERIFY(ws.exists("vzorky2/a.wav"));
}

void TestAssignment::folderChangedSinceOpening()
{
    TempWorkspace ws;
    makeWorkspace(ws, {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"});
    const Workspace workspace(ws.root());
    const QVector<SetAssignment> sets = proposedAssignment(workspace);
    // Someone replaces a recording while the window is open: still six, but not the listed six.
    QVERIFY(QFile::rename(ws.path("vzorky2/c.wav"), ws.path("vzorky2/x.wav")));
    // Taken after the outside change, so any difference later comes from prepareSamples. A count
    // alone would pass here, as c.wav is gone but x.wav makes it six again.
    const QMap<QString, QByteArray> before = snapshot(ws);

    const PreparationOutcome outcome = prepareSamples(workspace, sets, 3, 42);

    QCOMPARE(outcome.step, PreparationOutcome::Step::Refused);
    QVERIFY2(outcome.message.contains("vzorky2: seznam nahrávek neodpovídá obsahu složky."), qPrintable(outcome.message));
    QCOMPARE(snapshot(ws), before);
}

void TestAssignment::folderInTheWayOfARename()
{
    // A folder named like a slot cannot be replaced (and would not count as a recording): the
    // rename fails whoever runs the program, root included.
    TempWorkspace ws;
    makeWorkspace(ws, {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"});
    // makeWorkspace() varies only set 2, so set 4 gets its new names here. Two sets then need
    // renames, one that fails and one that succeeds.
    makeSet(ws, 4, {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"});
    // Blocks the fifth row: e.wav is proposed for vzorek_5, so its rename meets this folder.
    ws.mkdir("vzorky4/vzorek_5.wav");
    const Workspace workspace(ws.root());
    QMap<QString, QByteArray> set4Before;
    for (const QString &name : QDir(ws.path("vzorky4")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        set4Before[name] = ws.read("vzorky4/" + name);

    const PreparationOutcome outcome = prepareSamples(workspace, proposedAssignment(workspace), 3, 42);

    // Done means that the check was passed and the renames were tried. It does not mean success,
    // which complete() tells.
    QCOMPARE(outcome.step, PreparationOutcome::Step::Done);
    QVERIFY(!outcome.complete());
    QVERIFY(!outcome.readiness.ready);
    QVERIFY2(outcome.message.contains("vzorky4: nahrávku „e.wav“ nelze přejmenovat na „vzorek_5.wav“"), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains("vzorky4: sada zůstala beze změny."), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains("Testovací data nejsou připravena"), qPrintable(outcome.message));
    QMap<QString, QByteArray> set4After;
    for (const QString &name : QDir(ws.path("vzorky4")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        set4After[name] = ws.read("vzorky4/" + name);
    // Whatever was renamed before e.wav failed must have its old name again, and the folder in the
    // way must still be there.
    QCOMPARE(set4After, set4Before);
    // The other sets are applied all the same.
    QCOMPARE(ws.read("vzorky2/reference.wav"), contentOf(2, "f.wav"));
}

void TestAssignment::failingRenamesRollBack_data()
{
    // Set 2 is rotated (reference.wav -> vzorek_1.wav -> … -> vzorek_5.wav -> reference.wav): six
    // renames to temporary names (calls 1-6), six to slot names (calls 7-12), then the way back.
    QTest::addColumn<QList<int>>("failingCalls");
    QTest::addColumn<QStringList>("message");
    QTest::addColumn<bool>("restored");
    // Call 3 moves the third row, vzorek_2.wav, aside. Two recordings already have temporary names
    // by then and must return.
    QTest::newRow("first step, third rename") << QList<int>{3}
                                              << QStringList{"vzorky2: nahrávku „vzorek_2.wav“ nelze přejmenovat (Simulovaná chyba).",
                                                             "vzorky2: sada zůstala beze změny."}
                                              << true;
    QTest::newRow("second step, first rename") << QList<int>{7}
                                               << QStringList{"vzorky2: nahrávku „reference.wav“ nelze přejmenovat na „vzorek_1.wav“",
                                                              "vzorky2: sada zůstala beze změny."}
                                               << true;
    // At call 12 five recordings already hold new slot names and the last is still aside, so the
    // way back has the most to undo.
    QTest::newRow("second step, last rename") << QList<int>{12}
                                              << QStringList{"vzorky2: nahrávku „vzorek_5.wav“ nelze přejmenovat na „reference.wav“",
                                                             "vzorky2: sada zůstala beze změny."}
                                              << true;
    // Call 9 is the third slot rename (9 - 6 = 3), vzorek_2.wav to vzorek_3.wav. Call 10 is then
    // the first rename of the way back, so at least one recording cannot return.
    QTest::newRow("the way back fails too") << QList<int>{9, 10}
                                            << QStringList{"vzorky2: nahrávku „vzorek_2.wav“ nelze přejmenovat na „vzorek_3.wav“",
                                                           "se nepodařilo vrátit k původnímu názvu"}
                                            << false;
}

void TestAssignment::failingRenamesRollBack()
{
    QFETCH(QList<int>, failingCalls);
    QFETCH(QStringList, message);
    QFETCH(bool, restored);
    TempWorkspace ws;
    makeWorkspace(ws);
    const Workspace workspace(ws.root());
    const QMap<QString, QByteArray> before = snapshot(ws);
    int calls = 0;
    // Every call is counted, failing ones too. The numbers in the table hold only because the
    // other five sets are prepared already and cause no renames. The returned text is the error,
    // which the message then quotes.
    const RenameFunction rename = [&](const QString &from, const QString &to) {
        return failingCalls.contains(++calls) ? QStringLiteral("Simulovaná chyba") : renameWithoutReplacing(from, to);
    };

    const PreparationOutcome outcome = prepareSamples(
        workspace, proposedAssignment(workspace, {"vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5", "reference"}), 3, 42,
        rename);

    QCOMPARE(outcome.step, PreparationOutcome::Step::Done);
    QVERIFY(!outcome.complete());
    for (const QString &part : message)
        QVERIFY2(outcome.message.contains(part), qPrintable(outcome.message));
    QCOMPARE(outcome.message.contains("sada zůstala beze změny"), restored);
    // After a full way back the set has its six slot names again, so the data count as ready
    // although the requested change failed.
    QCOMPARE(outcome.readiness.ready, restored);

    // Whatever happened, every recording is still there, once, and the message says where.
    QMultiMap<QByteArray, QString> byContent;
    // Keyed by content and not by name, so a recording that was copied would appear twice and an
    // overwritten one not at all.
    for (const QString &name : QDir(ws.path("vzorky2")).entryList(QDir::Files | QDir::Hidden))
        byContent.insert(ws.read("vzorky2/" + name), name);
    QCOMPARE(byContent.size(), 6);
    for (const QString &name : kPrepared)
        QCOMPARE(byContent.count(contentOf(2, name)), qsizetype(1));
    if (restored) {
        QMap<QString, QByteArray> after = snapshot(ws);
        // The order file is written in this case, because the restored sets are usable. It is the
        // one permitted difference from the state before.
        after.remove("vzorky1/data");
        QMap<QString, QByteArray> expected = before;
        QCOMPARE(after, expected);
    } else {
        // Captures the original name and the name the recording is now stored under. Each capture
        // stops at the closing Czech quotation mark.
        static const QRegularExpression left("nahrávku „([^“]+)“ se nepodařilo vrátit k původnímu názvu, je uložena jako „([^“]+)“");
        auto matches = left.globalMatch(outcome.message);
        int reported = 0;
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            // Opens the file the message points to and checks that it holds the recording the
            // message speaks of.
            QCOMPARE(ws.read("vzorky2/" + match.captured(2)), contentOf(2, match.captured(1)));
            ++reported;
        }
        // Without this, a message that matched nothing would skip the loop and the test would pass
        // without checking anything.
        QVERIFY(reported > 0);
    }
}

void TestAssignment::interruptedPreparation_data()
{
    // Set 2 is rotated as above (reference.wav -> vzorek_1.wav -> … -> reference.wav) and the
    // power fails after `cut` renames: calls 1-6 step aside to temporary names, 7-12 take the slots.
    QTest::addColumn<int>("cut");
    QTest::addColumn<QStringList>("leftovers"); // temporary names left in vzorky2
    QTest::addColumn<QStringList>("after"); // "name=original name" of each recording after restoring
    QTest::addColumn<int>("elsewhere"); // recordings that could not take their original name
    // After three renames the first three recordings are aside and the other three have not moved.
    // All the original names are free, so everything returns.
    QTest::newRow("during the first step")
        << 3 << QStringList{"reference.wav.docasne", "vzorek_1.wav.docasne", "vzorek_2.wav.docasne"}
        << QStringList{"reference.wav=reference.wav", "vzorek_1.wav=vzorek_1.wav", "vzorek_2.wav=vzorek_2.wav",
                       "vzorek_3.wav=vzorek_3.wav", "vzorek_4.wav=vzorek_4.wav", "vzorek_5.wav=vzorek_5.wav"}
        << 0;
    // After six renames the folder holds no .wav file at all, yet every recording can still go
    // back.
    QTest::newRow("between the steps")
        << 6
        << QStringList{"reference.wav.docasne", "vzorek_1.wav.docasne", "vzorek_2.wav.docasne",
                       "vzorek_3.wav.docasne", "vzorek_4.wav.docasne", "vzorek_5.wav.docasne"}
        << QStringList{"reference.wav=reference.wav", "vzorek_1.wav=vzorek_1.wav", "vzorek_2.wav=vzorek_2.wav",
                       "vzorek_3.wav=vzorek_3.wav", "vzorek_4.wav=vzorek_4.wav", "vzorek_5.wav=vzorek_5.wav"}
        << 0;
    // Calls 7 and 8 put reference.wav at vzorek_1.wav and vzorek_1.wav at vzorek_2.wav. The
    // leftover vzorek_2.wav finds its name taken and becomes "vzorek_2 (2).wav", while the other
    // three return. The list is sorted by name, and a space comes before a dot.
    QTest::newRow("during the second step")
        << 8 << QStringList{"vzorek_2.wav.docasne", "vzorek_3.wav.docasne", "vzorek_4.wav.docasne", "vzorek_5.wav.docasne"}
        << QStringList{"vzorek_1.wav=reference.wav", "vzorek_2 (2).wav=vzorek_2.wav", "vzorek_2.wav=vzorek_1.wav",
                       "vzorek_3.wav=vzorek_3.wav", "vzorek_4.wav=vzorek_4.wav", "vzorek_5.wav=vzorek_5.wav"}
        << 1;
    // Five recordings have their new slots and only vzorek_5.wav is still aside. Its name now
    // belongs to the former vzorek_4.wav, so it also gets the number (2).
    QTest::newRow("one rename short")
        << 11 << QStringList{"vzorek_5.wav.docasne"}
        << QStringList{"vzorek_1.wav=reference.wav", "vzorek_2.wav=vzorek_1.wav", "vzorek_3.wav=vzorek_2.wav",
                       "vzorek_4.wav=vzorek_3.wav", "vzorek_5 (2).wav=vzorek_5.wav", "vzorek_5.wav=vzorek_4.wav"}
        << 1;
}

void TestAssignment::interruptedPreparation()
{
    QFETCH(int, cut);
    QFETCH(QStringList, leftovers);
    QFETCH(QStringList, after);
    QFETCH(int, elsewhere);
    TempWorkspace ws;
    makeWorkspace(ws);
    const Workspace workspace(ws.root());
    // After the power loss nothing more happens: every later rename, the way back included, fails.
    int calls = 0;
    // With a cut of 3, calls 1 to 3 really rename and call 4 onwards fails. As the way back fails
    // too, the folder stays exactly as the cut left it.
    const RenameFunction powerLoss = [&](const QString &from, const QString &to) {
        return ++calls > cut ? QStringLiteral("Výpadek napájení") : renameWithoutReplacing(from, to);
    };
    // The outcome is ignored on purpose: after a power loss nobody would see it, and only the
    // state on disk counts.
    prepareSamples(workspace,
        proposedAssignment(workspace, {"vzorek_1", "vzorek_2", "vzorek_3", "vzorek_4", "vzorek_5", "reference"}), 3,
        42, powerLoss);

    // The next opening lists only real recordings...
    const QStringList listed = workspace.listFiles("vzorky2", "*.wav");
    // Temporary names end in .docasne, so the *.wav pattern skips them. With a cut of 8 there are
    // four leftovers and two listed recordings.
    QCOMPARE(listed.size(), 6 - leftovers.size());
    for (const QString &name : listed)
        QVERIFY2(!name.contains("docasne"), qPrintable(name));
    // ...and finds the leftovers with their original names.
    const QVector<InterruptedRename> found = findInterruptedRenames(workspace);
    QStringList foundNames;
    for (const InterruptedRename &leftover : found) {
        QCOMPARE(leftover.set, 2);
        // The original name is the temporary one without its ending, so it can be recovered from
        // the folder alone, with no separate record.
        QCOMPARE(leftover.temporary, leftover.original + ".docasne");
        foundNames << leftover.temporary;
    }
    QCOMPARE(foundNames, leftovers);

    // The failing rename function is not passed on, so the restoring works on the real files. It
    // returns a line only for a recording that could not take its original name.
    const QStringList lines = restoreInterruptedRenames(workspace, found);

    QCOMPARE(lines.size(), elsewhere);
    for (const QString &line : lines)
        QVERIFY2(line.contains(" (2).wav“"), qPrintable(line));
    QStringList now;
    for (const QString &name : QDir(ws.path("vzorky2")).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QByteArray content = ws.read("vzorky2/" + name);
        // Takes everything after the first slash: "vzorky2/vzorek_1.wav" gives "vzorek_1.wav", the
        // name the recording had at the start.
        now << name + "=" + QString::fromUtf8(content).section('/', 1);
    }
    QCOMPARE(now, after);
    // Nothing may be found a second time, not even the recordings that had to take a numbered
    // name.
    QVERIFY(findInterruptedRenames(workspace).isEmpty());
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestAssignment)
#include "test_assignment.moc"
