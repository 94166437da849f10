// Every system call of the writers fails once, in turn. A fault-free run through the windows
// (session start, questionnaire, six tests of two repetitions, "Ukončit", backup, study summary
// export) counts the writers' calls; then, for every N, the same run makes call N fail with EIO,
// ENOSPC or EDQUOT. Each step is repeated until it succeeds, as the operator would, and after
// every attempt the test checks:
//  - a step that failed showed an error naming the system's reason in Czech, and a step that
//    showed no error did not swallow a failure that mattered (only closing a rating file whose
//    rows were all synced, or removing a per-test file once the result file holds its rows, may
//    fail without a word);
//  - every confirmed rating is on disk: the per-test file holds exactly the confirmed rows, and
//    after completion the result file (wherever the backup put it) holds them all;
//  - every file written whole holds either its old content or the complete new one.

#include "app/studysummaryflow.h"
#include "appfixture.h"
#include "core/backup/backup.h"
#include "core/workspace/numbers.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/ratingfile.h"
#include "diskfaults.h"
#include "support/control.h"
#include "platform/widgets/bitbtn.h"
#include "platform/widgets/trackbar.h"
#include "ui/backupwindow.h"
#include "ui/mainwindow.h"
#include "ui/questionnaireform.h"
#include "ui/ratingscreen.h"
#include "ui/resultsviewer.h"
#include "ui/studysummarywindow.h"
#include "ui/testlist.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>
#include <cerrno>
#include <functional>

static const QVector<PresentationOrder> kOrders { { 1, 2, 3, 4, 5 }, { 3, 5, 1, 4, 2 } };
static const int kRepetitions = 2;
static const int kErrors[] = { EIO, ENOSPC, EDQUOT };
static const QString kExportDone = QStringLiteral("Souhrn studie je uložen");
static const QString kNoQuestionnaires = QStringLiteral("Žádná data k zobrazení.");
static const QString kTestDone = QStringLiteral("Testování bylo úspěšně dokončeno.");

// Slider value (tenths) at `position` (1..5) in `repetition` of `test`.
static int sliderValue(int test, int repetition, int position)
{
    return repetition == 1 ? 10 + (position - 1) * 8 + test : 43 - (position - 1) * 7 + test;
}

// The per-test file after `rows` confirmed repetitions of `test`.
static QByteArray perTestBytes(int test, int rows)
{
    QStringList lines { ratingFileHeader() };
    for (int r = 1; r <= rows; ++r) {
        std::array<QString, 5> samples;
        std::array<QString, 5> ratings;
        for (int k = 0; k < 5; ++k) {
            samples[size_t(k)] = QString::number(kOrders[r - 1][size_t(k)]);
            ratings[size_t(k)] = ratingText(sliderValue(test, r, k + 1));
        }
        lines << ratingRow(r, samples, ratings);
    }
    return encodeLines(lines);
}

// What a fault-free run leaves, the reference for the others.
struct Reference
{
    int calls = 0;
    QVector<DiskCall> callList;
    QByteArray resultFile;
    QByteArray record;
    QSet<QByteArray> exportedRatings; // the rating fields of the rows of hodnoceni.csv
};

// One run through the windows with a fault plan. Returns an empty text when every check held,
// else what went wrong.
class Run
{
public:
    Run(DiskFaultPlan &plan, int error, const Reference *reference)
        : m_plan(plan)
        , m_error(error)
        , m_reference(reference)
    { }

    QString go()
    {
        app.ws.makePreparedSets();
        app.ws.writeLines("vzorky1/data", orderFileLines(kOrders));
        forms = &app.start();
        if (!app.application->testDataReadiness().ready)
            return "the workspace is not ready";
        return walk();
    }

    AppFixture app;
    Windows *forms = nullptr;
    QByteArray resultFile;
    QByteArray record;
    QSet<QByteArray> exportedRatings;

private:
    // Runs `action` until `done` holds (at most three attempts); after each attempt `check`
    // returns what is wrong with the files, if anything.
    QString step(const QString &name, const std::function<void()> &action, const std::function<bool()> &done,
        const std::function<QString(bool failed)> &check = {})
    {
        for (int attempt = 1; attempt <= 3; ++attempt) {
            const qsizetype errorsBefore = app.messages.errors.size();
            const bool firedBefore = m_plan.failed().has_value();
            app.clock.tick += 1000; // the listener takes a second; no confirmation is a double click
            action();
            const bool fired = !firedBefore && m_plan.failed().has_value();
            const bool shown = app.messages.errors.size() > errorsBefore;
            const QString where = QStringLiteral("%1, attempt %2: ").arg(name).arg(attempt);
            if (shown && !fired)
                return where + "an error without a fault: " + app.messages.errors.last();
            if (shown && !app.messages.errors.last().contains(expectedReason(m_error)))
                return where + "the error does not give the reason: " + app.messages.errors.last();
            if (fired && !shown && !harmless(*m_plan.failed()))
                return where
                    + QStringLiteral("the failed %1 of %2 was reported as success")
                          .arg(operationName(m_plan.failed()->operation), m_plan.failed()->path);
            if (check) {
                if (const QString wrong = check(shown); !wrong.isEmpty())
                    return where + wrong;
            }
            if (done())
                return shown ? where + "an error was shown, yet the step went on" : QString();
            if (!shown)
                return where + "the step neither succeeded nor showed an error; last notice: "
                    + app.messages.informed.value(app.messages.informed.size() - 1);
        }
        return name + ": three attempts did not succeed";
    }

    // A failed call that loses nothing: closing a rating file (every row was synced before), or
    // removing a per-test file after the result file holding its rows was written.
    static bool harmless(const DiskCall &call)
    {
        static const QRegularExpression perTestFile(QStringLiteral("test - [0-9]+[a-f]\\.csv$"));
        return perTestFile.match(call.path).hasMatch()
            && (call.operation == diskio::Operation::Close || call.operation == diskio::Operation::Unlink);
    }

    QString walk()
    {
        const TempWorkspace &ws = app.ws;
        Windows &w = *forms;
        QString wrong = step(
            "session start", [&] { control<QAbstractButton>(w.mainWindow, "Button1")->click(); }, [&] { return w.questionnaireForm->isVisible(); },
            [&](bool failed) {
                return failed && ws.exists(names::perTestFile(1, 1)) ? "a refused start left its rating file"
                                                                     : QString();
            });
        if (!wrong.isEmpty())
            return wrong;
        if (app.session.participantNumber != 1)
            return QStringLiteral("participant %1 instead of 1").arg(app.session.participantNumber);

        const QString recordName = "dotazniky/dotaznik - 1.txt";
        wrong = step(
            "questionnaire",
            [&] {
                control<QAbstractButton>(w.questionnaireForm, "RadioButton2")->click();
                control<QComboBox>(w.questionnaireForm, "ComboBox1")->setCurrentText("23");
                control<QAbstractButton>(w.questionnaireForm, "RadioButton4")->click();
                control<QAbstractButton>(w.questionnaireForm, "Button1")->click();
            },
            [&] { return w.testList->isVisible(); },
            [&](bool) {
                const QByteArray now = ws.read(recordName);
                return now.isEmpty() || !m_reference || now == m_reference->record
                    ? QString()
                    : QString("the questionnaire record is neither empty nor whole");
            });
        if (!wrong.isEmpty())
            return wrong;

        RatingScreen &rating = *w.ratingScreen;
        std::array<BitBtn *, 6> buttons {};
        for (int test = 1; test <= 6; ++test)
            buttons[size_t(test - 1)] = control<BitBtn>(w.testList, QStringLiteral("BitBtn%1").arg(test));
        std::array<TrackBar *, 5> sliders {};
        for (int position = 1; position <= 5; ++position)
            sliders[size_t(position - 1)] = control<TrackBar>(rating, QStringLiteral("TrackBar%1").arg(position));
        for (int test = 1; test <= 6; ++test) {
            wrong = step(
                QStringLiteral("start of test %1").arg(test), [&] { buttons[size_t(test - 1)]->click(); },
                [&] { return rating.isVisible(); });
            if (!wrong.isEmpty())
                return wrong;
            for (int repetition = 1; repetition <= kRepetitions; ++repetition) {
                const bool last = repetition == kRepetitions;
                wrong = step(
                    QStringLiteral("test %1, confirmation %2").arg(test).arg(repetition),
                    [&] {
                        for (int position = 1; position <= 5; ++position)
                            sliders[size_t(position - 1)]->setValue(sliderValue(test, repetition, position));
                        control<QAbstractButton>(rating, "Button7")->click();
                    },
                    [&] {
                        return last ? app.session.testDone[size_t(test - 1)] && !rating.isVisible()
                                && app.messages.informed.value(app.messages.informed.size() - 1) == kTestDone
                                    : app.session.currentRepetition == repetition + 1;
                    },
                    [&](bool failed) {
                        // The file holds exactly the confirmed rows: none lost, none doubled, no fragment.
                        const QByteArray expected = perTestBytes(test, failed ? repetition - 1 : repetition);
                        return ws.read(names::perTestFile(1, test)) == expected
                            ? QString()
                            : QStringLiteral("the per-test file does not hold the confirmed rows:\n%1")
                                  .arg(QString::fromUtf8(ws.read(names::perTestFile(1, test))));
                    });
                if (!wrong.isEmpty())
                    return wrong;
            }
        }

        wrong = step(
            "completion", [&] { control<QAbstractButton>(w.testList, "BitBtn7")->click(); }, [&] { return w.resultsViewer->isVisible(); },
            [&](bool failed) {
                const QByteArray result = ws.read("test - 1.csv");
                if (m_reference && !result.isEmpty() && result != m_reference->resultFile)
                    return QString("the result file is not whole");
                if (!failed)
                    return QString();
                for (int test = 1; test <= 6; ++test) {
                    if (ws.read(names::perTestFile(1, test)) != perTestBytes(test, kRepetitions)
                        && (!m_reference || result != m_reference->resultFile))
                        return QStringLiteral("the ratings of test %1 are gone").arg(test);
                }
                return QString();
            });
        if (!wrong.isEmpty())
            return wrong;
        resultFile = ws.read("test - 1.csv");
        record = ws.read(recordName);

        wrong = step(
            "backup",
            [&] {
                control<QAbstractButton>(w.mainWindow, "Button5")->click();
                QVERIFY(app.confirmBackup());
            },
            [&] {
                const QString last = app.messages.informed.value(app.messages.informed.size() - 1);
                return last == backupCompletedMessage() || last == noBackupDataMessage() || last == kNoQuestionnaires;
            },
            [&](bool) { return backupKeptEverything(); });
        if (!wrong.isEmpty())
            return wrong;
        // A backup that moved the questionnaire record but not the result file cannot be repeated:
        // with no record left the questionnaire evaluation before it refuses. The result file then
        // stays in the workspace, whole, and the summary still reads it there.
        if (ws.exists("test - 1.csv") && app.messages.informed.last() != kNoQuestionnaires)
            return "the backup left the result file in the workspace";

        // The summary over the backups, then its export.
        QSignalSpy shown(&app.application->studySummary(), &StudySummaryFlow::studyShown);
        control<QAbstractButton>(w.mainWindow, "Button6")->click();
        if (!shown.wait(60000))
            return "the study summary was not shown";
        control<QCheckBox>(w.studySummaryWindow, "CheckBox1")->setChecked(true);
        if (!shown.wait(60000))
            return "the study summary with the backups was not shown";
        QMap<QString, QByteArray> exported;
        wrong = step(
            "export",
            [&] {
                // The files are written off the window thread; the outcome comes with exportFinished.
                QSignalSpy finished(&app.application->studySummary(), &StudySummaryFlow::exportFinished);
                control<QPushButton>(w.studySummaryWindow, "Button1")->click();
                finished.wait(60000);
            },
            [&] { return app.messages.informed.value(app.messages.informed.size() - 1).startsWith(kExportDone); },
            [&](bool failed) {
                // Every file of the folder after a failed export must turn out whole in the end.
                if (failed)
                    exported = filesUnder("souhrn_studie");
                return QString();
            });
        if (!wrong.isEmpty())
            return wrong;
        const QMap<QString, QByteArray> final = filesUnder("souhrn_studie");
        for (auto it = exported.cbegin(); it != exported.cend(); ++it) {
            if (final.value(it.key()) != it.value())
                return "a failed export left an incomplete " + it.key();
        }
        if (final.size() != 12)
            return QStringLiteral("the export holds %1 files instead of 12").arg(final.size());
        const QList<QByteArray> rows = final.value("hodnoceni.csv").split('\n');
        for (const QByteArray &row : rows.mid(1)) {
            // test, repetition, position, sample and rating: the rating itself, wherever the
            // backup put the listener's files
            if (!row.isEmpty())
                exportedRatings.insert(row.trimmed().split(',').mid(5).join(','));
        }
        return QString();
    }

    // The result file and the record are whole wherever they are: in the workspace or in any
    // backup folder, at least once.
    QString backupKeptEverything() const
    {
        int results = 0;
        int records = 0;
        QDirIterator it(app.ws.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            if (name == "test - 1.csv") {
                if (app.ws.read(QDir(app.ws.root()).relativeFilePath(path)) != resultFile)
                    return "a copy of the result file is not whole: " + path;
                ++results;
            } else if (name == "dotaznik - 1.txt") {
                if (app.ws.read(QDir(app.ws.root()).relativeFilePath(path)) != record)
                    return "a copy of the questionnaire record is not whole: " + path;
                ++records;
            }
        }
        return results && records ? QString() : QString("the result file or the record is gone");
    }

    QMap<QString, QByteArray> filesUnder(const QString &folder) const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(app.ws.path(folder)).entryList(QDir::Files | QDir::Hidden))
            files[name] = app.ws.read(folder + '/' + name);
        return files;
    }

    DiskFaultPlan &m_plan;
    int m_error;
    const Reference *m_reference;
};

class TestFaultInjection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void faultAtEveryCall_data();
    void faultAtEveryCall();

private:
    Reference m_reference;
    QString m_referenceProblem;
};

void TestFaultInjection::initTestCase()
{
    // The workspaces live on a tmpfs where there is one: the faults come from the plan, and a few
    // hundred runs of a few hundred fsyncs each on a busy disk would take minutes.
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir() && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
}

void TestFaultInjection::faultAtEveryCall_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("error");
    {
        DiskFaultPlan counting;
        Run run(counting, 0, nullptr);
        m_referenceProblem = run.go();
        m_reference.calls = counting.count();
        m_reference.callList = counting.calls();
        m_reference.resultFile = run.resultFile;
        m_reference.record = run.record;
        m_reference.exportedRatings = run.exportedRatings;
    }
    qInfo("the fault-free run makes %d calls; each of them fails in turn", m_reference.calls);
    QTest::newRow("no fault") << 0 << 0;
    for (int n = 1; n <= m_reference.calls; ++n) {
        const DiskCall &call = m_reference.callList.at(n - 1);
        const int error = kErrors[n % 3];
        // A temporary file is named after the file it becomes: "test - 1.csv.x3Fq9A" is
        // "test - 1.csv~", so that the rows keep their names from run to run.
        QString name = QFileInfo(call.path).fileName();
        name.replace(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{6}$")), QStringLiteral("~"));
        QTest::addRow("call %d: %s %s, %s", n, operationName(call.operation), qPrintable(name),
            error == EIO          ? "EIO"
                : error == ENOSPC ? "ENOSPC"
                                  : "EDQUOT")
            << n << error;
    }
}

void TestFaultInjection::faultAtEveryCall()
{
    QFETCH(int, failAt);
    QFETCH(int, error);
    QVERIFY2(m_referenceProblem.isEmpty(), qPrintable("the fault-free run failed: " + m_referenceProblem));
    if (failAt == 0) {
        // The reference itself: every rating of the session reached the result file and the export.
        QVERIFY2(m_reference.calls > 100, qPrintable(QString::number(m_reference.calls)));
        QCOMPARE(m_reference.resultFile.count("\r\n"), 55);
        QVERIFY(m_reference.resultFile.contains("\"2\",\"3,0\",\"1,6\",\"4,4\",\"2,3\",\"3,7\",\r\n"));
        QCOMPARE(m_reference.exportedRatings.size(), 6 * kRepetitions * 5);
        return;
    }
    DiskFaultPlan plan(failAt, error);
    Run run(plan, error, &m_reference);
    const QString problem = run.go();
    QVERIFY2(plan.failed().has_value(), "the call to fail was never made");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(run.resultFile, m_reference.resultFile);
    QCOMPARE(run.record, m_reference.record);
    // No rating lost from the export either.
    QVERIFY(run.exportedRatings.contains(m_reference.exportedRatings));
}

QTEST_MAIN(TestFaultInjection)
#include "test_faultinjection.moc"
