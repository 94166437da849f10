#pragma once
// A chart image maker that draws nothing: it records what the use cases asked for and fails
// where a test tells it to.

#include "core/results/testresults.h"
#include "core/workspace/chartimages.h"

#include <QList>
#include <QStringList>

class FakeChartImages : public ChartImages
{
public:
    Status drawTestAverages(int test, const TestResults &results, const QString &path) override
    {
        tests << test;
        averages << results.averages;
        paths << path;
        if (test == failAtTest)
            return Status::failure(QStringLiteral("Obrázek testu %1 nelze uložit.").arg(test));
        return Status::success();
    }
    Status drawQuestionnaireCharts(const QuestionnaireTotals &totals, const QuestionnaireImagePaths &imagePaths) override
    {
        questionnaireTotals << totals;
        paths << imagePaths.sex << imagePaths.experience << imagePaths.ages;
        if (failQuestionnaire)
            return Status::failure(QStringLiteral("Obrázek dotazníků nelze uložit."));
        return Status::success();
    }

    int failAtTest = 0; // 1..6: that test's image fails
    bool failQuestionnaire = false;
    QList<int> tests; // the tests whose averages were drawn, in order
    QList<std::array<double, 5>> averages;
    QList<QuestionnaireTotals> questionnaireTotals;
    QStringList paths; // every image path asked for, in order
};
