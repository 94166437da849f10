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
    BitBtn1 = makeButton(1, QStringLiteral("Test 1"), 32, 24);
    BitBtn2 = makeButton(2, QStringLiteral("Test 2"), 32, 104);
    BitBtn3 = makeButton(3, QStringLiteral("Test 3"), 32, 184);
    BitBtn4 = makeButton(4, QStringLiteral("Test 4"), 272, 24);
    BitBtn5 = makeButton(5, QStringLiteral("Test 5"), 272, 104);
    BitBtn6 = makeButton(6, QStringLiteral("Test 6"), 272, 184);
    BitBtn7 = makeButton(7, QStringLiteral("Ukončit"), 152, 256);
    m_testButtons = { BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6 };

    for (int test = 1; test <= 6; ++test)
        connect(m_testButtons[test - 1], &QPushButton::clicked, this, [this, test] { emit testChosen(test); });
    connect(BitBtn7, &QPushButton::clicked, this, &TestList::finishRequested);
    resetForSession();
}

void TestList::resetForSession()
{
    for (BitBtn *button : m_testButtons) {
        button->setGlyph(QPixmap());
        button->setAccessibleDescription(QString());
        button->setEnabled(button == BitBtn1);
    }
    BitBtn7->setEnabled(false);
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
        BitBtn7->setEnabled(true);
    // The focus goes on to what is due next, so that Space or Enter back in the list starts the
    // next test (or the completion) rather than pressing the finished one.
    (test < 6 ? m_testButtons[test] : BitBtn7)->setFocus();
}

void TestList::endSession()
{
    hide();
}

void TestList::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
