#include "ui/questionnairecharts.h"

#include "core/questionnaire/statistics.h"
#include "core/workspace/workspace.h"
#include "platform/chartimage.h"
#include "platform/widgets/window.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>

namespace {

const int kFirstAge = 10;
const int kLastAge = 90;

QChartView *makeChartView(QWidget *parent, const char *name, const QString &title, const QRect &geometry)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(title);
    chart->setTitleFont(pixelFont(15, true));
    chart->setTitleBrush(QColor(0, 0, 255));
    chart->setBackgroundBrush(parent->palette().color(QPalette::Button));
    chart->setBackgroundRoundness(0);
    chart->legend()->hide();

    auto *view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(chart->backgroundBrush());
    view->setGeometry(geometry);
    view->setAccessibleName(title);
    // Lay the chart out now: the chart component themes its series when it first gets a size,
    // which would otherwise undo the slices' own styling at the first image or showing.
    chart->resize(geometry.size());
    chart->layout()->activate();
    return view;
}

QPieSeries *makePie(QChartView *view, const char *name)
{
    auto *series = new QPieSeries;
    series->setObjectName(QLatin1String(name));
    // The chart cuts a mark short ("muž 50,0…") where it would leave the plot area. A pie of 45 %
    // of the plot height leaves room beside it for the widest mark ("žena 50,00%" level with the
    // centre at an even split, "žena 100,00%" below it), whatever the shares.
    series->setPieSize(0.45);
    view->chart()->addSeries(series);
    view->chart()->setMargins(QMargins(2, 2, 2, 2));
    return series;
}

// Replaces the slices of `series` by one slice per (label, value, colour). A slice's mark is its
// label and share; a slice of value 0 has no area, so its mark stays hidden rather than sitting on
// top of the other slice's mark.
void fillPie(QPieSeries *series, const QVector<std::tuple<QString, qint64, QColor>> &slices)
{
    series->clear();
    qint64 total = 0;
    for (const auto &slice : slices)
        total += std::get<1>(slice);
    QList<QPieSlice *> added;
    for (const auto &[label, value, colour] : slices)
        added << new QPieSlice(pieSliceLabel(label, value, total), value);
    // Appending restyles every slice of the series with the chart's theme; style them afterwards.
    series->append(added);
    for (int i = 0; i < added.size(); ++i) {
        QPieSlice *slice = added[i];
        slice->setColor(std::get<2>(slices[i]));
        // No outline: a full circle would show its seam as a line from the centre.
        slice->setPen(Qt::NoPen);
        slice->setLabelFont(pixelFont(12, false));
        slice->setLabelBrush(QColor(0, 0, 0));
        slice->setLabelArmLengthFactor(0.15);
        slice->setLabelVisible(std::get<1>(slices[i]) > 0);
    }
}

QFont axisTitleFont()
{
    return pixelFont(13, false);
}

// Scales the count axis for a highest bar of `highest` listeners.
void scaleCountAxis(QValueAxis *axis, qint64 highest)
{
    const CountAxisScale scale = countAxisScale(highest);
    axis->setRange(0, scale.top);
    axis->setTickCount(scale.top / scale.step + 1);
}

} // namespace

QuestionnaireCharts::QuestionnaireCharts()
{
    setObjectName(QStringLiteral("Form7"));
    configureWindow(this, QStringLiteral("Vyhodnocení dotazníků"), 765, 638, TitleButtons::MinimizeClose);
    setPixelFont(this, 13);

    m_sexChart = makeChartView(this, "Chart1", QStringLiteral("Pohlaví"), QRect(24, 8, 352, 307));
    m_experienceChart
        = makeChartView(this, "Chart2", QStringLiteral("Zkušenost s testováním"), QRect(392, 8, 352, 307));
    m_ageChart = makeChartView(this, "Chart3", QStringLiteral("Věkové rozložení"), QRect(24, 328, 720, 296));
    m_sexPie = makePie(m_sexChart, "Chart1PieSeries1");
    m_experiencePie = makePie(m_experienceChart, "Chart2PieSeries1");

    // One bar per age 10..90 at positions 0..80; the bottom axis labels every tenth position
    // with its age.
    QChart *ages = m_ageChart->chart();
    m_ageSeries = new QBarSeries;
    m_ageSeries->setObjectName(QStringLiteral("Chart3BarSeries1"));
    m_ageSeries->setBarWidth(0.7);
    m_ageBars = new QBarSet(QString());
    // Each bar in its point's colour, its outline included.
    m_ageBars->setColor(QColor(0, 255, 0));
    m_ageBars->setBorderColor(QColor(0, 255, 0));
    m_ageSeries->append(m_ageBars);
    ages->addSeries(m_ageSeries);

    auto *ageAxis = new QCategoryAxis;
    ageAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    ageAxis->setRange(-1, kLastAge - kFirstAge + 1);
    for (int age = kFirstAge; age <= kLastAge; age += 10)
        ageAxis->append(QString::number(age), age - kFirstAge);
    ageAxis->setTitleText(QStringLiteral("věk"));
    ageAxis->setTitleFont(axisTitleFont());
    ageAxis->setTitleBrush(QColor(0, 0, 255));
    ageAxis->setGridLineVisible(false);
    ages->addAxis(ageAxis, Qt::AlignBottom);
    m_ageSeries->attachAxis(ageAxis);

    auto *countAxis = new QValueAxis;
    countAxis->setLabelFormat(QStringLiteral("%d"));
    scaleCountAxis(countAxis, 0);
    countAxis->setTitleText(QStringLiteral("počet testovaných"));
    countAxis->setTitleFont(axisTitleFont());
    countAxis->setTitleBrush(QColor(0, 0, 255));
    ages->addAxis(countAxis, Qt::AlignLeft);
    m_ageSeries->attachAxis(countAxis);
    // The window has nothing to operate: the charts take no keyboard focus, so Tab stays put
    // instead of walking through the pictures.
    for (QChartView *view : { m_sexChart, m_experienceChart, m_ageChart })
        view->setFocusPolicy(Qt::NoFocus);
}

void QuestionnaireCharts::showTotals(const QuestionnaireTotals &totals)
{
    fillPie(m_sexPie,
        { { QStringLiteral("muž"), totals.men, QColor(0, 255, 255) },
            { QStringLiteral("žena"), totals.women, QColor(255, 255, 0) } });
    fillPie(m_experiencePie,
        { { QStringLiteral("ano"), totals.experienced, QColor(0, 255, 0) },
            { QStringLiteral("ne"), totals.inexperienced, QColor(255, 0, 0) } });

    m_ageBars->remove(0, m_ageBars->count());
    QList<qreal> heights;
    for (const qint64 count : totals.ageCounts)
        heights << count;
    m_ageBars->append(heights);

    const qint64 highest = *std::max_element(totals.ageCounts.begin(), totals.ageCounts.end());
    scaleCountAxis(qobject_cast<QValueAxis *>(m_ageChart->chart()->axes(Qt::Vertical).value(0)), highest);
}

Status QuestionnaireCharts::drawImages(const QuestionnaireTotals &totals, const QuestionnaireImagePaths &paths)
{
    // The images are drawn from the charts themselves, so the charts take the new counts for the
    // drawing and get back what they showed if a file cannot be written.
    showTotals(totals);
    const std::pair<QChartView *, QString> images[]
        = { { m_sexChart, paths.sex }, { m_experienceChart, paths.experience }, { m_ageChart, paths.ages } };
    for (const auto &[view, path] : images) {
        const Status saved = saveChartPng(view->chart(), view->size(), path);
        if (!saved) {
            if (m_shownTotals)
                showTotals(*m_shownTotals);
            else
                clearCharts();
            return saved;
        }
    }
    return Status::success();
}

void QuestionnaireCharts::showEvaluation(const QuestionnaireTotals &totals)
{
    m_shownTotals = totals;
    showModeless(this);
}

void QuestionnaireCharts::clearCharts()
{
    m_shownTotals.reset();
    m_sexPie->clear();
    m_experiencePie->clear();
    m_ageBars->remove(0, m_ageBars->count());
}
