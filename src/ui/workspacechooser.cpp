#include "ui/workspacechooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTranslator>
#include <QUrl>

namespace {
// Qt's own Czech texts (column titles, tool tips, the "new folder" question) while the dialog is
// open, where Debian's translations are installed; the program's other windows carry their texts
// themselves and are left as they are.
class QtCzechTexts
{
public:
    QtCzechTexts()
    {
        m_installed = m_translator.load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            && QCoreApplication::installTranslator(&m_translator);
    }
    ~QtCzechTexts()
    {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_translator);
    }

private:
    QTranslator m_translator;
    bool m_installed = false;
};
} // namespace

QString askWorkspaceFolder(const QStringList &recent)
{
    QtCzechTexts czech;
    QFileDialog dialog(nullptr, QStringLiteral("Vyberte pracovní složku"));
    dialog.setObjectName(QStringLiteral("WorkspaceFolderDialog"));
    dialog.setAccessibleName(dialog.windowTitle());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Hledat v:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Složka:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Vybrat"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Zrušit"));
    dialog.setDirectory(recent.isEmpty() ? QDir::homePath() : recent.first());
    // The side bar lists the remembered folders and the home folder, never what an earlier
    // dialog of Qt's left in its own settings.
    QList<QUrl> places;
    for (const QString &folder : recent)
        places.append(QUrl::fromLocalFile(folder));
    places.append(QUrl::fromLocalFile(QDir::homePath()));
    dialog.setSidebarUrls(places);
    dialog.setHistory(recent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir(dialog.selectedFiles().first()).absolutePath();
}
