#include "ui/testlist.h"

#include "platform/widgets/bitbtn.h"
#include "platform/widgets/window.h"

#include <QCloseEvent>
#include <QImage>
#include <QPixmap>

TestList::TestList()
{
    setObjectName(QStringLiteral("Form10"));
    configureWindow(this, QStringLiteral("Seznam testů"), 420, 323, TitleButtons::MinimizeOnly);

    auto makeButton = [this](int number, const QString &caption, int left, int top) {
        auto *button = new BitBtn(caption, this);
        button->setObjectName(QStringLiteral("BitBtn%1").arg(number));
        button->setGeometry(left, top, 120, 38);
        setPixelFont(button, 13);
        return button;
    };
    // Tests 1 … 3 in the left column, 4 … 6 in the right one.
    for (int test = 1; test <= 6; ++test) {
        m_testButtons[test - 1]
            = makeButton(test, QStringLiteral("Test %1").arg(test), test <= 3 ? 32 : 272, 24 + 80 * ((test - 1) % 3));
    }
    m_finishButton = makeButton(7, QStringLiteral("Ukončit"), 152, 256);

    for (int test = 1; test <= 6; ++test)
        connect(m_testButtons[test - 1], &QPushButton::clicked, this, [this, test] { emit testChosen(test); });
    connect(m_finishButton, &QPushButton::clicked, this, &TestList::finishRequested);
    resetForSession();
}

void TestList::resetForSession()
{
    for (BitBtn *button : m_testButtons) {
        button->setGlyph(QPixmap());
        button->setAccessibleDescription(QString());
        button->setEnabled(button == m_testButtons[0]);
    }
    m_finishButton->setEnabled(false);
}

void TestList::showTestList()
{
    showModal(this);
}

void TestList::showTestCompleted(int test, const QImage &checkMark, bool allDone)
{
    Q_ASSERT(test >= 1 && test <= 6);
    m_testButtons[test - 1]->setGlyph(QPixmap::fromImage(checkMark));
    // Said by a screen reader whether or not the check mark could be drawn.
    m_testButtons[test - 1]->setAccessibleDescription(QStringLiteral("splněno"));
    if (test < 6)
        m_testButtons[test]->setEnabled(true);
    if (allDone)
        m_finishButton->setEnabled(true);
    // The focus goes on to what is due next, so that Space or Enter back in the list starts the
    // next test (or the completion) rather than pressing the finished one.
    (test < 6 ? m_testButtons[test] : m_finishButton)->setFocus();
}

void TestList::endSession()
{
    hide();
}

void TestList::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
