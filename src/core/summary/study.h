#pragma once
// The study: every participant result file "test - P.csv" of the workspace root (and, on request,
// of every backup folder "zaloha_vysledku_…", and of every folder of results brought from another
// booth "stanice_…" with its own backup folders inside) read back into the listeners' ratings, with the
// files that could not be read listed with a Czech reason. Reading uses no shared state and no
// widgets, so it may run on a worker thread; the progress callback is called on that thread.

#include "core/workspace/result.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

constexpr int kStudyTests = 6;
constexpr int kStudySamples = 5;

// One listener's result file, read back and checked.
struct ListenerData
{
    QString source; // "" for the workspace root, else the backup or station folder's name
                    // ("zaloha_vysledku_…", "stanice_…", "stanice_…/zaloha_vysledku_…")
    qint64 participant = 0; // P of "test - P.csv" (at most names::kMaxParticipantDigits digits)
    QString fileName; // the file, relative to the workspace root (for messages)
    QString sex; // "muz" or "zena", as the file holds it
    QString age; // the age text as typed, without the " let" the file adds
    QString experience; // "ano" or "ne"
    int repetitions = 0; // N >= 1
    // From the session record beside the result file ("test - P.json"), where there is one:
    // the sound route and the study fingerprint (64 hex digits). Empty without a record.
    QString route;
    QString fingerprint;

    // Ratings in tenths (10..50): index ((test - 1) * N + repetition - 1) * 5 + sample - 1.
    std::vector<quint8> ratings;
    // Sample number (1..5) presented at each position: index (repetition - 1) * 5 + position - 1.
    // The same orders serve all six tests.
    std::vector<quint8> orders;
    // Sum of the N ratings of each sample in tenths, [test - 1][sample - 1].
    std::array<std::array<qint64, kStudySamples>, kStudyTests> sums{};
    // From the play log beside the result file ("test - P_prehravani.txt"), per rating (the
    // index of `ratings`): how often the sample was played in that presentation and for how many
    // milliseconds it was heard; -1 where the log holds no line for the presentation. Empty
    // without a log.
    std::vector<qint32> plays;
    std::vector<qint64> heardMs;
    // The share (0..1) of the ratings with a line in the log whose sample was not heard at all;
    // nullopt without any.
    std::optional<double> unheardShare() const;

    // test 1..6, repetition 1..N, sample 1..5.
    int rating(int test, int repetition, int sample) const
    {
        return ratings[size_t(((test - 1) * repetitions + repetition - 1) * kStudySamples + sample - 1)];
    }
    // The position 1..5 at which `sample` was presented in `repetition`.
    int position(int repetition, int sample) const;
    // The listener's average of `sample` in `test`, exact up to the double's rounding: sum / (10 N).
    double average(int test, int sample) const { return double(sums[test - 1][sample - 1]) / (10.0 * repetitions); }
};

// A candidate file that is not analysed, and why (a Czech sentence).
struct SkippedFile
{
    QString fileName; // relative to the workspace root
    QString reason;
};

struct StudySummary
{
    // Sorted by source (the root first, then the backup folders from the oldest, by the date and
    // time in their names; names without one after those, by name), then by P numerically.
    QVector<ListenerData> listeners;
    QVector<SkippedFile> skipped; // in the same order
    bool cancelled = false;       // the progress callback asked to stop; the lists are partial
};

// Called after each file with the files done so far and the total; return false to stop.
using ReadProgress = std::function<bool(int done, int total)>;

// Reads the study below `root`. Only names of the form "test - P.csv" (P a whole number from 1
// without leading zeros, ".csv" in any case) are candidates; an unfinished session's per-test
// files ("test - Pa.csv") and every other name are passed over silently. Every candidate that is
// not read as a listener is listed in `skipped` with its reason:
// - anything but a regular file inside the workspace (a folder, a pipe, a device, a dangling
//   link, a link out of the workspace), a file above readlimits::kResultFileBytes, a line above
//   the line limit, a file that is not a complete, consistent result file;
// - P with more digits than the participant-number rule allows (names::kMaxParticipantDigits);
// - the same file reached a second time (by device and inode: a link, a backup-named link to
//   the root or to another backup, whose folder is then listed once instead of its files);
// - a second spelling of a name in one folder ("test - 4.CSV" beside "test - 4.csv");
// - a file of the root that a backup holds too, byte for byte (a backup that could copy it but
//   not delete it): it is counted once, from the backup;
// - a backup folder whose name is not valid UTF-8.
// `cancelled`, when set, stops the read between files and within a large one (as a false from
// `progress` does).
StudySummary readStudy(const QString &root, bool includeBackups, const ReadProgress &progress = {},
    const std::atomic<bool> *cancelled = nullptr);

// Parses the bytes of one result file. `source`, `participant` and `fileName` are copied into the
// result. Fails with a Czech reason naming the line (1-based) where the file departs from the
// layout: a missing or extra line, a rating that is not 1,0..5,0 with a decimal comma, a stored
// average ("prumer") that differs from the one its ratings give, a questionnaire line or an order
// line that is not as the program writes it, a line longer than the result file's line limit or
// more lines than a result file has. A line is quoted in the reason by at most
// readlimits::kQuotedLineChars characters.
Expected<ListenerData> parseResultFile(
    const QByteArray &bytes, const QString &source, qint64 participant, const QString &fileName);

// The one message that names every skipped file with its reason; "" when none was skipped.
QString skippedFilesMessage(const QVector<SkippedFile> &skipped);

// "P" for a listener of the root, "<backup or station folder> / P" for one of another folder.
QString listenerLabel(const ListenerData &listener);
