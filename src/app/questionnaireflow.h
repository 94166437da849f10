#pragma once
// The questionnaire evaluation ("Vyhodnocení dotaz."): the summary and the chart images written,
// the charts window shown.

class Workspace;
class MessageService;
class ResultsViewer;
class QuestionnaireCharts;

class QuestionnaireFlow
{
public:
    // The evaluation is given the window charts whole; of them it draws only the questionnaire
    // charts, never the results viewer's test averages.
    QuestionnaireFlow(const Workspace &workspace, MessageService &messages, ResultsViewer &resultsViewer,
        QuestionnaireCharts &charts);

    // The core's evaluation with the charts window drawing the images, then the window shown.
    // Returns false when it stopped; its problem has been shown then.
    bool evaluate();
    // The evaluation before the files are moved away (the backup): the summary and the chart
    // images brought up to date, then the charts window hidden and emptied, since what it shows
    // no longer lies in the workspace. False when it stopped; its problem has been shown then.
    bool evaluateBeforeMoving();

private:
    const Workspace &m_workspace;
    MessageService &m_messages;
    ResultsViewer &m_resultsViewer;
    QuestionnaireCharts &m_charts;
};
