#include "core/session/sessionlogic.h"

#include "core/workspace/numbers.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/participantclaim.h"
#include "core/workspace/sessionrecord.h"
#include "core/workspace/ratingfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

// Creates a per-test rating file, exclusively. A file of that name holding exactly the header is
// this session's own, left by an earlier attempt (a test started again, a last confirmation that
// failed after the next test's file was made): the number is claimed by this session, so it is
// made anew. Anything else of that name stops with the clash message and stays as it is.
// If the creation failed after the file appeared on disk (the header could not be written), the
// file is removed again: it is ours, and a half file must not stay behind.
static Status createRatingFile(RatingFileWriter &writer, const QString &path)
{
    Status status = writer.create(path);
    if (!status && writer.alreadyExisted() && fileHolds(path, encodeLines({ ratingFileHeader() }))) {
        if (const QString reason = removeFile(path); !reason.isEmpty())
            return Status::failure(cannotCreateMessage(path, reason));
        status = writer.create(path);
    }
    if (!status && writer.isOpen()) {
        writer.close();
        removeFile(path); // the creation's failure is what the user hears of
    }
    return status;
}

// A per-test file that holds rows beyond its header belongs to an attempt that was left before its
// last repetition. Before the test starts afresh, the file is renamed to the first free
// "přerušeno k" name, so those confirmed ratings stay on disk. A header-only file is simply
// created anew.
static Status keepAbandonedAttempt(const Workspace &workspace, int participant, int test)
{
    const QString path = workspace.path(names::perTestFile(participant, test));
    const QFileInfo info(path);
    const qint64 headerSize = ratingFileHeader().size() + 2;
    if (!info.isFile() || info.isSymLink() || info.size() <= headerSize)
        return Status::success();
    for (int attempt = 1;; ++attempt) {
        const QString kept = workspace.path(names::abandonedAttempt(participant, test, attempt));
        if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
            continue;
        const QString reason = renameFileSynced(path, kept);
        if (reason.isEmpty())
            return Status::success();
        return Status::failure(QStringLiteral("Hodnocení přerušeného testu v souboru „%1“ nelze uschovat pod názvem "
                                              "„%2“, test proto nezačne znovu.\r\n\r\n%3")
                                   .arg(path, kept, reason));
    }
}

Status beginSession(const Workspace &workspace, SessionState &state, const SessionStartInfo &info)
{
    Expected<OrderData> orders = readOrderFile(workspace.path(names::orderFile()), workspace.root());
    if (!orders)
        return orders.status();
    // A file cut short would leave repetitions without samples: the listener would rate them in
    // vain and completion would refuse the session. Refuse it before anything starts.
    if (orders->missingLines > 0) {
        const int expected = 2 + 6 * orders->repetitionCount;
        return Status::failure(QStringLiteral("Soubor s pořadím vzorků „%1“ je neúplný: pro %2 opakování má mít "
                                              "%3 řádků, chybí jich %4.\r\n\r\nPřipravte vzorky a data znovu.")
                                   .arg(workspace.path(names::orderFile()), QString::number(orders->repetitionCount),
                                        QString::number(expected), QString::number(orders->missingLines)));
    }
    if (Status blocks = checkOrderBlocks(orders.value(), workspace.path(names::orderFile())); !blocks)
        return blocks;

    // The questionnaire folder is checked, and made, before the number is claimed: the claim lies
    // in it.
    const QString folder = QLatin1String(names::questionnaireFolder());
    if (Status usable = workspace.writableFolder(folder, Workspace::FolderUse::Check); !usable)
        return usable;
    if (Status created = workspace.writableFolder(folder, Workspace::FolderUse::Create); !created)
        return created;

    // The previous session (left unfinished, or completed) lets go of its number first.
    if (state.claim)
        state.claim->release();
    Expected<std::unique_ptr<ParticipantClaim>> claimed = ParticipantClaim::claimNext(workspace, info.claim);
    if (!claimed)
        return claimed.status();
    std::unique_ptr<ParticipantClaim> claim = std::move(claimed.value());
    const int participant = claim->participant();
    // A dangling link counts as no file for the number, but the program never writes through a
    // link: the session could run to its end and then never be completed. Refuse it now.
    for (const QString &name : names::sessionFiles(participant)) {
        const QString path = workspace.path(name);
        if (QFileInfo(path).isSymLink()) {
            return Status::failure(QStringLiteral("Na místě souboru „%1“ je symbolický odkaz, který nikam nevede. "
                                                  "Program přes odkazy nezapisuje, sezení účastníka %2 by proto "
                                                  "nešlo dokončit.\r\n\r\nOdstraňte odkaz a spusťte test znovu.")
                                       .arg(path, QString::number(participant)));
        }
    }

    SessionRecord sessionRecord;
    sessionRecord.participant = participant;
    sessionRecord.programVersion = programVersion();
    sessionRecord.host = info.claim.host;
    sessionRecord.start = info.startTime.isValid() ? info.startTime : QDateTime::currentDateTime();
    sessionRecord.output = info.output;
    sessionRecord.repetitions = orders->repetitionCount;
    if (const Expected<StudyFingerprint> fingerprint = studyFingerprint(workspace); fingerprint) {
        sessionRecord.fingerprint = fingerprint->hex;
        sessionRecord.sampleRoles = fingerprint->sampleRoles;
    } else {
        sessionRecord.fingerprintNote = fingerprint.message();
    }

    auto ratingFile = std::make_unique<RatingFileWriter>();
    const QString ratingPath = workspace.path(names::perTestFile(participant, 1));
    if (Status status = ratingFile->create(ratingPath); !status) {
        if (ratingFile->isOpen()) {
            ratingFile->close();
            removeFile(ratingPath); // a half file of ours; the failure is what the user hears of
        }
        return status;
    }
    // From here on a failure takes the files of this start away again. Each was created
    // exclusively, so each is this session's own.
    QStringList created { ratingPath };
    auto undo = [&] {
        ratingFile->close();
        for (const QString &path : created)
            removeFile(path); // the failure that led here is what the user hears of
    };

    const QString record = names::questionnaireRecord(participant);
    if (Status status = createWholeFileBytes(workspace.path(record), {}); !status) {
        // A write that failed only after its rename (the folder's sync) must not leave the record.
        if (status.message() != existingFileMessage(workspace.path(record)) && QFileInfo(workspace.path(record)).isFile())
            removeFile(workspace.path(record));
        undo();
        return status;
    }
    created << workspace.path(record);

    const QString recordPath = workspace.path(names::sessionRecord(participant));
    if (Status status = createWholeFileBytes(recordPath, sessionRecordBytes(sessionRecord)); !status) {
        if (status.message() != existingFileMessage(recordPath) && QFileInfo(recordPath).isFile())
            removeFile(recordPath);
        undo();
        return status;
    }

    state.participantNumber = participant;
    state.repetitionCount = orders->repetitionCount;
    state.orderList = std::move(orders.value().orderList);
    state.currentRepetition = 1;
    state.testDone.fill(false);
    state.testRatingFile->close();
    state.testRatingFile = std::move(ratingFile);
    state.questionnaireRecord = record;
    state.answers = QuestionnaireAnswers();
    state.claim = std::move(claim);
    state.record = sessionRecord;
    return Status::success();
}

Status beginTest(const Workspace &workspace, SessionState &state, int test)
{
    Q_ASSERT(test >= 1 && test <= 6);
    // The open file is this test's own (header only, or the rows of an abandoned attempt) or an
    // already finished one; either way it is closed before the name is created anew.
    state.testRatingFile->close();
    if (Status kept = keepAbandonedAttempt(workspace, state.participantNumber, test); !kept)
        return kept;
    auto ratingFile = std::make_unique<RatingFileWriter>();
    if (Status status
        = createRatingFile(*ratingFile, workspace.path(names::perTestFile(state.participantNumber, test)));
        !status)
        return status;
    state.testRatingFile = std::move(ratingFile);
    state.currentTest = test;
    state.currentRepetition = 1;
    return Status::success();
}

TestChoice chooseTest(const SessionState &state, int test)
{
    Q_ASSERT(test >= 1 && test <= 6);
    if (state.testDone[test - 1])
        return TestChoice::AlreadyDone;
    return test == 1 || state.testDone[test - 2] ? TestChoice::Start : TestChoice::NotDue;
}

QString testAlreadyDoneMessage(int test)
{
    return QStringLiteral("Test číslo %1 je už splněný.").arg(test);
}

bool allTestsDone(const SessionState &state)
{
    return std::all_of(state.testDone.begin(), state.testDone.end(), [](bool done) { return done; });
}

Status checkAnswers(const QuestionnaireAnswers &answers)
{
    if (!answers.male && !answers.female)
        return Status::notice(QStringLiteral("Zadej pohlaví."));
    if (!answers.experienced && !answers.inexperienced)
        return Status::notice(QStringLiteral("Zadej zkušenost s testováním."));
    return Status::success();
}

std::array<QString, 5> currentPositionSamples(const SessionState &state)
{
    std::array<QString, 5> samples;
    for (int k = 1; k <= 5; ++k)
        samples[k - 1] = orderEntry(state.orderList, state.currentRepetition, k);
    return samples;
}

QStringList setRecordings(const Workspace &workspace, int test)
{
    QStringList paths { workspace.path(names::reference(test)) };
    for (int s = 1; s <= 5; ++s)
        paths << workspace.path(names::sample(test, QString::number(s)));
    return paths;
}

Expected<Confirmation> confirmRepetition(const Workspace &workspace, SessionState &state,
    const std::array<QString, 5> &positionSamples, const std::array<int, 5> &sliderPositions)
{
    const int test = state.currentTest;
    const int repetition = state.currentRepetition;
    if (test < 1 || test > 6 || state.testDone[test - 1] || repetition < 1 || repetition > state.repetitionCount
        || !state.testRatingFile->isOpen()) {
        return Status::failure(QStringLiteral("Test neběží, hodnocení nelze uložit."));
    }
    std::array<QString, 5> ratings;
    for (size_t k = 0; k < ratings.size(); ++k) {
        if (sliderPositions[k] < kRatingMin || sliderPositions[k] > kRatingMax)
            return Status::failure(QStringLiteral("Hodnocení mimo stupnici 1,0 až 5,0 nelze uložit."));
        ratings[k] = ratingText(sliderPositions[k]);
    }
    const QString row = ratingRow(repetition, positionSamples, ratings);

    if (repetition < state.repetitionCount) {
        if (Status status = state.testRatingFile->appendRow(row); !status)
            return status;
        ++state.currentRepetition;
        return Confirmation::NextRepetition;
    }

    // The last repetition: the next file first, so that a failure there leaves this test's
    // file exactly as it was and the confirmation can simply be repeated.
    std::unique_ptr<RatingFileWriter> next;
    if (test < 6) {
        next = std::make_unique<RatingFileWriter>();
        if (Status status
            = createRatingFile(*next, workspace.path(names::perTestFile(state.participantNumber, test + 1)));
            !status)
            return status;
    }
    if (Status status = state.testRatingFile->appendRow(row); !status)
        return status; // the next test's file stays with its header and is created anew later
    state.testRatingFile->close();
    if (next)
        state.testRatingFile = std::move(next);
    state.testDone[test - 1] = true;
    return Confirmation::TestCompleted;
}

QImage loadCheckMark(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QImage();
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxCheckMarkSide || size.height() > kMaxCheckMarkSide)
        return QImage();
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (image.width() > kCheckMarkGlyph || image.height() > kCheckMarkGlyph)
        image = image.scaled(kCheckMarkGlyph, kCheckMarkGlyph, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
