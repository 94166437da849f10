#include "platform/qtmessages.h"

#include <QApplication>
#include <QMessageBox>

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
