#include "core/summary/study.h"

#include "core/results/testresults.h"
#include "core/workspace/numbers.h"
#include "core/workspace/workspace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int kLowestRating = 10;  // 1,0
constexpr int kHighestRating = 50; // 5,0
constexpr int kTableCells = 6;     // repetition number or title + five samples

const QString kBackupPrefix = QStringLiteral("zaloha_vysledku_");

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
};

// The lines of the file without their line ends (LF or CR LF). Empty lines at the very end (an
// editor's extra line end) are dropped.
std::vector<Span> splitLines(const QByteArray &bytes)
{
    std::vector<Span> lines;
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while (p < end) {
        const char *newline = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = newline ? newline : end;
        const char *contentEnd = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        lines.push_back({p, contentEnd});
        p = newline ? newline + 1 : end;
    }
    while (!lines.empty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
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
    explicit ResultFileParser(const QByteArray &bytes) : m_lines(splitLines(bytes)) {}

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
    int m_index = 0;
};

Status ResultFileParser::expectEmpty(const QString &expected)
{
    Status failure = Status::success();
    Span line;
    if (!next(line, expected, failure))
        return failure;
    if (!line.isEmpty())
        return fail(QStringLiteral("místo %1 je text „%2“.").arg(expected, line.text()));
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
        return fail(QStringLiteral("místo nadpisu „%1“ je text „%2“.").arg(title, line.text()));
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
                            .arg(expected, line.text())
                            .arg(n));
        for (int s = 1; s <= kStudySamples; ++s) {
            const std::optional<int> tenths = ratingTenths(cells[s]);
            if (!tenths || *tenths < kLowestRating || *tenths > kHighestRating)
                return fail(QStringLiteral("text „%1“ ve sloupci %2 není hodnocení od 1,0 do 5,0 s desetinnou čárkou.")
                                .arg(cells[s].text())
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
                        .arg(line.text(), hint));
    }
    if (!next(line, QStringLiteral("řádek „prumer“ testu %1").arg(test), failure))
        return failure;
    if (!splitTableLine(line, cells) || !cells[0].equals("prumer"))
        return fail(QStringLiteral("místo řádku „prumer“ testu %1 je text „%2“.").arg(test).arg(line.text()));
    for (int s = 1; s <= kStudySamples; ++s) {
        // The stored average must be the one its ratings give, rounded as completion rounds it;
        // a file whose averages and ratings disagree was changed by hand and is not trusted.
        const QString computed = averageText(sums[size_t(s - 1)], n);
        if (cells[s].text() != computed)
            return fail(QStringLiteral("průměr vzorku %1 v testu %2 („%3“) neodpovídá hodnocením (%4).")
                            .arg(s)
                            .arg(test)
                            .arg(cells[s].text(), computed));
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
        return fail(QStringLiteral("řádek dotazníku „%1“ nemá pohlaví, věk a zkušenost.").arg(line.text()));
    if (fields[0] != QLatin1String("muz") && fields[0] != QLatin1String("zena"))
        return fail(QStringLiteral("pohlaví „%1“ není „muz“ ani „zena“.").arg(fields[0]));
    if (fields[2] != QLatin1String("zk.: ano") && fields[2] != QLatin1String("zk.: ne"))
        return fail(QStringLiteral("zkušenost „%1“ není „zk.: ano“ ani „zk.: ne“.").arg(fields[2]));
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
        return fail(QStringLiteral("místo „por. vzorku,,,,,“ je text „%1“.").arg(line.text()));
    if (Status s = expectEmpty(QStringLiteral("prázdný řádek za „por. vzorku“")); !s)
        return s;
    if (!next(line, QStringLiteral("řádek pozic"), failure))
        return failure;
    if (!line.equals(",(1),(2),(3),(4),(5),"))
        return fail(QStringLiteral("místo řádku pozic „,(1),(2),(3),(4),(5),“ je text „%1“.").arg(line.text()));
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
        int seen = 0;
        for (int k = 1; ok && k <= kStudySamples; ++k) {
            const int sample = fields[k].size() == 1 ? fields[k].begin[0] - '0' : 0;
            ok = sample >= 1 && sample <= kStudySamples && !(seen & (1 << sample));
            seen |= ok ? 1 << sample : 0;
            listener.orders[size_t((r - 1) * kStudySamples + k - 1)] = quint8(sample);
        }
        if (!ok)
            return fail(QStringLiteral("místo %1 s pořadím vzorků 1 až 5 je text „%2“.").arg(expected, line.text()));
    }
    if (m_index < int(m_lines.size()))
        return Status::failure(lineFailure(m_index, QStringLiteral("za %1 řádky pořadí je navíc text „%2“.")
                                                        .arg(n)
                                                        .arg(m_lines[size_t(m_index)].text())));
    return Status::success();
}

Status ResultFileParser::parse(ListenerData &listener)
{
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
    int participant = 0;
    QString path;     // absolute
    QString fileName; // relative to the root
};

// "test - P.csv": P from 1 without leading zeros; the extension in any case, as masks match.
int resultFileNumber(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^test - ([1-9][0-9]{0,8})\\.csv$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void collectCandidates(const QString &folderPath, const QString &source, QVector<Candidate> &candidates)
{
    const QFileInfoList entries
        = QDir(folderPath).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const int participant = resultFileNumber(entry.fileName());
        if (participant > 0) {
            candidates.push_back({source, participant, entry.absoluteFilePath(),
                                  source.isEmpty() ? entry.fileName() : names::join(source, entry.fileName())});
        }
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

} // namespace

int ListenerData::position(int repetition, int sample) const
{
    for (int k = 1; k <= kStudySamples; ++k) {
        if (orders[size_t((repetition - 1) * kStudySamples + k - 1)] == sample)
            return k;
    }
    return 0;
}

Expected<ListenerData> parseResultFile(const QByteArray &bytes, const QString &source, int participant,
                                       const QString &fileName)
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

StudySummary readStudy(const QString &root, bool includeBackups, const ReadProgress &progress)
{
    QVector<Candidate> candidates;
    collectCandidates(root, QString(), candidates);
    if (includeBackups) {
        const QFileInfoList folders = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo &folder : folders) {
            if (folder.fileName().startsWith(kBackupPrefix, Qt::CaseInsensitive))
                collectCandidates(folder.absoluteFilePath(), folder.fileName(), candidates);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (a.source != b.source)
            return sourceLess(a.source, b.source);
        return a.participant < b.participant;
    });

    StudySummary summary;
    const int total = int(candidates.size());
    if (progress && !progress(0, total)) {
        summary.cancelled = true;
        return summary;
    }
    for (int i = 0; i < total; ++i) {
        const Candidate &candidate = candidates.at(i);
        const QFileInfo info(candidate.path);
        if (info.isDir()) {
            summary.skipped.push_back({candidate.fileName, QStringLiteral("Je to složka, ne soubor.")});
        } else {
            QFile file(candidate.path);
            if (!file.open(QIODevice::ReadOnly)) {
                summary.skipped.push_back(
                    {candidate.fileName, QStringLiteral("Soubor nelze otevřít: %1").arg(file.errorString())});
            } else {
                const QByteArray bytes = file.readAll();
                if (file.error() != QFileDevice::NoError) {
                    summary.skipped.push_back(
                        {candidate.fileName, QStringLiteral("Soubor nelze přečíst: %1").arg(file.errorString())});
                } else {
                    Expected<ListenerData> listener
                        = parseResultFile(bytes, candidate.source, candidate.participant, candidate.fileName);
                    if (listener)
                        summary.listeners.push_back(std::move(listener.value()));
                    else
                        summary.skipped.push_back({candidate.fileName, listener.message()});
                }
            }
        }
        if (progress && !progress(i + 1, total)) {
            summary.cancelled = true;
            break;
        }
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
