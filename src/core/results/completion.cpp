#include "core/results/completion.h"

#include "core/workspace/filereader.h"

#include "core/workspace/chartimages.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/resultfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

Expected<SessionResults> completeSession(const Workspace &workspace, const SessionState &session, ChartImages &images)
{
    const int participant = session.participantNumber;
    const int repetitions = session.repetitionCount;
    if (participant < 1 || repetitions < kMinRepetitions || repetitions > kMaxRepetitions) {
        return Status::failure(QStringLiteral("Sezení nemá platné číslo účastníka (%1) nebo počet opakování (%2); "
                                              "výsledky nelze vyhodnotit.")
                                   .arg(QString::number(participant), QString::number(repetitions)));
    }

    SessionResults results;
    std::array<ResultTable, 6> tables;
    for (int test = 1; test <= 6; ++test) {
        const QString ratingFile = names::perTestFile(participant, test);
        Expected<TestResults> loaded
            = loadTestResults(workspace.path(ratingFile), repetitions, ratingFile, workspace.root());
        if (!loaded)
            return loaded.status();
        const QString image = workspace.path(names::chartImage(participant, test));
        if (Status drawn = images.drawTestAverages(test, loaded.value(), image); !drawn)
            return drawn;
        tables[test - 1] = loaded.value().table;
        results[test - 1] = std::move(loaded.value());
    }

    // The ratings exist only in the per-test files until the result file is safely on disk.
    const QString resultPath = workspace.path(names::resultFile(participant));
    const QByteArray bytes = encodeLines(resultFileLines(tables, session.answers, session.orderList, repetitions));
    // Created exclusively: a result file of this number is never replaced. One that holds exactly
    // these bytes already is this session's own, left by a completion that failed after writing
    // it (its folder's sync, say): it is taken as written.
    if (!fileHolds(resultPath, bytes)) {
        if (Status written = createWholeFileBytes(resultPath, bytes); !written)
            return written;
    }
    // The per-test files go only when the result file is seen on disk, whole, with every byte.
    if (!fileHolds(resultPath, bytes)) {
        return Status::failure(cannotWriteMessage(resultPath,
            QStringLiteral("Zapsaný soubor se při kontrole neshoduje s výsledky. Hodnocení zůstávají v souborech "
                           "jednotlivých testů.")));
    }
    // The session record again, whole, with the end of the session, before the per-test files go.
    if (session.record.participant == participant) {
        if (Status written = writeWholeFileBytes(workspace.path(names::sessionRecord(participant)),
                sessionRecordBytes(session.record));
            !written)
            return written;
    }
    for (int test = 1; test <= 6; ++test)
        removeFile(workspace.path(names::perTestFile(participant, test))); // a failure leaves it, silently
    return results;
}

// The session of `participant` as its files hold it after all six tests; a failure names the
// file that does not hold what completion needs.
static Expected<SessionState> sessionFromFiles(const Workspace &workspace, int participant)
{
    Expected<OrderData> orders = readOrderFile(workspace.path(names::orderFile()));
    if (!orders)
        return orders.status();
    const QString record = names::questionnaireRecord(participant);
    const Expected<QStringList> lines = readLines(workspace.path(record),
        { readlimits::kQuestionnaireFileBytes, readlimits::kQuestionnaireFileLineBytes, 10 }, workspace.root());
    if (!lines)
        return lines.status();
    const Expected<QuestionnaireRecord> parsed = parseQuestionnaireRecord(lines.value(), record);
    if (!parsed)
        return parsed.status();
    SessionState session;
    session.participantNumber = participant;
    // The order file belongs to no particular participant. If it was regenerated with another
    // count since the session, the rating files no longer have the matching number of rows and
    // loading them fails.
    session.repetitionCount = orders->repetitionCount;
    session.orderList = std::move(orders.value().orderList);
    // Set without looking at the ratings. Both users of this function load the six rating files
    // themselves and give up at the first that does not fit.
    session.testDone.fill(true);
    session.questionnaireRecord = record;
    session.answers.male = parsed->male == 1;
    session.answers.female = parsed->female == 1;
    session.answers.age = parsed->age;
    session.answers.experienced = parsed->experienced == 1;
    session.answers.inexperienced = parsed->inexperienced == 1;
    return Expected<SessionState>(std::move(session));
}

QList<int> interruptedCompletions(const Workspace &workspace)
{
    // The first per-test file names the candidates; the other five must be there too.
    static const QRegularExpression firstTest(QStringLiteral("^test - ([1-9][0-9]{0,8})a\\.csv$"));
    QList<int> participants;
    for (const QString &name : workspace.listFiles(QString(), QStringLiteral("test - *a.csv"))) {
        const QRegularExpressionMatch match = firstTest.match(name);
        if (!match.hasMatch())
            continue;
        // The pattern admits at most nine digits, so the largest value, 999999999, still fits an
        // int; it also rules out 0 and leading zeros.
        const int participant = match.captured(1).toInt();
        const QFileInfo result(workspace.path(names::resultFile(participant)));
        // exists() follows links and is false for one whose target is gone, so the second test
        // makes a dangling link count as an existing result too.
        if (result.exists() || result.isSymLink())
            continue;
        const Expected<SessionState> session = sessionFromFiles(workspace, participant);
        // A participant whose files do not give a session is passed over without a message; this
        // is a search, not a check to report on.
        if (!session)
            continue;
        bool complete = true;
        for (int test = 1; test <= 6 && complete; ++test) {
            const QString file = names::perTestFile(participant, test);
            // The loaded results are dropped; only success matters, and completion loads the files
            // again.
            complete = workspace.isFile(file) && loadTestResults(workspace.path(file), session->repetitionCount, file);
        }
        if (complete)
            participants << participant;
    }
    // Sorted as numbers, since file names in text order would put participant 10 before 2.
    std::sort(participants.begin(), participants.end());
    return participants;
}

// The files look the same whether a completion broke off or is still running on another station,
// so the question leaves that decision to the operator.
QString interruptedCompletionQuestion(int participant)
{
    return QStringLiteral("Dokončit přerušenou relaci účastníka %1?\r\n\r\nVšech šest testů je ohodnoceno, ale "
                          "ukončení sezení se nedokončilo (program skončil dřív). Dokončení zapíše soubor s výsledky "
                          "„%2“ a obrázky grafů z uložených hodnocení a odpovědí dotazníku. Dokončete ho jen tehdy, "
                          "když sezení neukončuje jiné stanoviště.")
        .arg(QString::number(participant), names::resultFile(participant));
}

Expected<SessionResults> completeInterruptedSession(const Workspace &workspace, int participant, ChartImages &images)
{
    // The files are read anew instead of being carried over from the search, so a change made
    // while the question was open is noticed.
    const Expected<SessionState> session = sessionFromFiles(workspace, participant);
    if (!session)
        return session.status();
    return completeSession(workspace, session.value(), images);
}
