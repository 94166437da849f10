/*
 * Shows a folder name with two choices, to back up or to skip. Pressing the first button only
 * emits backupRequested; the work is done elsewhere and bracketed by showBackingUp and
 * showBackupEnded. Between those two calls both buttons are disabled and the window refuses to
 * close.
 */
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
    // Set on the window so that the child widgets inherit the size; the folder name adds bold
    // below.
    setPixelFont(this, 13);

    m_folderCaption = new QLabel(this);
    m_folderCaption->setObjectName(QStringLiteral("Label1"));
    m_folderCaption->setGeometry(32, 16, 260, 18);
    m_folderName = new QLabel(this);
    m_folderName->setObjectName(QStringLiteral("Label2"));
    // Room for a second line: a folder taken already gets " (2)" … appended to its name.
    m_folderName->setGeometry(32, 40, 270, 40);
    m_folderName->setWordWrap(true);
    m_folderName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setPixelFont(m_folderName, 13, true);

    m_backupButton = new QPushButton(QStringLiteral("Zálohovat"), this);
    m_backupButton->setObjectName(QStringLiteral("Button1"));
    m_backupButton->setGeometry(32, 88, 96, 41);
    m_skipButton = new QPushButton(QStringLiteral("Nezálohovat"), this);
    m_skipButton->setObjectName(QStringLiteral("Button2"));
    m_skipButton->setGeometry(184, 88, 96, 41);

    // The signal is forwarded directly, without changing any state here.
    connect(m_backupButton, &QPushButton::clicked, this, &BackupWindow::backupRequested);
    connect(m_skipButton, &QPushButton::clicked, this, &QWidget::close);
}

void BackupWindow::showFolder(const QString &folder)
{
    m_folderCaption->setText(QStringLiteral("Složka pro zálohování:"));
    showFolderName(folder);
    showModal(this);
}

void BackupWindow::showFolderName(const QString &folder)
{
    m_folderName->setText(folder);
}

void BackupWindow::showBackingUp()
{
    m_backingUp = true;
    m_backupButton->setEnabled(false);
    m_skipButton->setEnabled(false);
    // Override cursors form a stack, so each one set here needs exactly one restore in
    // showBackupEnded.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void BackupWindow::showBackupEnded()
{
    // An end without a start must not pop an override cursor that was set elsewhere.
    if (!m_backingUp)
        return;
    m_backingUp = false;
    m_backupButton->setEnabled(true);
    m_skipButton->setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
}

void BackupWindow::closeEvent(QCloseEvent *event)
{
    // Disabling the buttons does not stop the title bar's close button, so the close event is
    // refused here.
    if (m_backingUp)
        event->ignore();
    else
        QWidget::closeEvent(event);
}
