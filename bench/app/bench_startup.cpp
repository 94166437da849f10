// Start-up time: from spawning the program until its main window is shown, offscreen, on a
// prepared workspace. The parent spawns this same executable in child mode ten times; the
// child builds the program exactly as main() does and prints a line once the main window is
// exposed. Prints the median and the slowest run, and the median CPU time of a whole child run
// (start to exit, all its threads): on a machine loaded by other work the wall time grows with
// the load, the CPU time much less.

#include "app/program.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

static int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Program program(QDir::currentPath());
    const bool exposed = QTest::qWaitForWindowExposed(program.windows().mainWindow.get(), 5000);
    std::printf("%s\n", exposed ? "shown" : "not shown");
    std::fflush(stdout);
    return exposed ? 0 : 1;
}

static void makeWorkspace(const QString &root)
{
    QDir dir(root);
    for (int n = 1; n <= 6; ++n) {
        dir.mkpath(QStringLiteral("vzorky%1").arg(n));
        QStringList files{QStringLiteral("reference.wav")};
        for (int s = 1; s <= 5; ++s)
            files << QStringLiteral("vzorek_%1.wav").arg(s);
        for (const QString &file : files) {
            QFile f(dir.filePath(QStringLiteral("vzorky%1/%2").arg(n).arg(file)));
            f.open(QIODevice::WriteOnly);
        }
    }
    QFile data(dir.filePath(QStringLiteral("vzorky1/data")));
    data.open(QIODevice::WriteOnly);
    data.write("opakovani testu:\r\n3\r\n");
}

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir workspace;
    makeWorkspace(workspace.path());
    const int runs = 10;
    std::vector<double> times;
    std::vector<double> cpuTimes;
    // CPU time of the children that have ended, in ms.
    const auto childrenCpuMs = [] {
        rusage usage {};
        getrusage(RUSAGE_CHILDREN, &usage);
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    };
    for (int i = 0; i < runs; ++i) {
        const double cpuBefore = childrenCpuMs();
        QProcess child;
        child.setWorkingDirectory(workspace.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        child.waitForReadyRead(10000);
        const double ms = timer.nsecsElapsed() / 1e6;
        const QByteArray line = child.readAllStandardOutput().trimmed();
        child.waitForFinished(10000);
        cpuTimes.push_back(childrenCpuMs() - cpuBefore);
        if (line != "shown") {
            std::printf("run %d failed: %s\n", i + 1, line.constData());
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("start-up to main window shown (offscreen, %d runs): median %.1f ms, slowest %.1f ms; "
                "CPU time of a whole run median %.1f ms\n",
        runs, (times[runs / 2 - 1] + times[runs / 2]) / 2, times.back(),
        (cpuTimes[runs / 2 - 1] + cpuTimes[runs / 2]) / 2);
    return 0;
}
