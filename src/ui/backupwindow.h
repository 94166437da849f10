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

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr; // the backup folder's name
    QPushButton *Button1 = nullptr; // "Zálohovat"
    QPushButton *Button2 = nullptr; // "Nezálohovat"

signals:
    void backupRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_backingUp = false;
};
