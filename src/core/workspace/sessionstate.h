#pragma once
// The values shared by the windows of one listening session. One instance lives for the whole
// run; a session start replaces its contents.

#include "core/workspace/participantclaim.h"
#include "core/workspace/playlogfile.h"
#include "core/workspace/questionnairefiles.h"
#include "core/workspace/ratingfile.h"
#include "core/workspace/sessionrecord.h"

#include <QStringList>
#include <array>
#include <memory>

struct SessionState
{
    int participantNumber = 0;
    int repetitionCount = 0;
    QStringList orderList;       // 6 * repetitionCount texts, used exactly as read
    int currentTest = 0;         // 1..6 while a test is chosen
    int currentRepetition = 0;   // 1..repetitionCount
    std::array<bool, 6> testDone{};
    // The session's play log ("test - P_prehravani.txt"), open from the first confirmation.
    std::unique_ptr<PlayLogWriter> playLog = std::make_unique<PlayLogWriter>();
    // The per-test rating file of the current test, open while a test can be rated. Never null:
    // a start replaces it by the writer of the file it has just created.
    std::unique_ptr<RatingFileWriter> testRatingFile = std::make_unique<RatingFileWriter>();
    QString questionnaireRecord; // relative name of this session's questionnaire record
    QuestionnaireAnswers answers;
    // The claim of `participantNumber`, held from the session start until the session completes
    // or is replaced by the next one (the claim is released then).
    std::unique_ptr<ParticipantClaim> claim;
    // The session record as written at the start ("test - P.json"); completion writes it again
    // with the end time and the route used.
    SessionRecord record;
};
