// One booth of the race test: waits for the start time it is given (milliseconds since the
// epoch), then runs a whole session through the program's own session code on the shared
// workspace: session start, questionnaire, six tests of N repetitions rated with one value of its
// own, completion. Prints "<participant> <start lateness in ms> <number the count gave>" on
// success; a failure's message
// goes to the error output and the exit code is 1.
//
//   raceworker ROOT START_MS RATING

#include "core/results/completion.h"
#include "core/session/sessionlogic.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "fakechartimages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <cstdio>

static int fail(const Status &status)
{
    std::fprintf(stderr, "%s\n", status.message().toUtf8().constData());
    return 1;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const Workspace workspace(args.at(1));
    const qint64 startMs = args.at(2).toLongLong();
    const int rating = args.at(3).toInt();

    // Sleep to shortly before the moment, then spin to it, so that every booth starts within
    // the same millisecond when the machine lets it.
    while (QDateTime::currentMSecsSinceEpoch() < startMs - 20)
        QThread::msleep(5);
    while (QDateTime::currentMSecsSinceEpoch() < startMs) { }
    const qint64 late = QDateTime::currentMSecsSinceEpoch() - startMs;
    // The number the count alone would give now (the session start counts again at once): two
    // booths with the same one would have written over each other without the claim.
    const int counted = int(workspace.listFiles(QString(), QStringLiteral("*.csv")).size()) + 1;

    SessionState state;
    if (Status started = beginSession(workspace, state); !started)
        return fail(started);
    QuestionnaireAnswers answers;
    answers.male = true;
    answers.age = QStringLiteral("30");
    answers.experienced = true;
    if (Status saved = writeQuestionnaireRecord(workspace.path(state.questionnaireRecord), answers); !saved)
        return fail(saved);
    state.answers = answers;
    for (int test = 1; test <= 6; ++test) {
        if (Status begun = beginTest(workspace, state, test); !begun)
            return fail(begun);
        for (int repetition = 1; repetition <= state.repetitionCount; ++repetition) {
            std::array<int, 5> sliders;
            sliders.fill(rating);
            const Expected<Confirmation> confirmed
                = confirmRepetition(workspace, state, currentPositionSamples(state), sliders);
            if (!confirmed)
                return fail(confirmed.status());
        }
    }
    state.record.end = QDateTime::currentDateTime();
    FakeChartImages charts;
    const Expected<SessionResults> completed = completeSession(workspace, state, charts);
    if (!completed)
        return fail(completed.status());
    state.claim->release();
    std::printf("%d %lld %d\n", state.participantNumber, static_cast<long long>(late), counted);
    return 0;
}
