#pragma once
// A session that has reached "Ukončit": the six per-test rating files of a participant written
// as the rating screen writes them, and the session record filled as the session start and the
// questionnaire leave it.

#include "appfixture.h"
#include "core/workspace/numbers.h"
#include "core/workspace/ratingfile.h"

#include <functional>

// Rating in tenths (10..50) of `sample` (1..5) in `repetition` (1..N) of `test` (1..6).
using RatingFn = std::function<int(int test, int repetition, int sample)>;

// A spread of ratings that differs between tests, samples and repetitions.
inline int spreadRating(int test, int repetition, int sample)
{
    return 10 + (test * 7 + repetition * 3 + sample * 11) % 41;
}

inline QByteArray perTestFileBytes(int test, int repetitions, const RatingFn &rating)
{
    QStringList lines{ratingFileHeader()};
    for (int r = 1; r <= repetitions; ++r) {
        QString line = QString::number(r) + QLatin1Char(',');
        for (int s = 1; s <= 5; ++s)
            line += QLatin1Char('"') + ratingText(rating(test, r, s)) + QStringLiteral("\",");
        lines << line;
    }
    return encodeLines(lines);
}

inline void writePerTestFiles(const TempWorkspace &ws, int participant, int repetitions,
                              const RatingFn &rating = spreadRating)
{
    for (int test = 1; test <= 6; ++test)
        ws.write(names::perTestFile(participant, test), perTestFileBytes(test, repetitions, rating));
}

// The session record at "Ukončit": the natural order in repetition 1, then a rotation per
// repetition; a woman of 23 without experience.
inline void fillSession(SessionState &session, int participant, int repetitions)
{
    session.participantNumber = participant;
    session.repetitionCount = repetitions;
    session.orderList.clear();
    for (int r = 1; r <= repetitions; ++r) {
        session.orderList << QStringLiteral(" -- TEST %1 --").arg(r);
        for (int k = 1; k <= 5; ++k)
            session.orderList << QString::number((k - 1 + r - 1) % 5 + 1);
    }
    session.answers = QuestionnaireAnswers{};
    session.answers.female = true;
    session.answers.age = QStringLiteral("23");
    session.answers.inexperienced = true;
    session.testDone.fill(true);
}
