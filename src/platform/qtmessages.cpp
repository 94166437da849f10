#include "platform/qtmessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

static void showBox(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QStringLiteral("Testování"), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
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
    box.exec();
    return box.clickedButton() == yesButton;
}
