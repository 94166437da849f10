#pragma once
// The chart images the use cases write: one test's average ratings, and the three questionnaire
// charts. The windows' charts implement it, so an image shows exactly the chart a window shows;
// tests give a fake that records what it was asked to draw.

#include "core/workspace/questionnairefiles.h"
#include "core/workspace/result.h"

#include <QString>
#include <array>

struct TestResults;

// Absolute paths of the three questionnaire chart images.
struct QuestionnaireImagePaths
{
    QString sex;
    QString experience;
    QString ages;
};

class ChartImages
{
public:
    virtual ~ChartImages() = default;
    // Draws the chart of test `test`'s (1..6) averages and writes it as a PNG image to `path`.
    // A failure names the file; an older image of that name stays intact.
    virtual Status drawTestAverages(int test, const TestResults &results, const QString &path) = 0;
    // Draws the sex and experience pies and the age distribution of `totals` and writes the
    // three images. On a failure (naming the file) the charts keep what they showed before.
    virtual Status drawQuestionnaireCharts(const QuestionnaireTotals &totals, const QuestionnaireImagePaths &paths) = 0;
};
