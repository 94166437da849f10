#pragma once
// "Vyrovnat hlasitost": each sample of a test set made as loud as its reference (integrated
// loudness, within ±0,1 LU) by one constant gain, written in the recording's own format.
//
// The plan refuses, per file and with the reason, a gain that would take the true peak above the
// limit of the check (-1,0 dBTP, compared as shown); the operator then decides per test whether the
// other samples are matched and the refused one left as it is, or the test not touched at all.
//
// Applying it first copies every recording that will change, whole, into
// puvodni_nahravky_<DD.MM.YYYY HH-MM>/vzorkyN/ (each copy synced; any failure there stops before a
// recording changes), then replaces each recording atomically through the checked writer (a
// temporary file synced and renamed over it, the folder synced). Killed at any moment, every
// recording is either the original or the matched version, never a part of either.

#include "core/recordings/recordingcheck.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

// A difference smaller than this is left alone: the sample already matches within ±0,1 LU.
constexpr double kMatchedWithinLu = 0.05;

struct PlannedGain
{
    int test = 0;
    QString relativePath;   // vzorkyN/vzorek_s.wav
    QString fileName;
    double gainDb = 0;
    double truePeakAfter = 0; // dBTP the recording's true peak becomes
    QString refusal;          // why it is refused; empty when the gain is fine
};

struct MatchPlan
{
    QVector<PlannedGain> gains;   // every sample that needs a gain, refused ones included
    QStringList notes;            // tests that cannot be matched at all, with the reason
    // The tests in which some gain is refused.
    QVector<int> testsWithRefusals() const;
    // The refusals of `test`, one line per file.
    QStringList refusalsOf(int test) const;
    // Leaves out every gain of `test` (the operator keeps the test as it is).
    void dropTest(int test);
    // The gains to write: all that are not refused.
    QVector<PlannedGain> accepted() const;
};

// The plan for test `test` (1..6) or, with 0, for all six, from a finished check.
MatchPlan planMatching(const RecordingCheck &check, int test);

// "puvodni_nahravky_DD.MM.YYYY HH-MM" at `localTime`; the folder of the originals.
QString originalsFolderBase(const QDateTime &localTime);

struct MatchOutcome
{
    QString originalsFolder; // relative to the root; empty when it could not be made
    QStringList matched;     // relative paths of the recordings replaced by their matched version
    QStringList failures;    // one Czech line per recording left as it was, with the reason
    Status status = Status::success(); // failure: stopped (a full disk), the text says what is where
};

// Applies the accepted gains below `root` with `meter`, the originals into the free folder of the
// name `originalsBase` (a number is added when it exists: " (2)").
MatchOutcome applyMatching(const QString &root, const QVector<PlannedGain> &gains, const RecordingMeter &meter,
                           const QString &originalsBase);
