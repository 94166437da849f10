#pragma once
// The study's settings that the operator gives in "Souhrn studie": the role of each sample of
// each test (hidden reference, anchor or none), the screening threshold, and the listeners
// excluded or readmitted by hand with the operator's reason. They describe the study, not a
// listener, so they live in the folder "studie" of the workspace (never as a CSV in the root,
// which would change the next participant's number); the backup leaves them in place and sample
// preparation does not touch them. Each file is written whole through the checked writer:
// - studie/role_vzorku.csv: test,vzorek,role,otisk_nahravky; one row per test and sample, role
//   "skryta_reference", "kotva" or empty; otisk_nahravky identifies the recording that took the
//   sample's slot when the roles were last confirmed (see recordingFingerprint);
// - studie/prah_screeningu.txt: the threshold as one line "1,4";
// - studie/rozhodnuti_posluchacu.csv: zdroj,ucastnik,rozhodnuti,duvod with rozhodnuti
//   "vyloucit" or "ponechat" (fields quoted where they hold a comma or a quote).

#include "core/summary/study.h"
#include "core/workspace/result.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

enum class SampleRole { None, HiddenReference, Anchor };

// "skrytá reference", "kotva" or "" as the window shows a role.
QString sampleRoleText(SampleRole role);

// The screening threshold in tenths: 1,0 … 5,0 in steps of 0,1, by default 1,4.
constexpr int kDefaultThresholdTenths = 14;
constexpr int kLowestThresholdTenths = 10;
constexpr int kHighestThresholdTenths = 50;

struct HandDecision
{
    QString source; // as ListenerData::source
    qint64 participant = 0;
    bool exclude = false; // true: excluded by hand; false: readmitted by hand
    QString reason; // the operator's words, one line
};

struct StudySettings
{
    std::array<std::array<SampleRole, kStudySamples>, kStudyTests> roles{};
    // The fingerprint of each sample's recording when the roles were last confirmed; "" unknown.
    std::array<std::array<QString, kStudySamples>, kStudyTests> recordings{};
    int thresholdTenths = kDefaultThresholdTenths;
    QVector<HandDecision> decisions;

    SampleRole role(int test, int sample) const { return roles[size_t(test - 1)][size_t(sample - 1)]; }
    bool hasRoles(int test) const;
    // The hand decision for a listener, or null.
    const HandDecision *decisionFor(const QString &source, qint64 participant) const;
    // Sets or (with an empty optional) removes the hand decision of a listener.
    void setDecision(const QString &source, qint64 participant, std::optional<bool> exclude, const QString &reason);
};

// The settings as read, with one Czech sentence per file that could not be read; what could not
// be read keeps its default (no roles, 1,4, no hand decisions). Missing files are no problem.
struct StudySettingsRead
{
    StudySettings settings;
    QStringList problems;
};

inline QString studySettingsFolder() { return QStringLiteral("studie"); }

StudySettingsRead readStudySettings(const QString &root);

// Each writes its file whole (creating the folder studie when missing). A failure names the
// file and the system's reason; the earlier file stays as it was.
Status writeSampleRoles(const QString &root, const StudySettings &settings);
Status writeThreshold(const QString &root, const StudySettings &settings);
Status writeHandDecisions(const QString &root, const StudySettings &settings);

// The parsers of the three files' lines (without their line ends): each fills its part of
// `settings` and returns "" or, leaving `settings` as it was, the Czech reason naming the line.
QString parseSampleRoles(const QStringList &lines, StudySettings &settings);
QString parseThreshold(const QStringList &lines, StudySettings &settings);
QString parseHandDecisions(const QStringList &lines, StudySettings &settings);

// The lines each file holds (for the tests and the writers).
QStringList sampleRoleLines(const StudySettings &settings);
QStringList handDecisionLines(const StudySettings &settings);

// Identifies the recording that holds the slot of `sample` of `test` (vzorkyT/vzorek_S.wav): a
// hash of its size and its first 64 KB, so that a new preparation that puts another recording
// into the slot is noticed without reading every recording whole. "" when there is no such file.
QString recordingFingerprint(const QString &root, int test, int sample);

// The tests that have roles and whose recordings have changed since their roles were confirmed
// (the stored fingerprints differ from the current `fingerprints`, [test - 1][sample - 1]).
QVector<int> testsWithChangedRecordings(
    const StudySettings &settings, const std::array<std::array<QString, kStudySamples>, kStudyTests> &fingerprints);

// The current fingerprints of all thirty samples.
std::array<std::array<QString, kStudySamples>, kStudyTests> recordingFingerprints(const QString &root);

// The note for the tests of testsWithChangedRecordings; "" for none.
QString changedRecordingsMessage(const QVector<int> &tests);
