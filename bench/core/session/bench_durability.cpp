// What it costs that a confirmed rating and a written result reach the disk before the program
// says they are stored. Times, through the core's own calls:
//  - a confirmation (one row appended and fsynced; after a test's last repetition also the next
//    test's file created with its header and its folder synced): six tests of 100 repetitions;
//  - a completion (six per-test files read, six chart images and the result file written through
//    the checked writer, each fsynced with its folder, the per-test files removed), with images
//    of fixed bytes so that drawing does not hide the writing: 30 runs.
// Each on a folder of the real disk (the build folder, or the folder given as the argument) and,
// for comparison, on a tmpfs (/dev/shm), where fsync costs nothing: the difference is the price
// of durability. Printed: median and 95th percentile, and how many fsyncs each step makes.
// Target: a confirmation at most 20 ms at the 95th percentile on the real disk.

#include "benchfigures.h"
#include "core/results/completion.h"
#include "core/session/sessionlogic.h"
#include "core/workspace/chartimages.h"
#include "core/workspace/numbers.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/ratingfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "diskfaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/vfs.h>
#include <vector>

namespace {

const int kConfirmRepetitions = 100;
const int kCompletionRepetitions = 10;
const int kCompletionRuns = 30;

// Chart images of a realistic size (a 256 × 432 PNG is about 10 KB), written as they are.
class FixedImages : public ChartImages
{
public:
    Status drawTestAverages(int, const TestResults &, const QString &path) override
    {
        return writeWholeFileBytes(path, QByteArray(10 * 1024, 'p'));
    }
    Status drawQuestionnaireCharts(const QuestionnaireTotals &, const QuestionnaireImagePaths &) override
    {
        return Status::success();
    }
};

struct Figures
{
    double median = 0;
    double p95 = 0;
    double syncsPerStep = 0;
};

double percentile95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(0.95 * double(values.size())))];
}

int countSyncs(const DiskFaultPlan &plan)
{
    int syncs = 0;
    for (const DiskCall &call : plan.calls())
        syncs += call.operation == diskio::Operation::Sync;
    return syncs;
}

void makeWorkspace(const QString &root, int repetitions)
{
    QDir(root).mkpath(QStringLiteral("vzorky1"));
    QDir(root).mkpath(QStringLiteral("dotazniky"));
    QVector<PresentationOrder> orders;
    for (int r = 0; r < repetitions; ++r)
        orders.append(PresentationOrder { 1, 2, 3, 4, 5 });
    if (!writeWholeFile(QDir(root).filePath(QStringLiteral("vzorky1/data")), orderFileLines(orders)))
        qFatal("cannot write the orders");
}

// Six tests of kConfirmRepetitions confirmations; each confirmation timed alone.
bool confirmations(const QString &root, Figures &figures, QString &problem)
{
    makeWorkspace(root, kConfirmRepetitions);
    Workspace workspace(root);
    SessionState state;
    if (Status s = beginSession(workspace, state); !s) {
        problem = s.message();
        return false;
    }
    std::vector<double> times;
    DiskFaultPlan counting;
    int syncsBefore = 0;
    for (int test = 1; test <= 6; ++test) {
        if (Status s = beginTest(workspace, state, test); !s) {
            problem = s.message();
            return false;
        }
        syncsBefore = countSyncs(counting);
        for (int r = 1; r <= kConfirmRepetitions; ++r) {
            const std::array<int, 5> sliders { 10 + r % 41, 25, 30, 41, 50 };
            QElapsedTimer timer;
            timer.start();
            const Expected<Confirmation> confirmed
                = confirmRepetition(workspace, state, currentPositionSamples(state), sliders);
            times.push_back(timer.nsecsElapsed() / 1e6);
            if (!confirmed) {
                problem = confirmed.message();
                return false;
            }
        }
    }
    const int lastTestSyncs = countSyncs(counting) - syncsBefore;
    figures = { median(times), percentile95(times), double(lastTestSyncs) / kConfirmRepetitions };
    return true;
}

QByteArray perTestFile(int test)
{
    QStringList lines { ratingFileHeader() };
    for (int r = 1; r <= kCompletionRepetitions; ++r) {
        QString line = QString::number(r) + QLatin1Char(',');
        for (int s = 1; s <= 5; ++s)
            line += QLatin1Char('"') + ratingText(10 + (test * 7 + r * 3 + s * 11) % 41) + QStringLiteral("\",");
        lines << line;
    }
    return encodeLines(lines);
}

bool completions(const QString &root, Figures &figures, QString &problem)
{
    makeWorkspace(root, kCompletionRepetitions);
    Workspace workspace(root);
    SessionState session;
    session.participantNumber = 1;
    session.repetitionCount = kCompletionRepetitions;
    for (int r = 1; r <= kCompletionRepetitions; ++r) {
        session.orderList << QStringLiteral(" -- TEST %1 --").arg(r);
        for (int k = 1; k <= 5; ++k)
            session.orderList << QString::number(k);
    }
    session.testDone.fill(true);
    session.answers.male = true;
    session.answers.age = QStringLiteral("30");
    session.answers.experienced = true;
    FixedImages images;
    std::vector<double> times;
    int syncs = 0;
    for (int run = 0; run <= kCompletionRuns; ++run) { // run 0 warms up and is not counted
        for (int test = 1; test <= 6; ++test) {
            QFile file(workspace.path(names::perTestFile(1, test)));
            if (!file.open(QIODevice::WriteOnly) || file.write(perTestFile(test)) < 0) {
                problem = QStringLiteral("cannot write the per-test files");
                return false;
            }
        }
        DiskFaultPlan counting;
        QElapsedTimer timer;
        timer.start();
        const Expected<SessionResults> completed = completeSession(workspace, session, images);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!completed) {
            problem = completed.message();
            return false;
        }
        if (run > 0)
            times.push_back(ms);
        syncs = countSyncs(counting);
    }
    figures = { median(times), percentile95(times), double(syncs) };
    return true;
}

QString fileSystemOf(const QString &path)
{
    struct statfs info
    {
    };
    if (statfs(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("?");
    switch (info.f_type) {
    case 0xEF53:
        return QStringLiteral("ext4");
    case 0x01021994:
        return QStringLiteral("tmpfs");
    case 0x9123683E:
        return QStringLiteral("btrfs");
    case 0x58465342:
        return QStringLiteral("xfs");
    case 0x794c7630:
        return QStringLiteral("overlayfs");
    }
    return QStringLiteral("0x%1").arg(qulonglong(info.f_type), 0, 16);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString disk = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    std::printf("durability: every confirmed row and written file fsynced with its folder\n");
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly))
        std::printf("machine load average at start: %s\n", loadAverage.readAll().trimmed().constData());
    std::printf("%-34s %10s %12s %10s %10s\n", "", "fs", "fsyncs/step", "median ms", "p95 ms");
    bool ok = true;
    double diskConfirmP95 = -1;
    for (const QString &base : { disk, QStringLiteral("/dev/shm") }) {
        if (!QFileInfo(base).isDir())
            continue;
        for (int kind = 0; kind < 2; ++kind) {
            QTemporaryDir dir(QDir(base).filePath(QStringLiteral("bench_durability-XXXXXX")));
            if (!dir.isValid()) {
                std::printf("%s: no temporary folder\n", qPrintable(base));
                ok = false;
                continue;
            }
            Figures figures;
            QString problem;
            const bool done
                = kind == 0 ? confirmations(dir.path(), figures, problem) : completions(dir.path(), figures, problem);
            const QString label = QStringLiteral("%1 (%2)").arg(kind == 0
                    ? QStringLiteral("per confirmation, %1 × 6").arg(kConfirmRepetitions)
                    : QStringLiteral("per completion, %1 runs").arg(kCompletionRuns),
                base == disk ? QStringLiteral("disk") : QStringLiteral("tmpfs"));
            if (!done) {
                std::printf("%s: failed: %s\n", qPrintable(label), qPrintable(problem));
                ok = false;
                continue;
            }
            std::printf("%-34s %10s %12.2f %10.2f %10.2f\n", qPrintable(label), qPrintable(fileSystemOf(dir.path())),
                figures.syncsPerStep, figures.median, figures.p95);
            if (kind == 0 && base == disk)
                diskConfirmP95 = figures.p95;
        }
    }
    std::printf("target: a confirmation on the disk at most 20 ms at p95 (measured %.2f ms)\n", diskConfirmP95);
    return ok ? 0 : 1;
}
