#include "ui/resultsviewer.h"

#include "core/results/testresults.h"
#include "platform/chartimage.h"
#include "platform/widgets/stringgrid.h"
#include "platform/widgets/updown.h"
#include "platform/widgets/window.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QValueAxis>
#include <algorithm>

namespace {

const QColor kPureGreen(0, 255, 0);
const QString kChartTitle = QStringLiteral("Průměrné hodnocení vzorků");
constexpr int kTitlePixels = 15;
constexpr int kTitleTop = 6;
constexpr int kTitleRight = 8;
constexpr int kStartRows = 50;
constexpr int kSamples = 5;

void styleAxis(QValueAxis *axis, const QString &title)
{
    axis->setTitleText(title);
    axis->setTitleBrush(QBrush(Qt::blue));
    axis->setTitleFont(pixelFont(12, false));
    axis->setLabelsFont(pixelFont(11, false));
    axis->setMinorTickCount(0);
    axis->setLabelFormat(QStringLiteral("%d"));
}

} // namespace

ResultsViewer::ResultsViewer()
{
    setObjectName(QStringLiteral("Form5"));
    configureWindow(this, QStringLiteral("Výsledky testu"), 764, 561, TitleButtons::MinimizeClose);

    m_heading = new QLabel(QStringLiteral("Test číslo"), this);
    m_heading->setObjectName(QStringLiteral("Label1"));
    m_heading->setGeometry(320, 8, 105, 28);
    setPixelFont(m_heading, 20, true, true);

    for (int test = 1; test <= 6; ++test) {
        buildChart(test);
        buildGrid(test);
    }

    m_shownTest = new QLineEdit(QStringLiteral("1/6"), this);
    m_shownTest->setObjectName(QStringLiteral("Edit1"));
    m_shownTest->setGeometry(368, 496, 48, 23);
    m_shownTest->setAlignment(Qt::AlignCenter);
    m_shownTest->setReadOnly(true);
    m_shownTest->setEnabled(false);
    m_shownTest->setAccessibleName(QStringLiteral("Zobrazený test"));
    QFont editFont = m_shownTest->font();
    editFont.setBold(true);
    m_shownTest->setFont(editFont);

    m_testChooser = new UpDown(this);
    m_testChooser->setObjectName(QStringLiteral("UpDown1"));
    m_testChooser->setGeometry(352, 520, 80, 24);
    m_testChooser->setRange(1, 6);
    m_testChooser->setPosition(1);
    connect(m_testChooser, &UpDown::clicked, this, [this] { showChosenTest(); });

    // Until the first completion only the pair of test 1 is there to be seen.
    for (int test = 2; test <= 6; ++test) {
        m_charts[test - 1]->hide();
        m_grids[test - 1]->hide();
    }
}

void ResultsViewer::buildChart(int test)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setBackgroundBrush(palette().button());
    chart->setPlotAreaBackgroundBrush(QBrush(Qt::white));
    chart->setPlotAreaBackgroundVisible(true);
    // Room at the top for the title, whether or not it is shown yet, so the plot never moves.
    chart->setMargins(QMargins(4, kTitleTop + kTitlePixels + 6, 10, 4));

    // The bars stand on a hidden category axis of the five samples, whose five slots span the
    // plot's width; the visible value axis spans the same width from 0,5 to 5,5, so its marks 1
    // to 5 fall on the bar centres and every bar is whole.
    auto *series = new QBarSeries;
    series->setObjectName(QStringLiteral("Chart%1BarSeries1").arg(test));
    series->setBarWidth(0.6);
    auto *set = new QBarSet(QString());
    set->setObjectName(QStringLiteral("Chart%1BarSeries1Points").arg(test));
    // The series' own brush; the points' pure green replaces it as soon as there are points.
    set->setColor(test == 1 ? kPureGreen : QColor(Qt::red));
    set->setBorderColor(Qt::black);
    series->append(set);
    chart->addSeries(series);

    auto *sampleSlots = new QBarCategoryAxis;
    for (int sample = 1; sample <= kSamples; ++sample)
        sampleSlots->append(QString::number(sample));
    chart->addAxis(sampleSlots, Qt::AlignBottom);
    series->attachAxis(sampleSlots);
    sampleSlots->setVisible(false);

    auto *bottom = new QValueAxis;
    styleAxis(bottom, QStringLiteral("číslo vzorku"));
    bottom->setRange(0.5, 5.5);
    bottom->setTickType(QValueAxis::TicksDynamic);
    bottom->setTickAnchor(1);
    bottom->setTickInterval(1);
    bottom->setGridLineVisible(false);
    chart->addAxis(bottom, Qt::AlignBottom);

    auto *left = new QValueAxis;
    styleAxis(left, QStringLiteral("hodnocení"));
    left->setRange(0, 5);
    left->setTickCount(6);
    chart->addAxis(left, Qt::AlignLeft);
    series->attachAxis(left);

    auto *title = new QGraphicsSimpleTextItem(kChartTitle, chart);
    title->setFont(pixelFont(kTitlePixels, true));
    title->setBrush(QBrush(Qt::blue));
    title->setZValue(10);
    title->setVisible(false);

    auto *view = new QChartView(chart, this);
    view->setObjectName(QStringLiteral("Chart%1").arg(test));
    view->setFrameShape(QFrame::NoFrame);
    view->setRenderHint(QPainter::Antialiasing);
    view->setGeometry(8, 56, kChartWidth, kChartHeight);
    // The view passes its size on only when first shown; the hidden charts need theirs now, for
    // their images and their plot areas.
    chart->resize(kChartWidth, kChartHeight);
    view->setAccessibleName(QStringLiteral("Graf průměrného hodnocení, test %1").arg(test));
    // Nothing in a chart is done by keys, so Tab goes between the visible table and the arrows.
    view->setFocusPolicy(Qt::NoFocus);

    m_charts[test - 1] = view;
    m_points[test - 1] = set;
    m_titles[test - 1] = title;
    connect(chart, &QChart::plotAreaChanged, this, [this, test] { placeTitle(test); });
    placeTitle(test);
}

void ResultsViewer::buildGrid(int test)
{
    auto *grid = new StringGrid(this);
    grid->setObjectName(QStringLiteral("StringGrid%1").arg(test));
    grid->setGeometry(352, 56, 408, 423);
    grid->setAlternateLight(true);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->horizontalHeader()->setDefaultSectionSize(64);
    grid->setAccessibleName(QStringLiteral("Tabulka hodnocení, test %1").arg(test));
    grid->setColCount(1);
    grid->setRows(kStartRows);
    m_grids[test - 1] = grid;
}

QChart *ResultsViewer::chart(int test) const
{
    return m_charts.at(test - 1)->chart();
}

void ResultsViewer::placeTitle(int test)
{
    QGraphicsSimpleTextItem *title = m_titles[test - 1];
    const qreal width = chart(test)->size().width();
    title->setPos(width - kTitleRight - title->boundingRect().width(), kTitleTop);
}

void ResultsViewer::clearResults()
{
    for (int test = 1; test <= 6; ++test) {
        StringGrid *grid = m_grids[test - 1];
        grid->setColCount(1);
        grid->clearCells(kStartRows);
        QBarSet *set = m_points[test - 1];
        set->remove(0, set->count());
    }
}

void ResultsViewer::showTestResults(int test, const TestResults &results)
{
    m_grids[test - 1]->setTable(results.table);
    m_grids[test - 1]->scrollToTop();

    // A completion run again after a stopped one replaces the points instead of adding more.
    QBarSet *set = m_points[test - 1];
    set->remove(0, set->count());
    QList<qreal> heights;
    for (double average : results.averages)
        heights << average;
    set->append(heights);
    set->setColor(kPureGreen);

    QGraphicsSimpleTextItem *title = m_titles[test - 1];
    title->setText(kChartTitle);
    title->setVisible(true);
    placeTitle(test);
}

Status ResultsViewer::saveChartImage(int test, const QString &path) const
{
    return saveChartPng(chart(test), QSize(kChartWidth, kChartHeight), path);
}

void ResultsViewer::showTest(int test)
{
    m_testChooser->setPosition(test);
    showChosenTest();
}

void ResultsViewer::showChosenTest()
{
    const int shown = m_testChooser->position();
    m_shownTest->setText(QStringLiteral("%1/6").arg(shown));
    // The window's focus child, also while the window is not active: a table that had it passes
    // it on to the table now shown, so the keys never move an invisible table's cell.
    QWidget *focused = focusWidget();
    const bool tableHadFocus = std::any_of(m_grids.begin(), m_grids.end(), [focused](StringGrid *grid) {
        return focused && (focused == grid || grid->isAncestorOf(focused));
    });
    for (int test = 1; test <= 6; ++test) {
        m_charts[test - 1]->setVisible(test == shown);
        m_grids[test - 1]->setVisible(test == shown);
    }
    if (tableHadFocus)
        m_grids[shown - 1]->setFocus();
    m_heading->setText(QStringLiteral("Test číslo %1").arg(shown));
    // The label grows with its text, so the heading is never cut.
    m_heading->resize(qMax(105, m_heading->sizeHint().width()), 28);
}
