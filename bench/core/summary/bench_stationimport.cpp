// Results of several booths brought together: 20 booths of 50 listeners each (N = 20; each
// listener with result file, session record, six chart images and questionnaire record) imported
// one booth after another with "Přidat výsledky z jiné stanice" (the look at the folder and the
// copy), then the whole study read back with the stations. The booths' folders are written
// first (not timed). Targets: the 20 imports at most 2 s together, the read at most 1 s.

#include "benchfigures.h"
#include "core/summary/stationimport.h"
#include "core/summary/study.h"
#include "core/workspace/sessionrecord.h"
#include "core/workspace/workspace.h"
#include "studyfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kStations = 20;
constexpr int kListeners = 50;
constexpr int kRepetitions = 20;
constexpr int kRuns = 3;

void makeStudy(const TempWorkspace &ws)
{
    for (int test = 1; test <= 6; ++test) {
        ws.write(names::reference(test), QByteArray(4096, char('a' + test)));
        for (int s = 1; s <= 5; ++s)
            ws.write(names::sample(test, QString::number(s)), QByteArray(4096, char('0' + s)) + QByteArray::number(test));
    }
    ws.write(names::orderFile(), "opakovani testu:\r\n20\r\n");
}

void makeBooth(const TempWorkspace &ws, int station, const QString &fingerprint)
{
    for (int p = 1; p <= kListeners; ++p) {
        const QString folder = p <= kListeners / 2 ? QString() : QStringLiteral("zaloha_vysledku_06.03.2016 10-00/");
        ws.writeLines(folder + names::resultFile(p), resultLines(kRepetitions, [station, p](int t, int r, int s) {
            return 10 + (station * 5 + p * 13 + t * 7 + r * 3 + s * 11) % 41;
        }, answersFrom(QStringLiteral("m,%1,y").arg(1000 * station + p)))); // no two listeners alike
        SessionRecord record;
        record.participant = p;
        record.host = QStringLiteral("booth%1").arg(station);
        record.start = QDateTime(QDate(2016, 3, 6), QTime(9, 0)).addSecs(3600 * p);
        record.repetitions = kRepetitions;
        record.fingerprint = fingerprint;
        ws.write(folder + names::sessionRecord(p), sessionRecordBytes(record));
        for (int test = 1; test <= 6; ++test)
            ws.write(folder + names::chartImage(p, test), QByteArray(6000, char(test)));
        ws.writeLines(folder + names::questionnaireRecord(p), { "1", "0", "30", "1", "0" });
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<TempWorkspace> booths(kStations);
    std::vector<double> importMs, readMs;
    int listeners = 0;
    for (int run = 0; run <= kRuns; ++run) { // run 0 warms up and is not counted
        TempWorkspace here;
        makeStudy(here);
        const Workspace workspace(here.root());
        const QString fingerprint = studyFingerprint(workspace)->hex;
        if (run == 0) {
            for (int station = 0; station < kStations; ++station) {
                makeStudy(booths[size_t(station)]);
                makeBooth(booths[size_t(station)], station + 1, fingerprint);
            }
        }
        QElapsedTimer timer;
        timer.start();
        for (int station = 0; station < kStations; ++station) {
            const Expected<StationImportPlan> plan = planStationImport(workspace, booths[size_t(station)].root());
            if (!plan || plan->listeners.size() != kListeners || !plan->foreign.isEmpty()) {
                std::fprintf(stderr, "plan: %s %d listeners, %d foreign, %d imported before\n", qPrintable(plan.message()),
                    plan ? int(plan->listeners.size()) : -1, plan ? int(plan->foreign.size()) : -1,
                    plan ? plan->alreadyImported : -1);
                return 1;
            }
            const Expected<QString> folder = runStationImport(
                workspace, plan.value(), QDateTime(QDate(2016, 3, 7), QTime(14, 0)).addSecs(60 * station));
            if (!folder) {
                std::fprintf(stderr, "import: %s\n", qPrintable(folder.message()));
                return 1;
            }
        }
        const double imported = timer.nsecsElapsed() / 1e6;
        timer.restart();
        const StudySummary study = readStudy(here.root(), true);
        const double read = timer.nsecsElapsed() / 1e6;
        listeners = int(study.listeners.size());
        if (listeners != kStations * kListeners || !study.skipped.isEmpty()) {
            std::fprintf(stderr, "read %d listeners, %d skipped\n", listeners, int(study.skipped.size()));
            return 1;
        }
        if (run > 0) {
            importMs.push_back(imported);
            readMs.push_back(read);
        }
    }
    std::printf("importing %d stations x %d listeners, N = %d (%d files each): median %.0f ms, max %.0f ms\n",
        kStations, kListeners, kRepetitions, 9, median(importMs), *std::max_element(importMs.begin(), importMs.end()));
    std::printf("reading the study with %d stations (%d listeners): median %.0f ms, max %.0f ms\n", kStations,
        listeners, median(readMs), *std::max_element(readMs.begin(), readMs.end()));
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
