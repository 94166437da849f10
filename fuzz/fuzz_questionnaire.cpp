// The questionnaire records "dotazniky/dotaznik - P.txt" as the questionnaire evaluation reads
// them, and the summary "dotazniky.csv" made from them. The input holds up to four records,
// separated by the byte 0x1e.

#include "core/questionnaire/statistics.h"
#include "core/workspace/numbers.h"
#include "core/workspace/questionnairefiles.h"
#include "core/workspace/workspace.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> records = inputBytes(data, size).split('\x1e').mid(0, 4);
    QDir folder(QDir(scratchFolder()).filePath(QStringLiteral("dotazniky")));
    folder.removeRecursively();
    FUZZ_CHECK(folder.mkpath(QStringLiteral(".")));
    for (int i = 0; i < records.size(); ++i)
        scratchFile(QStringLiteral("dotazniky/dotaznik - %1.txt").arg(i + 1), records.at(i));

    const QuestionnaireStatistics statistics = readQuestionnaireStatistics(Workspace(scratchFolder()));
    if (statistics.outcome != QuestionnaireStatistics::Outcome::Counted)
        return 0;
    const QuestionnaireTotals &totals = statistics.totals;
    const qint64 read = statistics.recordsRead;
    FUZZ_CHECK(read + statistics.emptyRecords == records.size());
    FUZZ_CHECK(totals.men >= 0 && totals.men <= read && totals.women >= 0 && totals.women <= read);
    FUZZ_CHECK(totals.experienced >= 0 && totals.experienced <= read);
    FUZZ_CHECK(totals.inexperienced >= 0 && totals.inexperienced <= read);
    qint64 aged = 0;
    for (qint64 count : totals.ageCounts)
        aged += count;
    FUZZ_CHECK(aged <= read);

    // The summary's last line holds the four counts.
    const QStringList lines = questionnaireSummaryLines(totals);
    const QStringList counts = lines.last().split(QLatin1Char(','));
    FUZZ_CHECK(counts.size() == 5);
    FUZZ_CHECK(parseWholeNumber(counts.at(0)) == totals.men && parseWholeNumber(counts.at(1)) == totals.women);
    FUZZ_CHECK(parseWholeNumber(counts.at(3)) == totals.experienced);
    FUZZ_CHECK(parseWholeNumber(counts.at(4)) == totals.inexperienced);
    return 0;
}
