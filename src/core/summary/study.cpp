#include "core/summary/study.h"

#include "core/results/testresults.h"
#include "core/workspace/filereader.h"
#include "core/workspace/numbers.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/sessionrecord.h"
#include "core/workspace/playlogfile.h"
#include "core/workspace/workspace.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

constexpr int kLowestRating = 10;  // 1,0
constexpr int kHighestRating = 50; // 5,0
constexpr int kTableCells = 6;     // repetition number or title + five samples

const QString kBackupPrefix = QStringLiteral("zaloha_vysledku_");
const QString kStationPrefix = QStringLiteral("stanice_");

// A piece of the file's bytes.
struct Span
{
    const char *begin = nullptr;
    const char *end = nullptr;
    int size() const { return int(end - begin); }
    bool isEmpty() const { return begin == end; }
    bool equals(const char *text) const
    {
        const size_t length = strlen(text);
        return size_t(size()) == length && memcmp(begin, text, length) == 0;
    }
    QString text() const { return QString::fromUtf8(begin, size()); }
    // The text for a message: at most readlimits::kQuotedLineChars characters.
    QString quoted() const { return quotedLine(begin, size()); }
};

// A result file has 7 N + 41 lines, N at most kMaxRepetitions.
constexpr int kMaxResultFileLines = 7 * kMaxRepetitions + 41;

// The lines of the file without their line ends (LF or CR LF). Empty lines at the very end (an
// editor's extra line end) are dropped. A line longer than the result file's line limit, or more
// lines than a result file can have (not counting empty ones at the end), fail: such a file is
// not a result file, and neither a huge line nor millions of lines are held.
Status splitLines(const QByteArray &bytes, std::vector<Span> &lines)
{
    lines.clear();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    size_t nonEmpty = 0; // lines up to the last one with text
    while (p < end) {
        const char *newline = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = newline ? newline : end;
        const char *contentEnd = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        if (contentEnd - p > readlimits::kResultFileLineBytes) {
            return Status::failure(
                lineTooLongReason(int(lines.size()) + 1, readlimits::kResultFileLineBytes, p, contentEnd - p));
        }
        if (contentEnd > p) {
            if (lines.size() >= size_t(kMaxResultFileLines)) {
                return Status::failure(QStringLiteral("Soubor má víc než %1 řádků; soubor výsledků jich má nejvýše %1.")
                                           .arg(kMaxResultFileLines));
            }
            nonEmpty = lines.size() + 1;
        }
        // Empty lines are kept only while text may follow them within the limit.
        if (lines.size() < size_t(kMaxResultFileLines))
            lines.push_back({ p, contentEnd });
        p = newline ? newline + 1 : end;
    }
    lines.resize(nonEmpty);
    return Status::success();
}

// Splits a line of comma-separated fields into at most `max` spans; returns the number of fields
// (which may exceed `max`; the rest are counted, not stored). A field in double quotes spans the
// text between them; a doubled quote inside stays doubled (no rating contains one).
int splitFields(const Span &line, Span *fields, int max)
{
    int count = 0;
    const char *p = line.begin;
    while (true) {
        Span field{p, p};
        if (p < line.end && *p == '"') {
            const char *q = p + 1;
            while (q < line.end && !(*q == '"' && (q + 1 >= line.end || q[1] != '"')))
                q += (*q == '"') ? 2 : 1;
            field = {p + 1, q};
            p = q < line.end ? q + 1 : q;
            if (p < line.end && *p != ',') { // text after the closing quote: not a plain field
                while (p < line.end && *p != ',')
                    ++p;
                field.end = p;
            }
        } else {
            while (p < line.end && *p != ',')
                ++p;
            field.end = p;
        }
        if (count < max)
            fields[count] = field;
        ++count;
        if (p >= line.end)
            return count;
        ++p; // the comma; one at the end of the line starts a last, empty field
    }
}

std::optional<int> ratingTenths(const Span &cell)
{
    if (cell.size() == 3 && cell.begin[1] == ',') {
        const int whole = cell.begin[0] - '0';
        const int tenth = cell.begin[2] - '0';
        if (whole >= 0 && whole <= 9 && tenth >= 0 && tenth <= 9)
            return whole * 10 + tenth;
    }
    return parseRatingTenths(cell.text());
}

QString lineFailure(int lineIndex, const QString &what)
{
    return QStringLiteral("Řádek %1: %2").arg(lineIndex + 1).arg(what);
}

// A table line of six quoted cells, each followed by a comma: seven fields, the last empty.
bool splitTableLine(const Span &line, Span (&cells)[kTableCells + 1])
{
    return splitFields(line, cells, kTableCells + 1) == kTableCells + 1 && cells[kTableCells].isEmpty();
}

bool isEmptyCellsRow(const Span &line)
{
    Span cells[kTableCells + 1];
    if (!splitTableLine(line, cells))
        return false;
    for (int i = 0; i < kTableCells; ++i) {
        if (!cells[i].isEmpty())
            return false;
    }
    return true;
}

class ResultFileParser
{
public:
    explicit ResultFileParser(const QByteArray &bytes)
        : m_split(splitLines(bytes, m_lines))
    { }

    Status parse(ListenerData &listener);

private:
    // The next line, or a failure naming what was expected there.
    bool next(Span &line, const QString &expected, Status &failure)
    {
        if (m_index >= int(m_lines.size())) {
            failure = Status::failure(QStringLiteral("Soubor je zkrácený: končí po řádku %1, chybí %2.")
                                          .arg(m_lines.size())
                                          .arg(expected));
            return false;
        }
        line = m_lines[size_t(m_index++)];
        return true;
    }
    Status fail(const QString &what) const { return Status::failure(lineFailure(m_index - 1, what)); }
    Status expectEmpty(const QString &expected);
    Status parseTest(int test, ListenerData &listener);
    Status parseQuestionnaire(ListenerData &listener);
    Status parseOrders(ListenerData &listener);

    std::vector<Span> m_lines;
    Status m_split;
    int m_index = 0;
};

Status ResultFileParser::expectEmpty(const QString &expected)
{
    Status failure = Status::success();
    Span line;
    if (!next(line, expected, failure))
        return failure;
    if (!line.isEmpty())
        return fail(QStringLiteral("místo %1 je text „%2“.").arg(expected, line.quoted()));
    return Status::success();
}

Status ResultFileParser::parseTest(int test, ListenerData &listener)
{
    Status failure = Status::success();
    Span line;
    const QString title = QStringLiteral("TEST %1").arg(test);
    if (!next(line, QStringLiteral("nadpis „%1“").arg(title), failure))
        return failure;
    if (line.text() != title)
        return fail(QStringLiteral("místo nadpisu „%1“ je text „%2“.").arg(title, line.quoted()));
    if (Status s = expectEmpty(QStringLiteral("prázdný řádek za nadpisem")); !s)
        return s;
    Span cells[kTableCells + 1];
    if (!next(line, QStringLiteral("řádek nadpisů tabulky testu %1").arg(test), failure))
        return failure;
    if (!splitTableLine(line, cells))
        return fail(QStringLiteral("řádek nadpisů tabulky testu %1 nemá šest buněk v uvozovkách.").arg(test));

    // Test 1 fixes N: its repetition rows run to the row of empty cells. Every later test must
    // have as many.
    if (test == 1) {
        int rows = 0;
        Span row[kTableCells + 1];
        while (m_index + rows < int(m_lines.size()) && splitTableLine(m_lines[size_t(m_index + rows)], row)
               && !isEmptyCellsRow(m_lines[size_t(m_index + rows)]))
            ++rows;
        if (rows == 0)
            return Status::failure(lineFailure(m_index, QStringLiteral("tabulka testu 1 nemá žádný řádek hodnocení.")));
        listener.repetitions = rows;
        listener.ratings.assign(size_t(kStudyTests * rows * kStudySamples), 0);
    }
    const int n = listener.repetitions;
    std::array<qint64, kStudySamples> &sums = listener.sums[test - 1];
    for (int r = 1; r <= n; ++r) {
        const QString expected = QStringLiteral("řádek hodnocení %1 testu %2").arg(r).arg(test);
        if (!next(line, expected, failure))
            return failure;
        if (!splitTableLine(line, cells) || isEmptyCellsRow(line))
            return fail(QStringLiteral("místo %1 (šesti buněk v uvozovkách) je text „%2“; test má méně "
                                       "opakování než test 1 (%3).")
                            .arg(expected, line.quoted())
                            .arg(n));
        for (int s = 1; s <= kStudySamples; ++s) {
            const std::optional<int> tenths = ratingTenths(cells[s]);
            if (!tenths || *tenths < kLowestRating || *tenths > kHighestRating)
                return fail(QStringLiteral("text „%1“ ve sloupci %2 není hodnocení od 1,0 do 5,0 s desetinnou čárkou.")
                                .arg(cells[s].quoted())
                                .arg(s + 1));
            listener.ratings[size_t(((test - 1) * n + r - 1) * kStudySamples + s - 1)] = quint8(*tenths);
            sums[size_t(s - 1)] += *tenths;
        }
    }
    if (!next(line, QStringLiteral("řádek prázdných buněk za hodnoceními testu %1").arg(test), failure))
        return failure;
    if (!isEmptyCellsRow(line)) {
        const QString hint = test > 1 && splitTableLine(line, cells)
            ? QStringLiteral("; test má více opakování než test 1 (%1)").arg(n)
            : QString();
        return fail(QStringLiteral("místo řádku prázdných buněk za hodnoceními testu %1 je text „%2“%3.")
                        .arg(test)
                        .arg(line.quoted(), hint));
    }
    if (!next(line, QStringLiteral("řádek „prumer“ testu %1").arg(test), failure))
        return failure;
    if (!splitTableLine(line, cells) || !cells[0].equals("prumer"))
        return fail(QStringLiteral("místo řádku „prumer“ testu %1 je text „%2“.").arg(test).arg(line.quoted()));
    for (int s = 1; s <= kStudySamples; ++s) {
        // The stored average must be the one its ratings give, rounded as completion rounds it;
        // a file whose averages and ratings disagree was changed by hand and is not trusted.
        const QString computed = averageText(sums[size_t(s - 1)], n);
        if (cells[s].text() != computed)
            return fail(QStringLiteral("průměr vzorku %1 v testu %2 („%3“) neodpovídá hodnocením (%4).")
                            .arg(s)
                            .arg(test)
                            .arg(cells[s].quoted(), computed));
    }
    return expectEmpty(QStringLiteral("prázdný řádek za tabulkou testu %1").arg(test));
}

Status ResultFileParser::parseQuestionnaire(ListenerData &listener)
{
    Status failure = Status::success();
    Span line;
    if (!next(line, QStringLiteral("řádek dotazníku"), failure))
        return failure;
    // The age is the listener's own text and may hold commas or quotes: the general reader.
    const QStringList fields = parseCsvLine(line.text());
    const QString suffix = QStringLiteral(" let");
    if (fields.size() != 4 || !fields[3].isEmpty() || !fields[1].endsWith(suffix))
        return fail(QStringLiteral("řádek dotazníku „%1“ nemá pohlaví, věk a zkušenost.").arg(line.quoted()));
    if (fields[0] != QLatin1String("muz") && fields[0] != QLatin1String("zena"))
        return fail(QStringLiteral("pohlaví „%1“ není „muz“ ani „zena“.").arg(quotedLine(fields[0].toUtf8())));
    if (fields[2] != QLatin1String("zk.: ano") && fields[2] != QLatin1String("zk.: ne"))
        return fail(
            QStringLiteral("zkušenost „%1“ není „zk.: ano“ ani „zk.: ne“.").arg(quotedLine(fields[2].toUtf8())));
    listener.sex = fields[0];
    listener.age = fields[1].chopped(suffix.size());
    listener.experience = fields[2].mid(5);
    return Status::success();
}

Status ResultFileParser::parseOrders(ListenerData &listener)
{
    Status failure = Status::success();
    Span line;
    if (Status s = expectEmpty(QStringLiteral("prázdný řádek za dotazníkem")); !s)
        return s;
    if (!next(line, QStringLiteral("řádek „por. vzorku,,,,,“"), failure))
        return failure;
    if (!line.equals("por. vzorku,,,,,"))
        return fail(QStringLiteral("místo „por. vzorku,,,,,“ je text „%1“.").arg(line.quoted()));
    if (Status s = expectEmpty(QStringLiteral("prázdný řádek za „por. vzorku“")); !s)
        return s;
    if (!next(line, QStringLiteral("řádek pozic"), failure))
        return failure;
    if (!line.equals(",(1),(2),(3),(4),(5),"))
        return fail(QStringLiteral("místo řádku pozic „,(1),(2),(3),(4),(5),“ je text „%1“.").arg(line.quoted()));
    const int n = listener.repetitions;
    listener.orders.assign(size_t(n * kStudySamples), 0);
    Span fields[kStudySamples + 2];
    for (int r = 1; r <= n; ++r) {
        const QString expected = QStringLiteral("řádek pořadí „test %1,…“").arg(r);
        if (!next(line, expected, failure))
            return failure;
        const QByteArray head = QByteArrayLiteral("test ") + QByteArray::number(r);
        bool ok = splitFields(line, fields, kStudySamples + 2) == kStudySamples + 2 && fields[6].isEmpty()
            && fields[0].size() == head.size() && memcmp(fields[0].begin, head.constData(), size_t(head.size())) == 0;
        unsigned seen = 0;
        for (int k = 1; ok && k <= kStudySamples; ++k) {
            const int sample = fields[k].size() == 1 ? fields[k].begin[0] - '0' : 0;
            // The range first: only a sample number 1..5 may be a shift count.
            ok = sample >= 1 && sample <= kStudySamples && !(seen & (1u << sample));
            if (!ok)
                break;
            seen |= 1u << sample;
            listener.orders[size_t((r - 1) * kStudySamples + k - 1)] = quint8(sample);
        }
        if (!ok)
            return fail(QStringLiteral("místo %1 s pořadím vzorků 1 až 5 je text „%2“.").arg(expected, line.quoted()));
    }
    if (m_index < int(m_lines.size()))
        return Status::failure(lineFailure(m_index,
            QStringLiteral("za %1 řádky pořadí je navíc text „%2“.").arg(n).arg(m_lines[size_t(m_index)].quoted())));
    return Status::success();
}

Status ResultFileParser::parse(ListenerData &listener)
{
    if (!m_split)
        return m_split;
    if (m_lines.empty())
        return Status::failure(QStringLiteral("Soubor je prázdný."));
    for (int test = 1; test <= kStudyTests; ++test) {
        if (Status s = parseTest(test, listener); !s)
            return s;
    }
    if (Status s = parseQuestionnaire(listener); !s)
        return s;
    return parseOrders(listener);
}

struct Candidate
{
    QString source;
    qint64 participant = 0;
    QString path; // absolute
    QString fileName; // relative to the root
    QString reason; // not empty: not read, for this reason
    int sourceRank = 0;
};

// The files "test - P.csv" that hold no participant number of the common rule although they
// look like result files: P with more digits than any number the program gives.
const QRegularExpression &resultNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^test - ([1-9][0-9]*)\\.csv$"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// An entry of a folder by its stored name; `validName` is false when the name is not valid
// UTF-8 (it cannot be reached through a QString then).
struct FolderEntry
{
    QString name;
    bool validName = true;
};

QVector<FolderEntry> folderEntries(const QString &folder)
{
    QVector<FolderEntry> entries;
#ifdef Q_OS_WIN
    for (const QString &name :
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        entries.append({ name, true });
#else
    // Every kind of entry (pipes, sockets, dangling links as well): a name that looks like a
    // result file is a candidate whatever it is, and is listed when it is not read.
    std::error_code error;
    std::filesystem::directory_iterator it(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const QByteArray raw = QByteArray::fromStdString(it->path().filename().native());
        const QString name = QFile::decodeName(raw);
        entries.append({ name, QFile::encodeName(name) == raw });
    }
#endif
    return entries;
}

void collectCandidates(const QString &folderPath, const QString &source, QVector<Candidate> &candidates)
{
    for (const FolderEntry &entry : folderEntries(folderPath)) {
        const QRegularExpressionMatch match = resultNamePattern().match(entry.name);
        if (!entry.validName || !match.hasMatch())
            continue;
        Candidate candidate;
        candidate.source = source;
        candidate.path = QDir(folderPath).filePath(entry.name);
        candidate.fileName = source.isEmpty() ? entry.name : names::join(source, entry.name);
        const QString digits = match.captured(1);
        if (digits.size() > names::kMaxParticipantDigits) {
            candidate.participant = std::numeric_limits<qint64>::max();
            candidate.reason = QStringLiteral("Číslo účastníka má víc než %1 číslic; takové číslo program "
                                              "nepřiděluje a záloha takový soubor nepřesouvá.")
                                   .arg(names::kMaxParticipantDigits);
        } else {
            candidate.participant = digits.toLongLong();
        }
        candidates.push_back(candidate);
    }
}

// The order of sources: the root, then backups by the date and time in their names.
bool sourceLess(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && !b.isEmpty();
    const auto time = [](const QString &name) {
        return QDateTime::fromString(name.mid(kBackupPrefix.size()), QStringLiteral("dd.MM.yyyy HH-mm"));
    };
    const QDateTime timeA = time(a);
    const QDateTime timeB = time(b);
    if (timeA.isValid() != timeB.isValid())
        return timeA.isValid();
    if (timeA.isValid() && timeA != timeB)
        return timeA < timeB;
    return a < b;
}

// The identity of the folder `path` leads to (links followed), if it can be read.
std::optional<FileIdentity> folderIdentity(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FileIdentity { quint64(status.st_dev), quint64(status.st_ino) };
#else
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    return FileIdentity { 0, quint64(qHash(canonical)) };
#endif
}

// The backup folders of the root as candidates' sources. A folder reached a second time (a
// backup-named link to the root or to another backup), one that leads out of the workspace and
// one whose name is not valid UTF-8 are not read: each is a candidate with its reason.
void collectBackups(const QString &root, QVector<Candidate> &candidates)
{
    struct Folder
    {
        QString name;
        QString path;
        bool link = false;
    };
    QVector<Folder> folders;
    for (const FolderEntry &entry : folderEntries(root)) {
        if (!entry.name.startsWith(kBackupPrefix, Qt::CaseInsensitive)
            && !entry.name.startsWith(kStationPrefix, Qt::CaseInsensitive))
            continue;
        const QString path = QDir(root).filePath(entry.name);
        if (!entry.validName) {
            candidates.push_back({ entry.name, 0, path, entry.name,
                QStringLiteral("Název složky není platný text UTF-8, souhrn ji proto nečte; "
                               "přejmenujte ji.") });
            continue;
        }
        const QFileInfo info(path);
        if (info.isDir())
            folders.append({ entry.name, path, info.isSymLink() });
    }
    // Real folders claim their identity before links to them, whatever their dates.
    std::sort(folders.begin(), folders.end(), [](const Folder &a, const Folder &b) {
        if (a.link != b.link)
            return !a.link;
        return sourceLess(a.name, b.name);
    });
    std::map<FileIdentity, QString> seen; // identity -> the name it was first read under
    if (const std::optional<FileIdentity> rootIdentity = folderIdentity(root))
        seen.emplace(*rootIdentity, QString());
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    for (const Folder &folder : folders) {
        const std::optional<FileIdentity> identity = folderIdentity(folder.path);
        const QString canonical = QFileInfo(folder.path).canonicalFilePath();
        QString reason;
        if (!identity || canonical.isEmpty()) {
            reason = QStringLiteral("Složku nelze přečíst.");
        } else if (const auto it = seen.find(*identity); it != seen.end()) {
            reason = it->second.isEmpty()
                ? QStringLiteral("Složka je odkazem na samu pracovní složku; její soubory se počítají jednou.")
                : QStringLiteral("Složka je táž jako „%1“ (odkaz); její soubory se počítají jednou.").arg(it->second);
        } else if (!canonical.startsWith(canonicalRoot + QLatin1Char('/'))) {
            reason = QStringLiteral("Složka je symbolický odkaz mimo pracovní složku.");
        }
        if (!reason.isEmpty()) {
            candidates.push_back({ folder.name, 0, folder.path, folder.name, reason });
            continue;
        }
        seen.emplace(*identity, folder.name);
        collectCandidates(folder.path, folder.name, candidates);
        // Results brought from another booth keep that booth's backups as folders of their own.
        if (folder.name.startsWith(kStationPrefix, Qt::CaseInsensitive)) {
            for (const FolderEntry &inner : folderEntries(folder.path)) {
                const QString innerPath = QDir(folder.path).filePath(inner.name);
                const QFileInfo innerInfo(innerPath);
                if (inner.validName && inner.name.startsWith(kBackupPrefix, Qt::CaseInsensitive) && innerInfo.isDir()
                    && !innerInfo.isSymLink())
                    collectCandidates(innerPath, names::join(folder.name, inner.name), candidates);
            }
        }
    }
}

// Ranks the sources of `candidates` in the order of sourceLess (sorting by rank then avoids
// parsing dates in every comparison).
void rankSources(QVector<Candidate> &candidates)
{
    QStringList sources;
    for (const Candidate &candidate : candidates)
        sources << candidate.source;
    sources.removeDuplicates();
    std::sort(sources.begin(), sources.end(), sourceLess);
    QHash<QString, int> rank;
    for (int i = 0; i < sources.size(); ++i)
        rank.insert(sources.at(i), i);
    for (Candidate &candidate : candidates)
        candidate.sourceRank = rank.value(candidate.source);
}

// The route and the fingerprint from the session record beside the result file, where one is.
void readSessionRecordOf(const Candidate &candidate, const QString &root, ListenerData &listener)
{
    const QString path = QDir(QFileInfo(candidate.path).path()).filePath(names::sessionRecord(int(candidate.participant)));
    if (!QFileInfo::exists(path))
        return;
    const Expected<SessionRecord> record = readSessionRecord(path, root);
    if (!record || record->participant != candidate.participant)
        return;
    listener.route = record->output.route;
    listener.fingerprint = record->fingerprint;
}

// The play log beside the listener's result file, where there is one: its figures per rating.
// A log that cannot be read leaves the listener without figures; it is never a reason to leave
// the ratings out.
void readPlayLogOf(const QString &resultPath, const QString &root, ListenerData &listener)
{
    // Named as names::playLog names it, for a number of any length the summary reads.
    const QString path = QDir(QFileInfo(resultPath).path())
                             .filePath(QStringLiteral("test - %1_prehravani.txt").arg(listener.participant));
    if (!QFileInfo::exists(path))
        return;
    WorkspaceFile file;
    if (!file.open(path, root, readlimits::kResultFileBytes))
        return;
    const Expected<QByteArray> bytes = file.readAll();
    if (!bytes)
        return;
    const size_t count = listener.ratings.size();
    listener.plays.assign(count, -1);
    listener.heardMs.assign(count, -1);
    for (const PresentationPlays &plays : parsePlayLog(bytes.value())) {
        if (plays.repetition > listener.repetitions)
            continue;
        for (int position = 1; position <= kStudySamples; ++position) {
            const QString &sample = plays.positionSamples[size_t(position - 1)];
            if (sample.isEmpty())
                continue;
            const size_t index
                = size_t(((plays.test - 1) * listener.repetitions + plays.repetition - 1) * kStudySamples
                    + sample.toInt() - 1);
            listener.plays[index] = plays.presses[size_t(position)];
            listener.heardMs[index] = plays.heardMs[size_t(position)];
        }
    }
}

// The name as the program writes it ("test - P.csv" in lower case) before other spellings.
bool writtenSpelling(const Candidate &candidate)
{
    return candidate.fileName.endsWith(QLatin1String(".csv"));
}

} // namespace

int ListenerData::position(int repetition, int sample) const
{
    for (int k = 1; k <= kStudySamples; ++k) {
        if (orders[size_t((repetition - 1) * kStudySamples + k - 1)] == sample)
            return k;
    }
    return 0;
}

std::optional<double> ListenerData::unheardShare() const
{
    qint64 logged = 0;
    qint64 unheard = 0;
    for (const qint64 ms : heardMs) {
        if (ms < 0)
            continue;
        ++logged;
        if (ms == 0)
            ++unheard;
    }
    if (logged == 0)
        return std::nullopt;
    return double(unheard) / double(logged);
}

Expected<ListenerData> parseResultFile(
    const QByteArray &bytes, const QString &source, qint64 participant, const QString &fileName)
{
    ListenerData listener;
    listener.source = source;
    listener.participant = participant;
    listener.fileName = fileName;
    ResultFileParser parser(bytes);
    if (Status s = parser.parse(listener); !s)
        return s;
    return listener;
}

StudySummary readStudy(
    const QString &root, bool includeBackups, const ReadProgress &progress, const std::atomic<bool> *cancelled)
{
    QVector<Candidate> candidates;
    collectCandidates(root, QString(), candidates);
    if (includeBackups)
        collectBackups(root, candidates);
    rankSources(candidates);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (a.sourceRank != b.sourceRank)
            return a.sourceRank < b.sourceRank;
        if (a.participant != b.participant)
            return a.participant < b.participant;
        if (writtenSpelling(a) != writtenSpelling(b))
            return writtenSpelling(a);
        return a.fileName < b.fileName;
    });

    // What became of each candidate, in candidate order: a listener or a reason.
    struct Outcome
    {
        std::optional<ListenerData> listener;
        QString reason;
    };
    std::vector<Outcome> outcomes(size_t(candidates.size()));
    std::map<FileIdentity, QString> readFiles; // identity -> the name it was read under
    std::map<qint64, std::pair<int, QByteArray>> rootFiles; // P -> (candidate, hash) of the root's listeners

    StudySummary summary;
    const int total = int(candidates.size());
    int done = 0;
    if (progress && !progress(0, total))
        summary.cancelled = true;
    while (!summary.cancelled && done < total) {
        const Candidate &candidate = candidates.at(done);
        Outcome &outcome = outcomes[size_t(done)];
        const Candidate *previous = done > 0 ? &candidates.at(done - 1) : nullptr;
        if (!candidate.reason.isEmpty()) {
            outcome.reason = candidate.reason;
        } else if (previous && previous->sourceRank == candidate.sourceRank
            && previous->participant == candidate.participant) {
            // Two spellings of one name ("test - 4.CSV" beside "test - 4.csv"): the first, as the
            // program writes it, is read; the other may be an older copy and is not guessed at.
            int first = done - 1;
            while (first > 0 && candidates.at(first - 1).sourceRank == candidate.sourceRank
                && candidates.at(first - 1).participant == candidate.participant)
                --first;
            outcome.reason = QStringLiteral("Název se od „%1“ liší jen velikostí písmen; souhrn čte jen ten.")
                                 .arg(QFileInfo(candidates.at(first).path).fileName());
        } else {
            WorkspaceFile file;
            Status opened = file.open(candidate.path, root, readlimits::kResultFileBytes);
            if (!opened) {
                outcome.reason = opened.message();
            } else if (const auto it = readFiles.find(file.identity()); it != readFiles.end()) {
                outcome.reason
                    = QStringLiteral("Je to týž soubor jako „%1“ (odkaz); souhrn ho počítá jednou.").arg(it->second);
            } else {
                readFiles.emplace(file.identity(), candidate.fileName);
                const Expected<QByteArray> bytes = file.readAll(cancelled);
                if (!bytes) {
                    outcome.reason = QStringLiteral("Soubor nelze přečíst: %1").arg(bytes.message());
                } else {
                    Expected<ListenerData> listener
                        = parseResultFile(bytes.value(), candidate.source, candidate.participant, candidate.fileName);
                    if (!listener) {
                        outcome.reason = listener.message();
                    } else {
                        readSessionRecordOf(candidate, root, listener.value());
                        outcome.listener = std::move(listener.value());
                        const QByteArray hash = QCryptographicHash::hash(bytes.value(), QCryptographicHash::Sha256);
                        if (candidate.source.isEmpty()) {
                            rootFiles[candidate.participant] = { done, hash };
                        } else if (const auto root = rootFiles.find(candidate.participant);
                                   !candidate.source.startsWith(kStationPrefix, Qt::CaseInsensitive)
                                   && root != rootFiles.end()
                                   && root->second.second == hash && outcomes[size_t(root->second.first)].listener) {
                            // A backup that could copy a file but not delete it leaves it in the
                            // root too: the listener is counted once, in the backup.
                            Outcome &left = outcomes[size_t(root->second.first)];
                            left.listener.reset();
                            left.reason = QStringLiteral("Týž soubor je i v záloze „%1“ (záloha ho zkopírovala, "
                                                         "ale nesmazala); souhrn ho počítá jednou, v záloze.")
                                              .arg(candidate.source);
                        }
                    }
                }
            }
        }
        ++done;
        if ((cancelled && cancelled->load()) || (progress && !progress(done, total)))
            summary.cancelled = true;
    }
    for (int i = 0; i < done; ++i) {
        Outcome &outcome = outcomes[size_t(i)];
        if (outcome.listener) {
            readPlayLogOf(candidates.at(i).path, root, *outcome.listener);
            summary.listeners.push_back(std::move(*outcome.listener));
        }
        else
            summary.skipped.push_back({ candidates.at(i).fileName, outcome.reason });
    }
    return summary;
}

QString skippedFilesMessage(const QVector<SkippedFile> &skipped)
{
    if (skipped.isEmpty())
        return QString();
    QString message = QStringLiteral("Tyto soubory nelze číst jako soubory výsledků; souhrn je vynechává:");
    for (const SkippedFile &file : skipped)
        message += QStringLiteral("\r\n„%1“: %2").arg(file.fileName, file.reason);
    return message;
}

QString listenerLabel(const ListenerData &listener)
{
    if (listener.source.isEmpty())
        return QString::number(listener.participant);
    return QStringLiteral("%1 / %2").arg(listener.source, QString::number(listener.participant));
}
