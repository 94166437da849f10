#pragma once
// Messages to the user. Windows report through this interface so that tests can record the
// texts instead of showing modal boxes.

#include "core/workspace/result.h"

#include <QString>

class MessageService
{
public:
    virtual ~MessageService() = default;
    // A message box with a fixed Czech text (a condition the user can correct, or a success).
    virtual void inform(const QString &text) = 0;
    // The general error box: a Czech sentence naming the operation and the file, and the reason.
    virtual void error(const QString &text) = 0;
    // A question with two answers, the buttons captioned `yes` and `no`; true when the user
    // chooses `yes`. Closing the box without choosing (Esc) answers `no`.
    virtual bool ask(const QString &text, const QString &yes = QStringLiteral("Ano"),
                     const QString &no = QStringLiteral("Ne")) = 0;
};

// Shows a problem of the core the way its kind asks: a notice in the fixed message box, a failure
// in the general error box.
inline void showProblem(MessageService &messages, const Problem &problem)
{
    if (problem.kind == Problem::Kind::Notice)
        messages.inform(problem.text);
    else
        messages.error(problem.text);
}

// Shows the problem of a status that is not ok; nothing for success.
inline void showProblem(MessageService &messages, const Status &status)
{
    if (!status)
        showProblem(messages, status.problem());
}
