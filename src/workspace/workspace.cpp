/*
 * Builds the names of the workspace's files and folders and answers which of them exist. The
 * functions in names only put strings together, mostly relative to the workspace root; Workspace
 * resolves them against its absolute root. No participant counter is stored: a free number is
 * found by probing for files. Nothing here writes to the disk.
 */
#include "workspace/workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace names {

QString join(const QString &folder, const QString &name)
{
    // An empty folder gives the bare name, with no folder part in front.
    if (folder.isEmpty())
        return name;
    return QDir(folder).filePath(name);
}

QString setFolder(int test)
{
    return QStringLiteral("vzorky") + QString::number(test);
}

QString reference(int test)
{
    return join(setFolder(test), QStringLiteral("reference.wav"));
}

QString sample(int test, const QString &number)
{
    return join(setFolder(test), QStringLiteral("vzorek_") + number + QStringLiteral(".wav"));
}

QString testLetter(int test)
{
    Q_ASSERT(test >= 1 && test <= 6);
    // Test 1 gives "a" and test 6 gives "f".
    return QString(QChar(QLatin1Char('a').unicode() + test - 1));
}

QString perTestFile(int participant, int test)
{
    // Participant 12, test 3 gives "test - 12c.csv"; chartImage uses the digit instead, "test -
    // 12_3.png".
    return QStringLiteral("test - %1%2.csv").arg(participant).arg(testLetter(test));
}

QString resultFile(int participant)
{
    return QStringLiteral("test - %1.csv").arg(participant);
}

QString chartImage(int participant, int test)
{
    return QStringLiteral("test - %1_%2.png").arg(participant).arg(test);
}

QString questionnaireRecord(int participant)
{
    return join(QLatin1String(questionnaireFolder()), QStringLiteral("dotaznik - %1.txt").arg(participant));
}

QString tutorialSound(const QString &name)
{
    return join(QStringLiteral("zvuk_napoveda"), name + QStringLiteral(".wav"));
}

QString backupFolder(const QDateTime &localTime)
{
    // The name is exact to the minute, so two times within the same minute give the same folder.
    return QStringLiteral("zaloha_vysledku_") + localTime.toString(QStringLiteral("dd.MM.yyyy HH-mm"));
}

QString orderFile()
{
    return join(setFolder(1), QStringLiteral("data"));
}

} // namespace names

// The root is made absolute once, so a later change of the working directory does not move the
// workspace.
Workspace::Workspace(const QString &root)
    : m_root(QDir(root).absolutePath())
{
}

QString Workspace::path(const QString &relative) const
{
    // filePath returns an absolute argument unchanged, so only relative names end up under the
    // root.
    return QDir(m_root).filePath(relative);
}

bool Workspace::isFile(const QString &relative) const
{
    return QFileInfo(path(relative)).isFile();
}

Readiness Workspace::readiness() const
{
    auto setComplete = [this](int test) {
        if (!isFile(names::reference(test)))
            return false;
        for (int s = 1; s <= 5; ++s) {
            if (!isFile(names::sample(test, QString::number(s))))
                return false;
        }
        return true;
    };

    Readiness result;
    if (!setComplete(1) || !isFile(names::orderFile()))
        return result;
    QFile file(path(names::orderFile()));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // The count is on the second line, so the first is read and dropped. The count is not checked
    // here: a file without a second line gives an empty text and does not prevent readiness.
    file.readLine();
    QString countLine = QString::fromUtf8(file.readLine());
    while (countLine.endsWith(QLatin1Char('\n')) || countLine.endsWith(QLatin1Char('\r')))
        countLine.chop(1);
    for (int test = 2; test <= 6; ++test) {
        if (!setComplete(test))
            return result;
    }
    // Reached only when all six sets and the order file are there; each earlier return leaves this
    // unset.
    result.ready = true;
    result.countText = countLine;
    return result;
}

QStringList Workspace::listFiles(const QString &folder, const QString &mask) const
{
    QDir dir(folder.isEmpty() ? m_root : path(folder));
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setNameFilters({mask});
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // QDir matches name filters case-insensitively by default, as Windows does ("TAKE1.WAV").
    QStringList result;
    const QFileInfoList entries = dir.entryInfoList();
    for (const QFileInfo &entry : entries) {
        // QDir::System also lists broken links and special files such as sockets; isFile drops
        // them.
        if (entry.isFile())
            result << entry.fileName();
    }
    return result;
}

bool Workspace::participantHasFiles(int participant) const
{
    QStringList candidates{names::resultFile(participant), names::questionnaireRecord(participant)};
    for (int test = 1; test <= 6; ++test) {
        candidates << names::perTestFile(participant, test) << names::chartImage(participant, test);
    }
    for (const QString &name : candidates) {
        // exists() is true for a folder too, so a folder with one of these names also makes the
        // number taken.
        if (QFileInfo::exists(path(name)))
            return true;
    }
    return false;
}

int Workspace::nextParticipantNumber() const
{
    // The count of CSV files is only a starting point. With "test - 1.csv" and "test - 3.csv" the
    // search starts at 3, finds it taken and returns 4; the free 2 is not reused. Other CSV files
    // in the root raise the start as well.
    int participant = listFiles(QString(), QStringLiteral("*.csv")).size() + 1;
    while (participantHasFiles(participant))
        ++participant;
    return participant;
}
