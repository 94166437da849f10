#pragma once
// Post-screening of listeners by the hidden references and anchors of the study settings, over
// the listeners' per-repetition ratings. One presentation is one rating of a sample with a role
// in one repetition of one test (with one hidden reference per test: one test and repetition).
// - A presentation of a hidden reference fails when rated worse (higher) than the threshold.
// - A presentation of an anchor fails when rated as well as the threshold or better (<=).
// - A listener is excluded when more than 15 % of their hidden-reference presentations fail, or
//   more than 15 % of their anchor presentations; exactly 15 % keeps the listener.
// - In a test where more than 25 % of all listeners have a failing anchor mean (the mean of
//   their N ratings of an anchor <= threshold), that test's anchor presentations count for no one.
// - A hand decision (exclude or readmit, with the operator's reason) overrides the rules.
// Shares are compared in whole numbers (failing * 100 > 15 * total), never in doubles.

#include "core/summary/sampleroles.h"
#include "core/summary/study.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <vector>

constexpr int kExclusionPercent = 15;
constexpr int kAnchorExceptionPercent = 25;

struct PresentationTally
{
    int failing = 0;
    int total = 0;
    // Over the limit: more than kExclusionPercent of the presentations fail.
    bool overLimit() const { return qint64(failing) * 100 > qint64(kExclusionPercent) * total; }
    // The share in whole per cent, rounded half up; 0 without presentations.
    int percent() const { return total > 0 ? int((qint64(failing) * 200 + total) / (2 * qint64(total))) : 0; }
};

enum class ScreeningRule {
    NotJudged,       // no sample has a role (or no presentation counts): included
    Passed,          // within both limits: included
    HiddenReference, // excluded by the hidden references (perhaps the anchors too)
    Anchor,          // excluded by the anchors alone
    HandExcluded,
    HandReadmitted,
};

struct ListenerScreening
{
    int listener = 0; // index into StudySummary::listeners
    PresentationTally reference, anchor;
    bool ruleExcludes = false; // what the rules alone decide
    ScreeningRule rule = ScreeningRule::NotJudged;
    QString handReason; // the operator's reason of a hand decision
    bool included = true;
    QString reason; // the decision in words, for the window and the export
};

struct ScreeningResult
{
    QVector<ListenerScreening> listeners; // in summary order
    // Per test: listeners with a failing anchor mean, and whether the test's anchors are set aside.
    std::array<int, kStudyTests> failingAnchorMeans{};
    std::array<bool, kStudyTests> anchorsSetAside{};
    int includedCount = 0;
    int excludedCount() const { return int(listeners.size()) - includedCount; }
    // One entry per listener of the summary: true for those included.
    std::vector<bool> included() const;
    // The sentences about the tests whose anchors are set aside, in test order.
    QStringList notes;
};

ScreeningResult screenListeners(const StudySummary &summary, const StudySettings &settings);

// "zahrnut(a)" or "vyloučen(a)".
QString decisionText(bool included);
// The rule's word for the export: "bez_roli", "splnuje", "skryta_reference", "kotva", "rucne_vyloucen",
// "rucne_ponechan".
QString ruleWord(ScreeningRule rule);
// The summary without the excluded listeners (the lists of `summary` with `included` false left out).
StudySummary includedOnly(const StudySummary &summary, const std::vector<bool> &included);
