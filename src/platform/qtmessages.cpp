#include "platform/qtmessages.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

// A short message makes a narrow box, and window managers then clip its title ("Tes…ání"). The
// box is made wide enough for the title at half as large again as the text font (title bars use
// larger, bold fonts) plus the title bar's buttons.
static void fitTitle(QMessageBox &box)
{
    const int wanted = minimumMessageBoxWidth(box.windowTitle());
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

int minimumMessageBoxWidth(const QString &title)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(title) * 3 / 2 + 160;
}

static void showBox(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QStringLiteral("Testování"), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    fitTitle(box);
    box.exec();
}

void QtMessageService::inform(const QString &text)
{
    showBox(QMessageBox::Information, text);
}

void QtMessageService::error(const QString &text)
{
    showBox(QMessageBox::Critical, text);
}

bool QtMessageService::ask(const QString &text, const QString &yes, const QString &no)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Testování"), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton *yesButton = box.addButton(yes, QMessageBox::YesRole);
    QPushButton *noButton = box.addButton(no, QMessageBox::NoRole);
    // The safe answer is the default, so that a stray Enter changes nothing.
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    fitTitle(box);
    box.exec();
    return box.clickedButton() == yesButton;
}
