#include "ui/testlist.h"

#include "core/session/sessionlogic.h"

#include "platform/messages.h"
#include "platform/widgets/bitbtn.h"
#include "platform/widgets/window.h"
#include "app/completion.h"
#include "ui/ratingscreen.h"
#include "ui/questionnaireform.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"

#include <QCloseEvent>
#include <QPixmap>

TestList::TestList(Services &services, Windows &forms)
    : m_services(services)
    , m_forms(forms)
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

    connect(BitBtn1, &QPushButton::clicked, this, &TestList::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TestList::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TestList::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TestList::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TestList::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TestList::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TestList::BitBtn7Click);
    resetForSession();
}

void TestList::resetForSession()
{
    for (BitBtn *button : m_testButtons) {
        button->setGlyph(QPixmap());
        button->setEnabled(button == BitBtn1);
    }
    BitBtn7->setEnabled(false);
}

void TestList::showTestList()
{
    showModal(this);
}

void TestList::testCompleted(int test)
{
    Q_ASSERT(test >= 1 && test <= 6);
    // A missing, unreadable or unusable picture only leaves the button without its glyph.
    const QImage mark = loadCheckMark(m_services.workspace.path(QLatin1String(names::checkMark())));
    m_testButtons[test - 1]->setGlyph(QPixmap::fromImage(mark));
    if (test < 6)
        m_testButtons[test]->setEnabled(true);
    if (m_services.session.testDone[5])
        BitBtn7->setEnabled(true);
    // The focus goes on to what is due next, so that Space or Enter back in the list starts the
    // next test (or the completion) rather than pressing the finished one.
    (test < 6 ? m_testButtons[test] : BitBtn7)->setFocus();
}

void TestList::BitBtn1Click()
{
    startTest(1);
}
void TestList::BitBtn2Click()
{
    startTest(2);
}
void TestList::BitBtn3Click()
{
    startTest(3);
}
void TestList::BitBtn4Click()
{
    startTest(4);
}
void TestList::BitBtn5Click()
{
    startTest(5);
}
void TestList::BitBtn6Click()
{
    startTest(6);
}

void TestList::startTest(int test)
{
    if (m_services.session.testDone[test - 1]) {
        m_services.messages.inform(QStringLiteral("Test číslo %1 je už splněný.").arg(test));
        return;
    }
    // Only the due test is enabled; a disabled button starts nothing, however it is invoked.
    if (!m_testButtons[test - 1]->isEnabled())
        return;
    m_forms.ratingScreen->openTest(test);
}

void TestList::BitBtn7Click()
{
    // Stays enabled afterwards: a completion stopped by a file error can be run again.
    if (!BitBtn7->isEnabled())
        return;
    completeSession(m_services, m_forms);
}

void TestList::endSession()
{
    hide();
    m_forms.questionnaireForm->endSession();
}

void TestList::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
