// The study settings of studie/ (sample roles, the screening threshold, hand decisions) as the
// study summary reads them: the first byte picks the file, the rest are its bytes. What is read
// stays in range, and what the program would write of it reads back the same.

#include "core/summary/sampleroles.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const files[] = {"role_vzorku.csv", "prah_screeningu.txt", "rozhodnuti_posluchacu.csv"};
    const int kind = data[0] % 3;
    QDir(scratchFolder()).mkpath(QStringLiteral("studie"));
    for (const char *name : files)
        QFile::remove(QDir(scratchFolder()).filePath(QStringLiteral("studie/") + QLatin1String(name)));
    scratchFile(QStringLiteral("studie/") + QLatin1String(files[kind]), inputBytes(data + 1, size - 1));

    const StudySettingsRead read = readStudySettings(scratchFolder());
    const StudySettings &s = read.settings;
    FUZZ_CHECK(read.problems.size() <= 1);
    FUZZ_CHECK(s.thresholdTenths >= kLowestThresholdTenths && s.thresholdTenths <= kHighestThresholdTenths);
    for (const auto &test : s.roles)
        for (SampleRole role : test)
            FUZZ_CHECK(role == SampleRole::None || role == SampleRole::HiddenReference || role == SampleRole::Anchor);
    for (const HandDecision &d : s.decisions)
        FUZZ_CHECK(d.participant >= 1);
    if (!read.problems.isEmpty())
        return 0;

    // Written again and parsed, the settings are the same.
    StudySettings again;
    FUZZ_CHECK(parseSampleRoles(sampleRoleLines(s), again).isEmpty());
    FUZZ_CHECK(parseHandDecisions(handDecisionLines(s), again).isEmpty());
    FUZZ_CHECK(again.roles == s.roles && again.recordings == s.recordings);
    FUZZ_CHECK(again.decisions.size() == s.decisions.size());
    for (int i = 0; i < s.decisions.size(); ++i) {
        const HandDecision &a = s.decisions.at(i);
        const HandDecision &b = again.decisions.at(i);
        FUZZ_CHECK(a.source == b.source && a.participant == b.participant && a.exclude == b.exclude && a.reason == b.reason);
    }
    return 0;
}
