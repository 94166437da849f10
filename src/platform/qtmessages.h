#pragma once
// Message boxes of the running program (title "Testování").

#include "platform/messages.h"

class QWidget;

// The least width of a box titled `title`, so that window managers show the whole title.
int minimumMessageBoxWidth(const QString &title);

class QtMessageService : public MessageService
{
public:
    void inform(const QString &text) override;
    void error(const QString &text) override;
    bool ask(const QString &text, const QString &yes, const QString &no) override;
};
