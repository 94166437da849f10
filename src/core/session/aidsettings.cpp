#include "core/session/aidsettings.h"

#include "core/summary/sampleroles.h"
#include "core/workspace/filereader.h"
#include "core/workspace/textio.h"
#include "core/workspace/workspace.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kAidsKey = QStringLiteral("pomucky_poslechu");
const QString kMustListenKey = QStringLiteral("povinny_poslech");

QString yesNo(bool value)
{
    return value ? QStringLiteral("ano") : QStringLiteral("ne");
}
} // namespace

QString listeningAidSettingsFile()
{
    return names::join(studySettingsFolder(), QStringLiteral("pomucky_poslechu.txt"));
}

QStringList listeningAidSettingsLines(const ListeningAidSettings &settings)
{
    return { kAidsKey + QLatin1Char(';') + yesNo(settings.aids),
        kMustListenKey + QLatin1Char(';') + yesNo(settings.mustListen) };
}

ListeningAidSettingsRead parseListeningAidSettings(const QStringList &lines)
{
    ListeningAidSettingsRead read;
    ListeningAidSettings parsed;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const QStringList fields = lines.at(i).split(QLatin1Char(';'));
        const bool value = fields.value(1) == QLatin1String("ano");
        const bool known = fields.size() == 2 && (value || fields.at(1) == QLatin1String("ne"));
        if (known && fields.at(0) == kAidsKey) {
            parsed.aids = value;
        } else if (known && fields.at(0) == kMustListenKey) {
            parsed.mustListen = value;
        } else {
            read.problem = QStringLiteral("Soubor „%1“, řádek %2: „%3“ není nastavení pomůcek poslechu; "
                                          "pomůcky i povinný poslech jsou proto vypnuté.")
                               .arg(listeningAidSettingsFile())
                               .arg(i + 1)
                               .arg(lines.at(i).left(readlimits::kQuotedLineChars));
            return read;
        }
    }
    read.settings = parsed;
    return read;
}

ListeningAidSettingsRead readListeningAidSettings(const QString &root)
{
    const QString path = QDir(root).filePath(listeningAidSettingsFile());
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    const Expected<QStringList> lines
        = readLines(path, { readlimits::kStudySettingsBytes, readlimits::kStudySettingsLineBytes, 0 }, root);
    if (!lines) {
        ListeningAidSettingsRead read;
        read.problem = lines.message() + QStringLiteral(" Pomůcky i povinný poslech jsou proto vypnuté.");
        return read;
    }
    return parseListeningAidSettings(lines.value());
}

Status writeListeningAidSettings(const QString &root, const ListeningAidSettings &settings)
{
    if (Status usable = Workspace(root).writableFolder(studySettingsFolder(), Workspace::FolderUse::Create); !usable)
        return usable;
    return writeWholeFile(QDir(root).filePath(listeningAidSettingsFile()), listeningAidSettingsLines(settings));
}
