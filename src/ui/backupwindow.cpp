#include "ui/backupwindow.h"

#include "platform/widgets/window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

BackupWindow::BackupWindow()
{
    setObjectName(QStringLiteral("Form9"));
    configureWindow(this, QStringLiteral("Záloha výsledků"), 307, 145, TitleButtons::MinimizeClose);
    setPixelFont(this, 13);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(32, 16, 260, 18);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Room for a second line: a folder taken already gets " (2)" … appended to its name.
    Label2->setGeometry(32, 40, 270, 40);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setPixelFont(Label2, 13, true);

    Button1 = new QPushButton(QStringLiteral("Zálohovat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(32, 88, 96, 41);
    Button2 = new QPushButton(QStringLiteral("Nezálohovat"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(184, 88, 96, 41);

    connect(Button1, &QPushButton::clicked, this, &BackupWindow::backupRequested);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
}

void BackupWindow::showFolder(const QString &folder)
{
    Label1->setText(QStringLiteral("Složka pro zálohování:"));
    showFolderName(folder);
    showModal(this);
}

void BackupWindow::showFolderName(const QString &folder)
{
    Label2->setText(folder);
}

void BackupWindow::showBackingUp()
{
    m_backingUp = true;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void BackupWindow::showBackupEnded()
{
    if (!m_backingUp)
        return;
    m_backingUp = false;
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
}

void BackupWindow::closeEvent(QCloseEvent *event)
{
    if (m_backingUp)
        event->ignore();
    else
        QWidget::closeEvent(event);
}
