#include "core/questionnaire/evaluation.h"

#include "core/questionnaire/statistics.h"
#include "core/workspace/chartimages.h"
#include "core/workspace/workspace.h"

Expected<QuestionnaireTotals> evaluateQuestionnaires(const Workspace &workspace, ChartImages &images)
{
    // Its summary and images are written into the questionnaire folder: never through a link.
    if (Status usable
        = workspace.writableFolder(QLatin1String(names::questionnaireFolder()), Workspace::FolderUse::Check);
        !usable)
        return usable;
    const QuestionnaireStatistics statistics = readQuestionnaireStatistics(workspace);
    if (const Status counted = statistics.status(); !counted)
        return counted;
    // The summary first, the images after it: a window showing the charts changes only when
    // both are on disk.
    if (const Status written = writeQuestionnaireSummary(workspace, statistics.totals); !written)
        return written;
    const QuestionnaireImagePaths paths{workspace.path(sexChartImage()), workspace.path(experienceChartImage()),
                                        workspace.path(ageChartImage())};
    if (const Status drawn = images.drawQuestionnaireCharts(statistics.totals, paths); !drawn)
        return drawn;
    return statistics.totals;
}
