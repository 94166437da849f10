// Started from the desktop menu, the program first asks for its workspace folder: cancelling ends
// it, a chosen folder becomes the workspace, and the last five folders are offered again.

#include "app/program.h"
#include "app/startupfolder.h"
#include "fakeservices.h"
#include "support/control.h"
#include "ui/mainwindow.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

// These tests check the command-line option, the folder dialog and the list of recent folders, and
// finally start a Program in the chosen folder. The dialog is modal and chooseWorkspaceFolder
// returns only after it closes, so choose() starts a timer beforehand that answers the dialog from
// within its event loop. Settings are ini files in temporary directories, which keeps the user's
// own list out of play.
class TestStartupFolder : public QObject
{
    Q_OBJECT
private slots:
    void option_data();
    void option();
    void cancelChangesNothing();
    void chosenFolderIsRememberedFirst_data();
    void chosenFolderIsRememberedFirst();
    void chosenFolderBecomesTheWorkspace();

private:
    // Runs chooseWorkspaceFolder with `answer` given the open dialog once it shows.
    std::optional<QString> choose(QSettings &settings, const std::function<void(QFileDialog *)> &answer);
};

void TestStartupFolder::option_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("asks");
    QTest::newRow("no option") << QStringList { "testovani" } << false;
    QTest::newRow("option") << QStringList { "testovani", "--vybrat-slozku" } << true;
    QTest::newRow("option after another") << QStringList { "testovani", "-x", "--vybrat-slozku" } << true;
    // Only the whole word counts; a beginning of the option is not accepted.
    QTest::newRow("a similar word") << QStringList { "testovani", "--vybrat" } << false;
    // The first argument is the program's name and must be left out of the search, even if it
    // reads like the option.
    QTest::newRow("the program's own name") << QStringList { "--vybrat-slozku" } << false;
}

void TestStartupFolder::option()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, asks);
    QCOMPARE(asksForWorkspaceFolder(arguments), asks);
}

std::optional<QString> TestStartupFolder::choose(QSettings &settings, const std::function<void(QFileDialog *)> &answer)
{
    // The timer keeps firing while the dialog is open; this flag limits the answer to one and
    // tells afterwards whether a dialog was seen at all.
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        // Yields null until the dialog is up, in which case the next tick tries again.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        // Set before answering, because simulated input can process events and let the timer fire
        // again in the middle of the answer.
        answered = true;
        QCOMPARE(dialog->objectName(), QStringLiteral("WorkspaceFolderDialog"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Vyberte pracovní složku"));
        answer(dialog);
    });
    // Has to run before the next call, which blocks until the dialog is closed.
    poll.start();
    const std::optional<QString> chosen = chooseWorkspaceFolder(settings);
    // QVERIFY leaves by a plain return and cannot be used in a function with a result. Returning
    // an empty value instead would look like a cancelled dialog.
    if (!answered)
        qFatal("the folder dialog never showed");
    return chosen;
}

void TestStartupFolder::cancelChangesNothing()
{
    QTemporaryDir home;
    QSettings settings(home.filePath("testovani.ini"), QSettings::IniFormat);
    settings.setValue(recentFoldersKey, QStringList { home.path() });
    const auto chosen = choose(settings, [](QFileDialog *dialog) { dialog->reject(); });
    QVERIFY(!chosen);
    // Cancelling must neither add a folder nor empty the list.
    QCOMPARE(settings.value(recentFoldersKey).toStringList(), QStringList { home.path() });
}

// Folders f0 … f6 exist; "gone" was remembered but has been removed since.
void TestStartupFolder::chosenFolderIsRememberedFirst_data()
{
    QTest::addColumn<QStringList>("remembered");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("rememberedAfter");
    QTest::newRow("first start") << QStringList {} << "f0" << QStringList {} << QStringList { "f0" };
    QTest::newRow("a new folder in front")
        << QStringList { "f1", "f2" } << "f0" << QStringList { "f1", "f2" } << QStringList { "f0", "f1", "f2" };
    QTest::newRow("chosen again moves to the front")
        << QStringList { "f1", "f2", "f3" } << "f3" << QStringList { "f1", "f2", "f3" }
        << QStringList { "f3", "f1", "f2" };
    QTest::newRow("at most five, the oldest drops")
        << QStringList { "f1", "f2", "f3", "f4", "f5" } << "f6" << QStringList { "f1", "f2", "f3", "f4", "f5" }
        << QStringList { "f6", "f1", "f2", "f3", "f4" };
    // The removed folder is left out of what the dialog shows but stays in the stored list, where
    // it still takes up a place behind the new choice.
    QTest::newRow("a removed folder is not offered")
        << QStringList { "gone", "f1" } << "f2" << QStringList { "f1" } << QStringList { "f2", "gone", "f1" };
}

void TestStartupFolder::chosenFolderIsRememberedFirst()
{
    QFETCH(QStringList, remembered);
    QFETCH(QString, pick);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, rememberedAfter);
    QTemporaryDir home;
    // Takes the names by value, so the loop rewrites a copy and the fetched row stays as it was.
    const auto absolute = [&](QStringList names) {
        for (QString &name : names)
            name = home.filePath(name);
        return names;
    };
    for (int n = 0; n <= 6; ++n)
        QDir(home.path()).mkdir(QStringLiteral("f%1").arg(n));
    QSettings settings(home.filePath("testovani.ini"), QSettings::IniFormat);
    // On a first start the key is absent altogether, not stored as an empty list.
    if (!remembered.isEmpty())
        settings.setValue(recentFoldersKey, absolute(remembered));

    QStringList shownInHistory;
    QString openedAt;
    const auto chosen = choose(settings, [&](QFileDialog *dialog) {
        // Read while the dialog is open, since it is out of reach once choose() returns; the
        // comparison follows below.
        shownInHistory = dialog->history();
        openedAt = dialog->directory().absolutePath();
        // As the operator would: the folder's path typed into the name field, then Enter.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(home.filePath(pick));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QVERIFY(chosen);
    QCOMPARE(*chosen, home.filePath(pick));
    // With nothing to offer, the test makes no demand on the history or the folder the dialog
    // opens in.
    if (!offered.isEmpty()) {
        QCOMPARE(shownInHistory, absolute(offered));
        // The dialog opens in the first remembered folder that still exists: for "gone", "f1" that
        // is f1.
        QCOMPARE(openedAt, home.filePath(offered.first()));
    }
    QCOMPARE(settings.value(recentFoldersKey).toStringList(), absolute(rememberedAfter));
}

// The chosen folder is the workspace although the current directory is another one.
void TestStartupFolder::chosenFolderBecomesTheWorkspace()
{
    TempWorkspace ws;
    ws.makePreparedSets();
    // A heading and the count are enough here: the status line checked below has to show this 4,
    // which proves that the file was read from the chosen folder.
    ws.write("vzorky1/data", "opakovani testu:\r\n4\r\n");
    QTemporaryDir elsewhere;
    // Moves the process to an empty directory, so paths resolved against the current directory
    // would find no prepared sets.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    QSettings settings(elsewhere.filePath("testovani.ini"), QSettings::IniFormat);
    const auto chosen = choose(settings, [&](QFileDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(ws.root());
        QTest::keyClick(name, Qt::Key_Return);
    });
    QVERIFY(chosen);
    Program program(*chosen);
    auto *status = control<QLabel>(program.windows().mainWindow, QStringLiteral("Label2"));
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("OK - opakování testu: 4"));
    // Program must work with the folder it is given and not switch the current directory to it.
    QCOMPARE(QDir::currentPath(), QDir(elsewhere.path()).absolutePath());
}

QTEST_MAIN(TestStartupFolder)
#include "test_startupfolder.moc"
