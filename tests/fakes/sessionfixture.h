#pragma once
// A prepared workspace with a known order file, the program started on it, and the steps of a
// listening session as a listener takes them (through the real windows and their handlers).

#include "appfixture.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/workspace.h"
#include "platform/widgets/bitbtn.h"
#include "platform/widgets/trackbar.h"
#include "support/control.h"
#include "ui/mainwindow.h"
#include "ui/questionnaireform.h"
#include "ui/ratingscreen.h"
#include "ui/testlist.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// `n` repetitions: the natural order first, then the given orders, then natural ones again.
inline QVector<PresentationOrder> ordersOf(int n, const QVector<PresentationOrder> &after = {})
{
    QVector<PresentationOrder> orders { { 1, 2, 3, 4, 5 } };
    orders += after;
    while (orders.size() < n)
        orders << PresentationOrder { 1, 2, 3, 4, 5 };
    orders.resize(n);
    return orders;
}

inline QByteArray crlf(const QStringList &lines)
{
    return encodeLines(lines);
}

struct SessionApp : AppFixture
{
    // The lines of vzorky1/data are given whole, so a test can write a damaged file too.
    explicit SessionApp(const QStringList &orderLines, bool withCheckMark = true)
    {
        ws.makePreparedSets();
        ws.writeLines(QStringLiteral("vzorky1/data"), orderLines);
        if (withCheckMark) {
            QImage mark(24, 24, QImage::Format_ARGB32);
            mark.fill(QColor(0, 160, 0));
            mark.save(ws.path(QStringLiteral("zatrzitko.png")));
        }
        start();
    }
    explicit SessionApp(const QVector<PresentationOrder> &orders, bool withCheckMark = true)
        : SessionApp(orderFileLines(orders), withCheckMark)
    { }

    RatingScreen &rating() { return *forms->ratingScreen; }
    QuestionnaireForm &questionnaire() { return *forms->questionnaireForm; }
    TestList &testList() { return *forms->testList; }

    void pressTest() { control<QPushButton>(forms->mainWindow, "Button1")->click(); }
    // Answers the questionnaire (žena, no experience, age 20) and saves it.
    void answerQuestionnaire()
    {
        control<QRadioButton>(questionnaire(), "RadioButton2")->click();
        control<QRadioButton>(questionnaire(), "RadioButton4")->click();
        control<QPushButton>(questionnaire(), "Button1")->click();
    }
    void startAndAnswer()
    {
        pressTest();
        answerQuestionnaire();
    }
    BitBtn *testButton(int test) { return control<BitBtn>(testList(), QStringLiteral("BitBtn%1").arg(test)); }
    TrackBar *slider(int position) { return control<TrackBar>(rating(), QStringLiteral("TrackBar%1").arg(position)); }
    QLineEdit *edit(int position) { return control<QLineEdit>(rating(), QStringLiteral("Edit%1").arg(position)); }
    QLabel *positionLabel(int position)
    {
        return control<QLabel>(rating(), QStringLiteral("Label%1").arg(position + 4));
    }
    QStringList positionLabels()
    {
        QStringList texts;
        for (int k = 1; k <= 5; ++k)
            texts << positionLabel(k)->text();
        return texts;
    }
    // Lets a listener's second pass: the next confirmation comes well after the repetition
    // appeared (the rating screen ignores one that follows the previous too closely).
    void pause() { clock.tick += 1000; }
    // Sets the sliders of positions 1..5 (values 10..50) and confirms the repetition.
    void confirm(const std::array<int, 5> &values = { 10, 10, 10, 10, 10 })
    {
        pause();
        for (int k = 0; k < 5; ++k)
            slider(k + 1)->setValue(values[k]);
        control<QPushButton>(rating(), "Button7")->click();
    }
    // Runs test `test` from its button through all N repetitions with untouched sliders.
    void runTest(int test)
    {
        testButton(test)->click();
        for (int r = 0; r < session.repetitionCount; ++r)
            confirm();
    }
    QString ratingFile(int test) const { return names::perTestFile(session.participantNumber, test); }
};
