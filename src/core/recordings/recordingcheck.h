#pragma once
// The check of the recordings before a study: every WAV file of the six test sets measured
// (loudness, true peak, format, duration, leading silence), compared with its test's reference
// and marked where it would disturb a listening test, each mark with its reason in words.
//
// A mark is given exactly when the figure as the window shows it (rounded: 0,1 LU and 0,1 dB,
// 0,01 s, whole milliseconds) is beyond its limit, so that a shown "1,0 LU" is never marked
// against a tolerance of 1,0 LU and a shown "1,1 LU" always is.

#include "core/recordings/recordingfigures.h"

#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>
#include <optional>

constexpr int kCheckedTests = 6;
constexpr int kUnassignedSlot = -1; // a WAV file of a set folder that is not one of its six slots

struct CheckLimits
{
    double loudnessToleranceLu = 1.0;  // |difference from the reference| above this is marked
    double maxTruePeakDbtp = -1.0;     // a true peak above this "hrozí zkreslení"
    double maxDurationDifference = 0.5; // seconds
    double maxLeadingSilence = 0.050;   // seconds
};

enum class MarkKind { Unreadable, Unassigned, NoReference, Loudness, TruePeak, SampleRate, Channels, Duration, LeadingSilence };

struct RecordingMark
{
    MarkKind kind;
    QString reason; // Czech, for the table and the report
};

struct CheckedRecording
{
    int test = 0;               // 1..6
    int slot = kUnassignedSlot; // 0 reference, 1..5 vzorek_s, kUnassignedSlot for any other WAV file
    QString fileName;           // name inside its set folder
    QString relativePath;       // vzorkyN/<fileName>
    std::optional<RecordingFigures> figures; // none when the file cannot be read
    QString readError;          // the meter's message when it cannot
    // Differences from the test's reference (none for the reference itself, an unreadable file or
    // a test without a readable reference): loudness in LU, duration in seconds.
    std::optional<double> loudnessDifference;
    std::optional<double> durationDifference;
    QVector<RecordingMark> marks;
};

struct RecordingCheck
{
    QVector<CheckedRecording> recordings; // sorted by test, then slot (unassigned last, by name)
    CheckLimits limits;
    int threads = 0;                      // measuring threads used
    bool cancelled = false;

    // The reference of `test`, or null when its folder has none.
    const CheckedRecording *reference(int test) const;
    int markedCount() const;
};

// The WAV files to check: for each test set folder that exists, its six slot files that exist
// and every other *.wav file in it (case-insensitive), sorted as in RecordingCheck.
QVector<CheckedRecording> listRecordings(const QString &root);

// The number of measuring threads for `files` files: the processors this process may use, at most
// one per file.
int measuringThreads(int files);

// Measures every listed recording with `meter` on measuringThreads() threads at once and marks
// them. `progress(done, total)` is called once before the first file (done 0) and after each
// file (from any of the threads, never two at once); it and `cancelled` may stop the check early (then `cancelled` is set in the result and
// its figures are incomplete).
RecordingCheck checkRecordings(const QString &root, const RecordingMeter &meter, const CheckLimits &limits,
                               const std::function<void(int done, int total)> &progress = {},
                               const std::atomic<bool> *cancelled = nullptr);

// Fills in the differences and the marks of every recording from their figures (checkRecordings
// calls it; tests and a changed tolerance call it again).
void markRecordings(RecordingCheck &check);

// The slot's name as shown: "reference", "vzorek_3", "nepřiřazená".
QString slotText(int slot);

// The table of the check as the window shows it: the title row, then one row per recording.
QStringList checkColumnTitles();
QVector<QStringList> checkTableRows(const RecordingCheck &check);
// The table as text to paste (tab-separated, decimal comma, one line per row, titles first).
QString checkTableText(const RecordingCheck &check);
// Lines of kontrola_nahravek.csv: fields separated by ';', decimal comma, a field quoted where
// it holds ';' or a quote.
QStringList checkReportLines(const RecordingCheck &check);

// "kontrola_nahravek": the report's folder (never a *.csv in the root) and its file inside it.
QString checkReportFolder();
QString checkReportFile(); // kontrola_nahravek/kontrola_nahravek.csv
// Writes the report below `root` through the checked writer, creating its folder. Fails with a
// Czech message naming the file and the reason.
Status saveCheckReport(const QString &root, const RecordingCheck &check);

// Figures as shown: "-23,0", "+1,4", "10,00"; "−∞" for silence.
QString decibelText(double value);
QString signedDecibelText(double value);
