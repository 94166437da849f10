#include "core/summary/screening.h"

#include "core/workspace/numbers.h"

namespace {

// "v" or "ve" before a number as it is read out in Czech: "ve" before the words that begin with
// two consonants (dvou, třech, čtyřech, dvanácti … čtrnácti, dvaceti … čtyřiceti, stu, dvou
// stech …), "v" before the others (v jedné, v pěti, v tisíci).
QString inBefore(int number)
{
    if (number >= 2000)
        return inBefore(number / 1000); // "ve dvou tisících", "v pěti tisících"
    if (number >= 1000)
        return QStringLiteral("v"); // "v tisíci …"
    const bool ve = (number >= 2 && number <= 4) || (number >= 12 && number <= 14) || (number >= 20 && number <= 49)
        || (number >= 100 && number <= 499);
    return ve ? QStringLiteral("ve") : QStringLiteral("v");
}

QString tallyWords(const PresentationTally &tally)
{
    return QStringLiteral("%1 %2 z %3 prezentací (%4 %)")
        .arg(inBefore(tally.failing))
        .arg(tally.failing)
        .arg(tally.total)
        .arg(tally.percent());
}

QString referenceWords(const PresentationTally &tally, const QString &threshold)
{
    return QStringLiteral("skrytou referenci hodnotil(a) hůře než %1 %2").arg(threshold, tallyWords(tally));
}

QString anchorWords(const PresentationTally &tally, const QString &threshold)
{
    return QStringLiteral("kotvu hodnotil(a) jako %1 nebo lépe %2").arg(threshold, tallyWords(tally));
}

// What the rules say, in words.
QString ruleReason(const ListenerScreening &s, const QString &threshold)
{
    QStringList failing;
    if (s.reference.overLimit())
        failing << referenceWords(s.reference, threshold);
    if (s.anchor.overLimit())
        failing << anchorWords(s.anchor, threshold);
    if (!failing.isEmpty())
        return failing.join(QStringLiteral("; "));
    if (s.reference.total == 0 && s.anchor.total == 0)
        return QStringLiteral("bez skryté reference a kotvy se neposuzuje");
    QStringList within;
    if (s.reference.total > 0)
        within << referenceWords(s.reference, threshold);
    if (s.anchor.total > 0)
        within << anchorWords(s.anchor, threshold);
    return QStringLiteral("v mezích: %1").arg(within.join(QStringLiteral("; ")));
}

} // namespace

std::vector<bool> ScreeningResult::included() const
{
    std::vector<bool> result(size_t(listeners.size()));
    for (const ListenerScreening &s : listeners)
        result[size_t(s.listener)] = s.included;
    return result;
}

ScreeningResult screenListeners(const StudySummary &summary, const StudySettings &settings)
{
    ScreeningResult result;
    const int threshold = settings.thresholdTenths;
    const QString thresholdText = ratingText(threshold);
    const int count = int(summary.listeners.size());

    // The anchor exception, over all listeners read.
    for (int test = 1; test <= kStudyTests; ++test) {
        int failing = 0;
        bool anchors = false;
        for (const ListenerData &listener : summary.listeners) {
            bool fails = false;
            for (int sample = 1; sample <= kStudySamples; ++sample) {
                if (settings.role(test, sample) != SampleRole::Anchor)
                    continue;
                anchors = true;
                fails = fails
                    || listener.sums[size_t(test - 1)][size_t(sample - 1)] <= qint64(threshold) * listener.repetitions;
            }
            failing += fails ? 1 : 0;
        }
        result.failingAnchorMeans[size_t(test - 1)] = failing;
        const bool setAside = anchors && qint64(failing) * 100 > qint64(kAnchorExceptionPercent) * count;
        result.anchorsSetAside[size_t(test - 1)] = setAside;
        if (setAside) {
            result.notes << QStringLiteral("Test %1: průměr kotvy %2 nebo lepší má %3 z %4 posluchačů (%5 %), "
                                           "víc než %6 %; kotvy testu %1 se proto při posuzování posluchačů nepoužívají.")
                                .arg(test)
                                .arg(thresholdText)
                                .arg(failing)
                                .arg(count)
                                .arg(PresentationTally{failing, count}.percent())
                                .arg(kAnchorExceptionPercent);
        }
    }

    result.listeners.reserve(count);
    for (int i = 0; i < count; ++i) {
        const ListenerData &listener = summary.listeners.at(i);
        ListenerScreening s;
        s.listener = i;
        for (int test = 1; test <= kStudyTests; ++test) {
            for (int sample = 1; sample <= kStudySamples; ++sample) {
                const SampleRole role = settings.role(test, sample);
                if (role == SampleRole::None || (role == SampleRole::Anchor && result.anchorsSetAside[size_t(test - 1)]))
                    continue;
                PresentationTally &tally = role == SampleRole::HiddenReference ? s.reference : s.anchor;
                for (int r = 1; r <= listener.repetitions; ++r) {
                    const int rating = listener.rating(test, r, sample);
                    ++tally.total;
                    if (role == SampleRole::HiddenReference ? rating > threshold : rating <= threshold)
                        ++tally.failing;
                }
            }
        }
        s.ruleExcludes = s.reference.overLimit() || s.anchor.overLimit();
        s.rule = s.reference.overLimit() ? ScreeningRule::HiddenReference
            : s.anchor.overLimit()       ? ScreeningRule::Anchor
            : s.reference.total + s.anchor.total > 0 ? ScreeningRule::Passed
                                                     : ScreeningRule::NotJudged;
        s.included = !s.ruleExcludes;
        const QString rules = ruleReason(s, thresholdText);
        s.reason = rules;
        if (const HandDecision *hand = settings.decisionFor(listener.source, listener.participant)) {
            s.rule = hand->exclude ? ScreeningRule::HandExcluded : ScreeningRule::HandReadmitted;
            s.included = !hand->exclude;
            s.handReason = hand->reason;
            s.reason = QStringLiteral("%1 ručně%2 (podle pravidel: %3)")
                           .arg(hand->exclude ? QStringLiteral("vyloučen(a)") : QStringLiteral("ponechán(a)"),
                               hand->reason.isEmpty() ? QString() : QStringLiteral(": ") + hand->reason, rules);
        }
        result.includedCount += s.included ? 1 : 0;
        result.listeners.push_back(s);
    }
    return result;
}

QString decisionText(bool included)
{
    return included ? QStringLiteral("zahrnut(a)") : QStringLiteral("vyloučen(a)");
}

QString ruleWord(ScreeningRule rule)
{
    switch (rule) {
    case ScreeningRule::NotJudged:
        return QStringLiteral("bez_roli");
    case ScreeningRule::Passed:
        return QStringLiteral("splnuje");
    case ScreeningRule::HiddenReference:
        return QStringLiteral("skryta_reference");
    case ScreeningRule::Anchor:
        return QStringLiteral("kotva");
    case ScreeningRule::HandExcluded:
        return QStringLiteral("rucne_vyloucen");
    case ScreeningRule::HandReadmitted:
        return QStringLiteral("rucne_ponechan");
    }
    return QString();
}

StudySummary includedOnly(const StudySummary &summary, const std::vector<bool> &included)
{
    StudySummary result;
    result.skipped = summary.skipped;
    result.cancelled = summary.cancelled;
    result.listeners.reserve(summary.listeners.size());
    for (int i = 0; i < summary.listeners.size(); ++i) {
        if (size_t(i) >= included.size() || included[size_t(i)])
            result.listeners.push_back(summary.listeners.at(i));
    }
    return result;
}
