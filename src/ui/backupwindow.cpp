#include "ui/backupwindow.h"

#include "app/questionnaireevaluation.h"
#include "core/backup/backup.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/widgets/window.h"
#include "ui/questionnairecharts.h"
#include "core/workspace/workspace.h"

#include <QLabel>
#include <QPushButton>

BackupWindow::BackupWindow(Services &services, Windows &forms)
    : m_services(services)
    , m_forms(forms)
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

    connect(Button1, &QPushButton::clicked, this, &BackupWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &BackupWindow::Button2Click);
}

void BackupWindow::open()
{
    m_folderName = names::backupFolder(m_services.clock.now());
    Label1->setText(QStringLiteral("Složka pro zálohování:"));
    Label2->setText(freeBackupFolderName(m_services.workspace, m_folderName));
    showModal(this);
}

void BackupWindow::Button1Click()
{
    if (!hasResultFiles(m_services.workspace)) {
        m_services.messages.inform(noBackupDataMessage());
        return;
    }
    // The summary and the chart images must be current before they are moved; when the
    // evaluation stops, it has said why and nothing is created or moved.
    if (!runQuestionnaireEvaluation(m_services, m_forms))
        return;
    QuestionnaireCharts &charts = *m_forms.questionnaireCharts;
    charts.hide();
    charts.clearCharts();

    // A folder of the same minute (an earlier backup) is never reused: its files stay as they are.
    const QString folder = freeBackupFolderName(m_services.workspace, m_folderName);
    Label2->setText(folder);
    const BackupReport report = runBackup(m_services.workspace, folder, planBackup(m_services.workspace));
    close();
    if (report.complete())
        m_services.messages.inform(backupCompletedMessage());
    else
        m_services.messages.error(incompleteBackupMessage(report));
}

void BackupWindow::Button2Click()
{
    close();
}
