#pragma once
// The backup window: names the backup folder; "Zálohovat" is announced, "Nezálohovat" closes.

#include <QWidget>

class QLabel;
class QPushButton;

class BackupWindow : public QWidget
{
    Q_OBJECT
public:
    BackupWindow();

    // Shows `folder`, the name the backup is to take, and the window modally.
    void showFolder(const QString &folder);
    // The name changed at the backup itself (a folder of that name appeared meanwhile).
    void showFolderName(const QString &folder);
    // The backup is running: both buttons wait, and the window cannot be closed until
    // showBackupEnded() (its outcome is shown then, and nothing is left half done behind it).
    void showBackingUp();
    void showBackupEnded();

signals:
    void backupRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_folderCaption; // "Label1", "Složka pro zálohování:"
    QLabel *m_folderName; // "Label2", the backup folder's name
    QPushButton *m_backupButton; // "Button1", "Zálohovat"
    QPushButton *m_skipButton; // "Button2", "Nezálohovat"
    bool m_backingUp = false;
};
