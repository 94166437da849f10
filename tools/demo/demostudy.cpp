// Fills a demo workspace with a finished earlier study: fourteen simulated listeners take the whole
// listening session (questionnaire, six tests with every repetition, completion) through the
// program's own session, completion and questionnaire code, with the charts drawn by the program's
// own windows; then the program's backup moves everything into a time-stamped backup folder, as
// an operator's "Záloha dat" would. The workspace root ends up without results, so the next
// listener is participant 1 again. Twelve listeners are attentive; listener 13 hears a difference
// everywhere and listener 14 hears none, so that the screening of the study summary excludes
// them. The sample roles are set as an operator would: the copy of the reference in each set is
// its hidden reference, the most degraded sample (bits) its anchor (studie/role_vzorku.csv).
//
// Usage: demostudy WORKSPACE KINDS1 KINDS2 KINDS3 KINDS4 KINDS5 KINDS6
//   WORKSPACE  a workspace with the presentation-order file vzorky1/data (its repetition count
//              and orders are the ones the listeners get), no result file, no questionnaire
//              record and no backup folder of the study's date yet.
//   KINDSn     what vzorek_1 … vzorek_5 of set n are, five words from: copy (the reference
//              itself), clip, noise, lowpass, bits (see tools/make-demo-workspace.sh).
// The windows need a Qt platform; without a display run it with QT_QPA_PLATFORM=offscreen.
// Output is deterministic: a fixed seed, a fixed backup date, and random numbers drawn by hand
// from MT19937 rather than by the library's distributions (whose algorithms differ between
// library versions).
//
// Exit status: 0 done, 1 a step failed (the Czech reason on stderr), 2 wrong arguments.

#include "app/windowcharts.h"
#include "core/backup/backup.h"
#include "core/questionnaire/evaluation.h"
#include "core/questionnaire/statistics.h"
#include "core/results/completion.h"
#include "core/session/sessionlogic.h"
#include "core/summary/sampleroles.h"
#include "core/workspace/numbers.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "ui/questionnairecharts.h"
#include "ui/resultsviewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>

namespace {

constexpr int kListeners = 14;
constexpr int kAttentiveListeners = 12; // 13 and 14 are careless
constexpr std::mt19937::result_type kSeed = 20240314;
constexpr double kPi = 3.14159265358979323846;
// When the operator backed the study up.
const QDateTime kBackupTime(QDate(2024, 3, 14), QTime(16, 42));

// The rating an average listener gives each kind of sample on the program's scale: 1,0 beside
// "Stejné" (the same as the reference) to 5,0 beside "Odlišné". The reference itself is heard
// as the same, small clipping as a slight roughness, the others as clearly different.
const std::map<QString, double> &kindRatings()
{
    static const std::map<QString, double> ratings {
        { QStringLiteral("copy"), 1.15 },
        { QStringLiteral("clip"), 2.3 },
        { QStringLiteral("noise"), 3.0 },
        { QStringLiteral("lowpass"), 3.6 },
        { QStringLiteral("bits"), 4.2 },
    };
    return ratings;
}

// Uniform and normal numbers from the raw MT19937 output, the same on every library.
class Random
{
public:
    explicit Random(std::mt19937::result_type seed)
        : m_engine(seed)
    { }
    // In (0, 1).
    double uniform() { return (double(m_engine()) + 0.5) / 4294967296.0; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    bool chance(double p) { return uniform() < p; }
    // Standard normal (Box-Muller, one value per call).
    double normal()
    {
        const double u = uniform();
        const double v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * v);
    }

private:
    std::mt19937 m_engine;
};

enum class Care {
    Attentive,
    DifferenceEverywhere, // rates every sample, the copy of the reference too, as clearly different
    NoDifference,         // rates every sample, the most degraded too, as the same
};

struct SimulatedListener
{
    QuestionnaireAnswers answers;
    Care care = Care::Attentive;
    double offset = 0; // added to every rating: a listener who is stricter or milder than most
    double range = 1; // stretches the distance from "Stejné": how much of the scale the listener uses
    double noise = 0; // standard deviation of one rating around the listener's own judgement
};

SimulatedListener makeListener(Random &random, int number)
{
    SimulatedListener listener;
    QuestionnaireAnswers &answers = listener.answers;
    answers.male = random.chance(0.6);
    answers.female = !answers.male;
    // Mostly students, some staff, a few older listeners.
    const double group = random.uniform();
    const int age = group < 0.65 ? int(random.uniform(19, 31))
        : group < 0.9            ? int(random.uniform(31, 51))
                                 : int(random.uniform(51, 69));
    answers.age = QString::number(age);
    answers.experienced = random.chance(0.4);
    answers.inexperienced = !answers.experienced;

    listener.offset = 0.25 * random.normal();
    listener.range = random.uniform(0.8, 1.15);
    listener.noise = answers.experienced ? random.uniform(0.15, 0.3) : random.uniform(0.25, 0.5);
    if (number == 8)
        listener.noise *= 2.5; // one listener hurried through the tests
    if (number > kAttentiveListeners)
        listener.care = number % 2 ? Care::DifferenceEverywhere : Care::NoDifference;
    return listener;
}

// One rating in tenths (10..50) of a sample that an average listener rates `expected`; `copy`
// is the reference itself, which an attentive listener nearly always leaves at "Stejné".
int rate(Random &random, const SimulatedListener &listener, double expected, bool copy)
{
    if (listener.care == Care::DifferenceEverywhere)
        return int(std::lround(random.uniform(2.5, 5.0) * 10.0));
    if (listener.care == Care::NoDifference)
        return int(std::lround(random.uniform(1.0, 1.4) * 10.0));
    if (copy)
        return random.chance(0.95) ? 10 : int(std::lround(random.uniform(1.1, 1.5) * 10.0));
    const double value = 1.0 + listener.range * (expected - 1.0) + listener.offset + listener.noise * random.normal();
    return std::clamp(int(std::lround(value * 10.0)), 10, 50);
}

using SetRatings = std::array<std::array<double, 5>, 6>; // [test - 1][sample - 1]

// The copies of the reference among the samples (those the study marks as hidden references).
using SetCopies = std::array<std::array<bool, 5>, 6>;

// The listener's whole session, as the windows would run it: session start, the questionnaire
// saved, the six tests rated repetition by repetition in the orders of the order file, completion.
Status runSession(const Workspace &workspace, ChartImages &charts, Random &random, const SimulatedListener &listener,
    const SetRatings &expected, const SetCopies &copies, int number)
{
    SessionState state;
    if (Status started = beginSession(workspace, state); !started)
        return started;
    if (state.participantNumber != number) {
        return Status::failure(QStringLiteral("Posluchač %1 dostal číslo účastníka %2: pracovní složka už obsahuje "
                                              "soubory jiných sezení.")
                                   .arg(number)
                                   .arg(state.participantNumber));
    }
    if (Status saved = checkAnswers(listener.answers); !saved)
        return saved;
    if (Status saved = writeQuestionnaireRecord(workspace.path(state.questionnaireRecord), listener.answers); !saved)
        return saved;
    state.answers = listener.answers;

    for (int test = 1; test <= 6; ++test) {
        if (Status begun = beginTest(workspace, state, test); !begun)
            return begun;
        for (int repetition = 1; repetition <= state.repetitionCount; ++repetition) {
            const std::array<QString, 5> samples = currentPositionSamples(state);
            std::array<int, 5> sliders;
            for (int position = 0; position < 5; ++position) {
                const int sample = samples[size_t(position)].toInt(); // 1..5: the order file was checked
                sliders[size_t(position)] = rate(random, listener, expected[size_t(test - 1)][size_t(sample - 1)],
                    copies[size_t(test - 1)][size_t(sample - 1)]);
            }
            if (Expected<Confirmation> confirmed = confirmRepetition(workspace, state, samples, sliders); !confirmed)
                return confirmed.status();
        }
    }
    const Expected<SessionResults> completed = completeSession(workspace, state, charts);
    return completed ? Status::success() : completed.status();
}

// Parses the six KINDS arguments into the expected ratings; each set is a little harder or
// easier than the next, as real material is.
Expected<SetRatings> expectedRatings(const QStringList &kinds, Random &random)
{
    SetRatings expected {};
    for (int test = 1; test <= 6; ++test) {
        const QStringList words = kinds[test - 1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 5) {
            return Status::failure(QStringLiteral("Sada %1 má mít pět druhů vzorků, má jich %2: „%3“.")
                                       .arg(test)
                                       .arg(words.size())
                                       .arg(kinds[test - 1]));
        }
        for (int sample = 1; sample <= 5; ++sample) {
            const auto found = kindRatings().find(words[sample - 1]);
            if (found == kindRatings().end()) {
                return Status::failure(QStringLiteral("Neznámý druh vzorku „%1“ v sadě %2 (známé jsou copy, clip, "
                                                      "noise, lowpass, bits).")
                                           .arg(words[sample - 1])
                                           .arg(test));
            }
            // The reference stays the reference; a degradation varies a little with the material.
            const double variation = found->first == QLatin1String("copy") ? 0.0 : random.uniform(-0.15, 0.15);
            expected[size_t(test - 1)][size_t(sample - 1)] = found->second + variation;
        }
    }
    return expected;
}

// The workspace must hold no study yet: the simulated listeners have to be participants 1 … 12,
// and nothing of an earlier study may be moved into the backup folder.
Status checkEmpty(const Workspace &workspace, const QString &backupFolder)
{
    if (!workspace.isFile(names::orderFile()))
        return Status::failure(QStringLiteral("V pracovní složce „%1“ chybí soubor s pořadím vzorků „%2“.")
                                   .arg(workspace.root(), names::orderFile()));
    if (!workspace.listFiles(QString(), QStringLiteral("*.csv")).isEmpty())
        return Status::failure(
            QStringLiteral("Pracovní složka „%1“ už obsahuje soubory „*.csv“ (výsledky nebo rozpracované testy).")
                .arg(workspace.root()));
    if (!findQuestionnaireRecords(workspace).isEmpty())
        return Status::failure(QStringLiteral("Složka „%1“ už obsahuje dotazníky.")
                                   .arg(workspace.path(QLatin1String(names::questionnaireFolder()))));
    if (QFileInfo::exists(workspace.path(backupFolder)))
        return Status::failure(QStringLiteral("Zálohovací složka „%1“ už existuje.").arg(workspace.path(backupFolder)));
    return Status::success();
}

Status makeStudy(const Workspace &workspace, const QStringList &kinds, QString &folder)
{
    folder = names::backupFolder(kBackupTime);
    if (Status empty = checkEmpty(workspace, folder); !empty)
        return empty;

    Random random(kSeed);
    const Expected<SetRatings> expected = expectedRatings(kinds, random);
    if (!expected)
        return expected.status();

    // The roles as the operator sets them in "Souhrn studie": the copy is the hidden reference,
    // bits (the most degraded) the anchor.
    SetCopies copies{};
    StudySettings settings;
    for (int test = 1; test <= 6; ++test) {
        const QStringList words = kinds[test - 1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int sample = 1; sample <= 5; ++sample) {
            const QString &kind = words[sample - 1];
            copies[size_t(test - 1)][size_t(sample - 1)] = kind == QLatin1String("copy");
            settings.roles[size_t(test - 1)][size_t(sample - 1)] = kind == QLatin1String("copy") ? SampleRole::HiddenReference
                : kind == QLatin1String("bits")                                                 ? SampleRole::Anchor
                                                                                                : SampleRole::None;
        }
    }
    settings.recordings = recordingFingerprints(workspace.root());
    if (Status stored = writeSampleRoles(workspace.root(), settings); !stored)
        return stored;

    ResultsViewer viewer;
    QuestionnaireCharts questionnaireCharts;
    WindowCharts charts(viewer, questionnaireCharts);
    for (int number = 1; number <= kListeners; ++number) {
        viewer.clearResults(); // as a session start does
        const SimulatedListener listener = makeListener(random, number);
        if (Status done = runSession(workspace, charts, random, listener, expected.value(), copies, number); !done)
            return done;
    }

    // The backup as "Zálohovat" runs it: the questionnaire summary and its charts brought up to
    // date, then every result moved.
    if (!hasResultFiles(workspace))
        return Status::failure(noBackupDataMessage());
    if (const Expected<QuestionnaireTotals> totals = evaluateQuestionnaires(workspace, charts); !totals)
        return totals.status();
    const BackupReport report = runBackup(workspace, folder, planBackup(workspace));
    if (!report.complete())
        return Status::failure(incompleteBackupMessage(report));
    return Status::success();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 8) {
        err << "Použití: demostudy PRACOVNÍ_SLOŽKA DRUHY1 … DRUHY6\n"
               "  DRUHYn: pět slov z copy, clip, noise, lowpass, bits pro vzorek_1 … vzorek_5 sady n\n";
        return 2;
    }
    const Workspace workspace(args.at(1));
    QString folder;
    if (Status done = makeStudy(workspace, args.mid(2), folder); !done) {
        err << "demostudy: " << QString(done.message()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
        return 1;
    }
    QTextStream(stdout) << "demostudy: " << kListeners << " posluchačů zálohováno ve složce „" << folder << "“\n";
    return 0;
}
