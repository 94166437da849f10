#include "ui/studysummarywindow.h"

#include "core/summary/studyloader.h"
#include "platform/chartimage.h"
#include "ui/studychart.h"
#include "platform/widgets/window.h"
#include "ui/summarytablemodel.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace {
constexpr int kWidth = 1200;
constexpr int kHeight = 720;
} // namespace

StudySummaryWindow::StudySummaryWindow()
{
    setObjectName(QStringLiteral("Form11"));
    configureWindow(this, QStringLiteral("Souhrn studie"), kWidth, kHeight, TitleButtons::MinimizeClose);
    setPixelFont(this, 13);

    auto *testLabel = new QLabel(QStringLiteral("Test:"), this);
    m_testChoice = new QComboBox(this);
    m_testChoice->setObjectName(QStringLiteral("ComboBox1"));
    for (int test = 1; test <= 6; ++test)
        m_testChoice->addItem(QStringLiteral("Test %1").arg(test));
    m_testChoice->setAccessibleName(QStringLiteral("test"));
    testLabel->setBuddy(m_testChoice);

    m_includeBackups = new QCheckBox(QStringLiteral("Včetně záloh"), this);
    m_includeBackups->setObjectName(QStringLiteral("CheckBox1"));
    m_listenerCount = new QLabel(this);
    m_listenerCount->setObjectName(QStringLiteral("Label1"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("načítání výsledků"));
    m_progress->hide();
    m_exportButton = new QPushButton(QStringLiteral("Exportovat"), this);
    m_exportButton->setObjectName(QStringLiteral("Button1"));
    m_importButton = new QPushButton(QStringLiteral("Přidat výsledky z jiné stanice"), this);
    m_importButton->setObjectName(QStringLiteral("Button3"));
    m_importButton->setAccessibleName(QStringLiteral("Přidat výsledky z jiné stanice"));
    m_closeButton = new QPushButton(QStringLiteral("Zavřít"), this);
    m_closeButton->setObjectName(QStringLiteral("Button2"));

    auto *top = new QHBoxLayout;
    top->addWidget(testLabel);
    top->addWidget(m_testChoice);
    top->addSpacing(16);
    top->addWidget(m_includeBackups);
    top->addSpacing(16);
    top->addWidget(m_listenerCount);
    top->addWidget(m_progress, 1);
    top->addStretch();
    top->addWidget(m_importButton);
    top->addWidget(m_exportButton);
    top->addWidget(m_closeButton);

    auto *charts = new QGridLayout;
    for (int test = 1; test <= 6; ++test) {
        auto *view = new QChartView(this);
        view->setObjectName(QStringLiteral("Chart%1").arg(test));
        view->setFixedSize(studyChartSize());
        view->setFrameShape(QFrame::NoFrame);
        view->setRenderHint(QPainter::Antialiasing);
        view->setAccessibleName(QStringLiteral("Graf průměrných hodnocení posluchačů, test %1").arg(test));
        view->setFocusPolicy(Qt::NoFocus);
        view->setVisible(test == 1);
        charts->addWidget(view, 0, 0);
        m_chartViews[size_t(test - 1)] = view;
    }

    m_sampleTable = new QTableView(this);
    m_sampleTable->setObjectName(QStringLiteral("StringGrid1"));
    m_sampleTable->setAccessibleName(QStringLiteral("Statistika vzorků"));
    m_sampleRows = new SummaryTableModel(m_sampleTable);
    m_sampleTable->setModel(m_sampleRows);
    m_listenerTable = new QTableView(this);
    m_listenerTable->setObjectName(QStringLiteral("StringGrid2"));
    m_listenerTable->setAccessibleName(QStringLiteral("Konzistence posluchačů"));
    m_listenerRows = new SummaryTableModel(m_listenerTable);
    m_listenerTable->setModel(m_listenerRows);
    for (QTableView *table : {m_sampleTable, m_listenerTable}) {
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setTabKeyNavigation(false);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        table->verticalHeader()->setDefaultSectionSize(24);
    }
    m_sampleTable->setFixedWidth(studyChartSize().width());

    auto *left = new QVBoxLayout;
    left->addLayout(charts);
    left->addWidget(m_sampleTable, 1);
    auto *listenersTitle = new QLabel(QStringLiteral("Posluchači: rozptyl opakování a rozlišení vzorků"), this);
    setPixelFont(listenersTitle, 13, true);
    listenersTitle->setBuddy(m_listenerTable);
    auto *right = new QVBoxLayout;
    right->addWidget(listenersTitle);
    right->addWidget(m_listenerTable, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    connect(m_testChoice, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { showTest(index + 1); });
    connect(m_includeBackups, &QCheckBox::toggled, this, &StudySummaryWindow::includeBackupsChanged);
    connect(m_exportButton, &QPushButton::clicked, this, &StudySummaryWindow::exportRequested);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_importButton, &QPushButton::clicked, this, [this] {
        // Not waited for: the dialog reports the folder when the operator has picked it.
        auto *dialog = new QFileDialog(this, QStringLiteral("Vyberte pracovní složku jiné stanice nebo kopii jejích výsledků"));
        dialog->setObjectName(QStringLiteral("StationFolderDialog"));
        dialog->setAccessibleName(dialog->windowTitle());
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Hledat v:"));
        dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Složka:"));
        dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Zobrazit:"));
        dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Vybrat"));
        dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Zrušit"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QFileDialog::fileSelected, this, &StudySummaryWindow::stationImportRequested);
        dialog->open();
    });
    m_exportButton->setEnabled(false);
}

void StudySummaryWindow::showBackupsIncluded()
{
    m_includeBackups->setChecked(true);
}

void StudySummaryWindow::showReading()
{
    m_exportButton->setEnabled(false);
    m_includeBackups->setEnabled(false);
    m_listenerCount->setText(QStringLiteral("Načítám výsledky…"));
    m_progress->hide();
}

void StudySummaryWindow::showProgress(int done, int total)
{
    if (total <= kStudyProgressThreshold)
        return;
    m_progress->setRange(0, total);
    m_progress->setValue(done);
    m_progress->show();
}

void StudySummaryWindow::showTestSummary(int test, const SummaryTable &sampleTable, QChart *chart)
{
    m_sampleTables[size_t(test - 1)] = sampleTable;
    QChartView *view = m_chartViews[size_t(test - 1)];
    QChart *old = view->chart();
    view->setChart(chart);
    // The view releases its former chart without deleting it.
    delete old;
    if (test == chosenTest())
        showSampleTable(sampleTable);
}

void StudySummaryWindow::showListeners(const SummaryTable &listeners, int listenerCount)
{
    m_listenerRows->setTable(listeners);
    fitColumns(m_listenerTable, *m_listenerRows);
    m_listenerCount->setText(QStringLiteral("Posluchačů: %1").arg(listenerCount));
    m_progress->hide();
    m_includeBackups->setEnabled(true);
    m_exportButton->setEnabled(listenerCount > 0);
}

QImage StudySummaryWindow::chartImage(int test) const
{
    QChart *chart = m_chartViews[size_t(test - 1)]->chart();
    if (!chart || chart->series().isEmpty())
        return QImage();
    return renderChart(chart, studyChartSize());
}

int StudySummaryWindow::chosenTest() const
{
    return m_testChoice->currentIndex() + 1;
}

bool StudySummaryWindow::includesBackups() const
{
    return m_includeBackups->isChecked();
}

void StudySummaryWindow::showTest(int test)
{
    for (int t = 1; t <= 6; ++t)
        m_chartViews[size_t(t - 1)]->setVisible(t == test);
    showSampleTable(m_sampleTables[size_t(test - 1)]);
}

void StudySummaryWindow::showSampleTable(const SummaryTable &table)
{
    m_sampleRows->setTable(table);
    fitColumns(m_sampleTable, *m_sampleRows);
}

void StudySummaryWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}
