#include "core/workspace/workspace.h"

#include "core/workspace/filereader.h"
#include "core/workspace/systemerror.h"
#include "core/workspace/textio.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>

namespace names {

QString join(const QString &folder, const QString &name)
{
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
    // Test 1 gives "a" and test 3 gives "c"; the range check above is active only in builds with
    // assertions, so callers must keep to 1..6.
    return QString(QChar(QLatin1Char('a').unicode() + test - 1));
}

QString perTestFile(int participant, int test)
{
    return QStringLiteral("test - %1%2.csv").arg(QString::number(participant), testLetter(test));
}

QString abandonedAttempt(int participant, int test, int attempt)
{
    return QStringLiteral("test - %1%2 - přerušeno %3.txt")
        .arg(QString::number(participant), testLetter(test), QString::number(attempt));
}

QString resultFile(int participant)
{
    return QStringLiteral("test - %1.csv").arg(participant);
}

QString sessionRecord(int participant)
{
    return QStringLiteral("test - %1.json").arg(participant);
}

QString chartImage(int participant, int test)
{
    return QStringLiteral("test - %1_%2.png").arg(QString::number(participant), QString::number(test));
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
    // The time uses a dash because Windows forbids a colon in file names. The name is exact to the
    // minute, so two calls within one minute give the same folder.
    return QStringLiteral("zaloha_vysledku_") + localTime.toString(QStringLiteral("dd.MM.yyyy HH-mm"));
}

QString orderFile()
{
    return join(setFolder(1), QStringLiteral("data"));
}

QString playLog(int participant)
{
    return QStringLiteral("test - %1_prehravani.txt").arg(participant);
}

QStringList sessionFiles(int participant)
{
    QStringList files { resultFile(participant), questionnaireRecord(participant), sessionRecord(participant) };
    for (int test = 1; test <= 6; ++test)
        files << perTestFile(participant, test) << chartImage(participant, test);
    files << playLog(participant);
    return files;
}

QString participantNumberPattern()
{
    // The leading [1-9] uses up one digit, hence one less than the maximum in the repeat count.
    return QStringLiteral("([1-9][0-9]{0,%1})").arg(kMaxParticipantDigits - 1);
}

} // namespace names

Workspace::Workspace(const QString &root)
    : m_root(QDir(root).absolutePath())
{
}

QString Workspace::path(const QString &relative) const
{
    return QDir(m_root).filePath(relative);
}

Status Workspace::writableFolder(const QString &relative, FolderUse use) const
{
    QString folder = m_root;
    // Checks one level at a time from the root down, so a link in the middle of the path is found
    // as well. An empty `relative` has no parts and succeeds at once.
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder = QDir(folder).filePath(part);
        const QFileInfo info(folder);
        // Must come before isDir(), which follows links and would accept a link to a folder.
        if (info.isSymLink()) {
            return Status::failure(
                QStringLiteral("Do složky „%1“ nelze zapisovat.\r\n\r\nJe to symbolický odkaz, který "
                               "může vést mimo pracovní složku; program přes odkazy nezapisuje.")
                    .arg(folder));
        }
        if (info.isDir())
            continue;
        if (info.exists()) {
            return Status::failure(
                QStringLiteral("Složku „%1“ nelze vytvořit.\r\n\r\nNa jejím místě je soubor.").arg(folder));
        }
        // Nothing can exist below a missing folder, so the check can stop here.
        if (use == FolderUse::Check)
            return Status::success();
        // Created and synced into its parent, so that it survives a power cut.
        if (Status made = makeFolders(folder); !made)
            return made;
    }
    return Status::success();
}

bool Workspace::isFile(const QString &relative) const
{
    return QFileInfo(path(relative)).isFile();
}

Readiness Workspace::readiness() const
{
    // One set is a reference and five samples, which makes 36 files over six sets.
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
    // Every early return hands back the default result: not ready, with an empty count text.
    if (!setComplete(1) || !isFile(names::orderFile()))
        return result;
    // Its first two lines only, opened as every reader opens (a regular file inside the workspace,
    // within the order file's size limit): the file may be anything the operator put there.
    WorkspaceFile file;
    if (!file.open(path(names::orderFile()), m_root, readlimits::kOrderFileBytes))
        return result;
    const Expected<QByteArray> head = file.readFirst(2 * 4096);
    if (!head)
        return result;
    // For "40\r\n12\r\n" the second piece is "12\r", and the loop below trims it to "12". A file
    // without a second line yields an empty count text but can still be ready.
    const QList<QByteArray> headLines = head.value().split('\n');
    QString countLine = headLines.size() >= 2 ? QString::fromUtf8(headLines.at(1).left(4096)) : QString();
    while (countLine.endsWith(QLatin1Char('\n')) || countLine.endsWith(QLatin1Char('\r')))
        countLine.chop(1);
    for (int test = 2; test <= 6; ++test) {
        if (!setComplete(test))
            return result;
    }
    result.ready = true;
    result.countText = countLine;
    return result;
}

// The names of the entries of `dir` as the system stores them. On systems whose names are bytes,
// a name that is not valid UTF-8 ("nahr\xe1vka.wav" from an old Latin-1 system) cannot be
// reached through a QString; it is returned with `unreadable` set, shown with replacement
// characters, so that it can be counted and named.
struct DirectoryEntry
{
    QString name;
    bool regularFile = false;
    bool unreadable = false;
};

// On Windows `unreadable` stays false; elsewhere the raw bytes are read so that undecodable names
// can be detected.
static QVector<DirectoryEntry> directoryEntries(const QString &dir)
{
    QVector<DirectoryEntry> result;
#ifdef Q_OS_WIN
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                         | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        result.append({entry.fileName(), entry.isFile(), false});
#else
    std::error_code error;
    std::filesystem::directory_iterator it(std::filesystem::path(QFile::encodeName(dir).toStdString()), error);
    // An error ends the loop and keeps what was collected so far; a folder that cannot be opened
    // gives an empty list.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string bytes = it->path().filename().native();
        const QByteArray raw = QByteArray::fromStdString(bytes);
        const QString name = QFile::decodeName(raw);
        std::error_code statError;
        // The name is readable only if encoding it again restores the same bytes: a lone E1
        // becomes a replacement character, which encodes as EF BF BD. An entry whose type cannot
        // be determined counts as not regular.
        result.append({name, it->is_regular_file(statError), QFile::encodeName(name) != raw});
    }
#endif
    return result;
}

static QVector<DirectoryEntry> matchingFiles(const QString &dir, const QString &mask)
{
    // The converted pattern is anchored at both ends, so "*.csv" does not match "a.csv.txt".
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    QVector<DirectoryEntry> result;
    for (const DirectoryEntry &entry : directoryEntries(dir)) {
        if (entry.regularFile && pattern.match(entry.name).hasMatch())
            result.append(entry);
    }
    std::sort(result.begin(), result.end(), [](const DirectoryEntry &a, const DirectoryEntry &b) {
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        // Names that differ only in case are ordered by a case-sensitive comparison, which keeps
        // the result independent of the directory order.
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return result;
}

QStringList Workspace::listFiles(const QString &folder, const QString &mask) const
{
    // Compared case-insensitively, as Windows does ("TAKE1.WAV").
    QStringList result;
    for (const DirectoryEntry &entry : matchingFiles(folder.isEmpty() ? m_root : path(folder), mask))
        result << entry.name;
    return result;
}

QStringList Workspace::unreadableNames(const QString &folder, const QString &mask) const
{
    QStringList result;
    for (const DirectoryEntry &entry : matchingFiles(folder.isEmpty() ? m_root : path(folder), mask)) {
        if (entry.unreadable)
            result << entry.name;
    }
    return result;
}

bool Workspace::participantHasFiles(int participant) const
{
    // Tests mere existence, so a folder with one of these names also makes the number taken.
    for (const QString &name : names::sessionFiles(participant)) {
        if (QFileInfo::exists(path(name)))
            return true;
    }
    // The "?" stands for exactly one character, the test letter, so participant 1 does not match
    // "test - 12a - přerušeno 1.txt".
    const QString attempts = QStringLiteral("test - %1? - přerušeno *.txt").arg(participant);
    return !QDir(m_root).entryList({attempts}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

int Workspace::nextParticipantNumber() const
{
    // Per-test files are counted too: a result file with six per-test files makes the search start
    // at 8. Numbers are therefore free but not consecutive, and nothing is reserved until a file
    // is written.
    int participant = listFiles(QString(), QStringLiteral("*.csv")).size() + 1;
    while (participantHasFiles(participant))
        ++participant;
    return participant;
}
