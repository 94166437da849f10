#pragma once
// Messages to the user. Windows report through this interface so that tests can record the
// texts instead of showing modal boxes.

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
