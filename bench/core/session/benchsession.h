#pragma once
// What the session benchmarks share: a clean workspace for each session, the clicks that take a
// session from the main window to the test list, and quiet offscreen warnings.

#include "app/windows.h"
#include "fakeservices.h"
#include "ui/mainwindow.h"
#include "ui/questionnaireform.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

// Clicks the button of `window` named `name` (its object name); a missing one ends the run.
inline void clickControl(QWidget *window, const char *name)
{
    auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
    if (!button) {
        std::printf("%s has no button %s\n", qPrintable(window->objectName()), name);
        std::exit(1);
    }
    button->click();
}

// Earlier sessions' files would move the participant number on: each session starts clean.
inline void removeEarlierSessions(const TempWorkspace &ws)
{
    const QStringList files = QDir(ws.root()).entryList({ QStringLiteral("*.csv"), QStringLiteral("*.txt") }, QDir::Files);
    for (const QString &name : files)
        QFile::remove(ws.path(name));
    QDir(ws.path(QStringLiteral("dotazniky"))).removeRecursively();
}

// "Test" on the main window, the questionnaire answered and saved: the test list is shown.
inline void startSessionToTestList(Windows &forms)
{
    clickControl(forms.mainWindow.get(), "Button1");
    clickControl(forms.questionnaireForm.get(), "RadioButton1");
    clickControl(forms.questionnaireForm.get(), "RadioButton3");
    clickControl(forms.questionnaireForm.get(), "Button1");
}

// The offscreen platform reports every raise() of a modal window; only the figures matter.
inline void quietOffscreenWarnings()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtWarningMsg || !text.contains(QLatin1String("raise()")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}
