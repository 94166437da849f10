#pragma once
// The results viewer: for one test at a time, the bar chart of the five average ratings and the
// table of all ratings of that test. Six chart/table pairs lie on the same places; the up-down
// control chooses which pair is visible.

#include "core/workspace/result.h"

#include <QWidget>
#include <array>

class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineEdit;
class StringGrid;
class UpDown;
struct TestResults;

class ResultsViewer : public QWidget
{
    Q_OBJECT
public:
    ResultsViewer();

    // Session start: every table back to 50 empty rows and one column, every chart without
    // points. The heading, the indicator and the chart titles stay as they are.
    void clearResults();

    // Fills table and chart of `test` (1..6) from its results: the table as computed, the chart's
    // points replaced by the five averages (x = 1..5, pure green), the chart title shown.
    void showTestResults(int test, const TestResults &results);
    // Saves the chart of `test` as a PNG image of exactly the chart's size (256 × 432).
    Status saveChartImage(int test, const QString &path) const;
    // Puts the up-down on `test` and shows that test's pair, as a click arriving there does.
    void showTest(int test);

    // After a press of either up-down button: the indicator, the visible pair and the heading
    // follow the up-down's position.
    void showChosenTest();

    static constexpr int kChartWidth = 256;
    static constexpr int kChartHeight = 432;

private:
    QChart *chart(int test) const;
    void buildChart(int test);
    void buildGrid(int test);
    void placeTitle(int test);

    QLabel *m_heading; // "Label1", "Test číslo 1"
    QLineEdit *m_shownTest; // "Edit1", "1/6"
    UpDown *m_testChooser; // "UpDown1"
    std::array<QChartView *, 6> m_charts {}; // "Chart1" … "Chart6", series "Chart1BarSeries1" …
    // The bar set of each chart's series ("Chart1BarSeries1Points" …): value i is the height of the
    // bar at x = i + 1.
    std::array<QBarSet *, 6> m_points{};
    // The title drawn at the top right of each chart ("Průměrné hodnocení vzorků").
    std::array<QGraphicsSimpleTextItem *, 6> m_titles{};
    std::array<StringGrid *, 6> m_grids {}; // "StringGrid1" … "StringGrid6"
};
