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
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <cmath>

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
    m_withoutExcluded = new QCheckBox(QStringLiteral("Bez vyloučených posluchačů"), this);
    m_withoutExcluded->setObjectName(QStringLiteral("CheckBox2"));
    m_withoutExcluded->setAccessibleName(QStringLiteral("Bez vyloučených posluchačů"));
    m_withoutExcluded->setAccessibleDescription(
        QStringLiteral("Tabulky, grafy, srovnání a export bez posluchačů, které posouzení vyloučilo"));
    m_listenerCount = new QLabel(this);
    m_listenerCount->setObjectName(QStringLiteral("Label1"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("načítání výsledků"));
    m_progress->hide();
    m_exportButton = new QPushButton(QStringLiteral("Exportovat"), this);
    m_exportButton->setObjectName(QStringLiteral("Button1"));
    m_importButton = new QPushButton(QStringLiteral("Přidat výsledky z jiné stanice"), this);
    m_importButton->setObjectName(QStringLiteral("Button4"));
    m_importButton->setAccessibleName(QStringLiteral("Přidat výsledky z jiné stanice"));
    m_closeButton = new QPushButton(QStringLiteral("Zavřít"), this);
    m_closeButton->setObjectName(QStringLiteral("Button2"));

    auto *top = new QHBoxLayout;
    top->addWidget(testLabel);
    top->addWidget(m_testChoice);
    top->addSpacing(16);
    top->addWidget(m_includeBackups);
    top->addSpacing(8);
    top->addWidget(m_withoutExcluded);
    top->addSpacing(16);
    top->addWidget(m_listenerCount);
    top->addWidget(m_progress, 1);
    top->addStretch();
    top->addWidget(m_importButton);
    top->addWidget(m_exportButton);
    top->addWidget(m_closeButton);

    // The roles of the chosen test's samples and the screening threshold.
    auto *roles = new QHBoxLayout;
    m_rolesTitle = new QLabel(this);
    setPixelFont(m_rolesTitle, 13, true);
    roles->addWidget(m_rolesTitle);
    for (int sample = 1; sample <= 5; ++sample) {
        auto *label = new QLabel(QStringLiteral("&%1:").arg(sample), this);
        auto *choice = new QComboBox(this);
        choice->setFixedWidth(150);
        choice->setObjectName(QStringLiteral("ComboBox%1").arg(sample + 1));
        choice->addItems({QStringLiteral("—"), QStringLiteral("skrytá reference"), QStringLiteral("kotva")});
        choice->setAccessibleName(QStringLiteral("role vzorku %1").arg(sample));
        label->setBuddy(choice);
        roles->addSpacing(6);
        roles->addWidget(label);
        roles->addWidget(choice);
        m_roleChoices[size_t(sample - 1)] = choice;
        connect(choice, qOverload<int>(&QComboBox::activated), this,
            [this, sample](int role) { emit sampleRoleChanged(chosenTest(), sample, role); });
    }
    roles->addSpacing(16);
    auto *thresholdLabel = new QLabel(QStringLiteral("&Práh:"), this);
    m_threshold = new QDoubleSpinBox(this);
    m_threshold->setObjectName(QStringLiteral("SpinEdit1"));
    m_threshold->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic)); // a decimal comma always
    m_threshold->setRange(1.0, 5.0);
    m_threshold->setSingleStep(0.1);
    m_threshold->setDecimals(1);
    m_threshold->setValue(1.4);
    m_threshold->setKeyboardTracking(false);
    m_threshold->setAccessibleName(QStringLiteral("práh posuzování posluchačů"));
    m_threshold->setToolTip(QStringLiteral("Skrytá reference hodnocená hůře než práh a kotva hodnocená jako práh nebo lépe "
                                           "jsou chyby posluchače."));
    thresholdLabel->setBuddy(m_threshold);
    roles->addWidget(thresholdLabel);
    roles->addWidget(m_threshold);
    // The study's settings for the rating screen; they do not wait for a study to be read.
    m_listeningAids = new QCheckBox(QStringLiteral("Pomůcky poslechu"), this);
    m_listeningAids->setObjectName(QStringLiteral("CheckBox3"));
    m_listeningAids->setAccessibleName(QStringLiteral("Pomůcky poslechu"));
    m_listeningAids->setAccessibleDescription(
        QStringLiteral("Pomůcky pro zkušené posluchače na obrazovce hodnocení"));
    m_mustListen = new QCheckBox(QStringLiteral("Povinný poslech"), this);
    m_mustListen->setObjectName(QStringLiteral("CheckBox4"));
    m_mustListen->setAccessibleName(QStringLiteral("Povinný poslech"));
    m_mustListen->setAccessibleDescription(
        QStringLiteral("Další test až po přehrání všech pěti vzorků opakování"));
    roles->addStretch();
    auto *aidsTitle = new QLabel(QStringLiteral("Obrazovka hodnocení:"), this);
    setPixelFont(aidsTitle, 13, true);
    auto *aidsRow = new QHBoxLayout;
    aidsRow->addWidget(aidsTitle);
    aidsRow->addSpacing(6);
    aidsRow->addWidget(m_listeningAids);
    aidsRow->addSpacing(8);
    aidsRow->addWidget(m_mustListen);
    aidsRow->addStretch();
    for (QCheckBox *box : {m_listeningAids, m_mustListen}) {
        connect(box, &QCheckBox::clicked, this,
            [this] { emit listeningAidsChanged(m_listeningAids->isChecked(), m_mustListen->isChecked()); });
    }
    connect(m_threshold, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        [this](double value) { emit thresholdChanged(int(std::lround(value * 10))); });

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
    m_sampleTable->setFixedWidth(studyChartSize().width());

    auto *left = new QVBoxLayout;
    left->addLayout(charts);
    left->addWidget(m_sampleTable, 1);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setAccessibleName(QStringLiteral("posluchači, srovnání vzorků a konzistence"));

    // The screening page: every listener's decision, the notes, and the hand decision.
    auto *screeningPage = new QWidget(m_pages);
    m_notes = new QLabel(screeningPage);
    m_notes->setObjectName(QStringLiteral("Label2"));
    m_notes->setWordWrap(true);
    m_notes->hide();
    m_screeningTable = new QTableView(screeningPage);
    m_screeningTable->setObjectName(QStringLiteral("StringGrid3"));
    m_screeningTable->setAccessibleName(QStringLiteral("Posouzení posluchačů"));
    m_screeningRows = new SummaryTableModel(m_screeningTable);
    m_screeningTable->setModel(m_screeningRows);
    auto *handLabel = new QLabel(QStringLiteral("&Ruční rozhodnutí:"), screeningPage);
    m_handChoice = new QComboBox(screeningPage);
    m_handChoice->setObjectName(QStringLiteral("ComboBox7"));
    m_handChoice->addItems({QStringLiteral("podle pravidel"), QStringLiteral("vyloučit"), QStringLiteral("ponechat")});
    m_handChoice->setAccessibleName(QStringLiteral("ruční rozhodnutí o posluchači"));
    handLabel->setBuddy(m_handChoice);
    auto *reasonLabel = new QLabel(QStringLiteral("&Důvod:"), screeningPage);
    m_handReason = new QLineEdit(screeningPage);
    m_handReason->setObjectName(QStringLiteral("Edit1"));
    m_handReason->setAccessibleName(QStringLiteral("důvod ručního rozhodnutí"));
    m_handReason->setMaxLength(500);
    reasonLabel->setBuddy(m_handReason);
    m_handButton = new QPushButton(QStringLiteral("Uložit rozhodnutí"), screeningPage);
    m_handButton->setObjectName(QStringLiteral("Button3"));
    m_handButton->setEnabled(false);
    m_screeningDetail = new QLabel(screeningPage);
    m_screeningDetail->setObjectName(QStringLiteral("Label4"));
    m_screeningDetail->setWordWrap(true);
    m_screeningDetail->setMinimumHeight(34);
    auto *hand = new QHBoxLayout;
    hand->addWidget(handLabel);
    hand->addWidget(m_handChoice);
    hand->addWidget(reasonLabel);
    hand->addWidget(m_handReason, 1);
    hand->addWidget(m_handButton);
    auto *screeningLayout = new QVBoxLayout(screeningPage);
    screeningLayout->addWidget(m_notes);
    screeningLayout->addWidget(m_screeningTable, 1);
    screeningLayout->addWidget(m_screeningDetail);
    screeningLayout->addLayout(hand);
    m_pages->addTab(screeningPage, QStringLiteral("Posouzení posluchačů"));

    // The comparisons of the chosen test.
    auto *pairsPage = new QWidget(m_pages);
    m_friedman = new QLabel(pairsPage);
    m_friedman->setObjectName(QStringLiteral("Label3"));
    m_friedman->setWordWrap(true);
    m_pairTable = new QTableView(pairsPage);
    m_pairTable->setObjectName(QStringLiteral("StringGrid4"));
    m_pairTable->setAccessibleName(QStringLiteral("Srovnání dvojic vzorků"));
    m_pairRows = new SummaryTableModel(m_pairTable);
    m_pairTable->setModel(m_pairRows);
    auto *pairsNote = new QLabel(QStringLiteral("Párové testy v rámci posluchačů (průměr z opakování), p upravené Holmovou "
                                                "metodou pro deset dvojic; skupiny podle Wilcoxonova testu, α = 0,05."),
        pairsPage);
    pairsNote->setWordWrap(true);
    auto *pairsLayout = new QVBoxLayout(pairsPage);
    pairsLayout->addWidget(m_friedman);
    pairsLayout->addWidget(m_pairTable, 1);
    pairsLayout->addWidget(pairsNote);
    m_pages->addTab(pairsPage, QStringLiteral("Srovnání vzorků"));

    auto *consistencyPage = new QWidget(m_pages);
    auto *listenersTitle = new QLabel(QStringLiteral("Posluchači: rozptyl opakování a rozlišení vzorků"), consistencyPage);
    setPixelFont(listenersTitle, 13, true);
    listenersTitle->setBuddy(m_listenerTable);
    m_listenerTable->setParent(consistencyPage);
    auto *right = new QVBoxLayout(consistencyPage);
    right->addWidget(listenersTitle);
    right->addWidget(m_listenerTable, 1);
    m_pages->addTab(consistencyPage, QStringLiteral("Konzistence"));

    for (QTableView *table : {m_sampleTable, m_listenerTable, m_screeningTable, m_pairTable}) {
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setTabKeyNavigation(false);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        table->verticalHeader()->setDefaultSectionSize(24);
    }
    auto *middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addWidget(m_pages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(roles);
    layout->addLayout(aidsRow);
    layout->addLayout(middle, 1);

    connect(m_testChoice, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { showTest(index + 1); });
    connect(m_includeBackups, &QCheckBox::toggled, this, &StudySummaryWindow::includeBackupsChanged);
    connect(m_withoutExcluded, &QCheckBox::toggled, this, &StudySummaryWindow::withoutExcludedChanged);
    connect(m_screeningTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { showHandDecisionOfSelectedRow(); });
    connect(m_handButton, &QPushButton::clicked, this, &StudySummaryWindow::requestHandDecision);
    connect(m_handReason, &QLineEdit::returnPressed, this, &StudySummaryWindow::requestHandDecision);

    // Tab goes through the controls in reading order; each page's controls follow its tab.
    QWidget *previous = m_testChoice;
    for (QWidget *next : std::initializer_list<QWidget *>{m_includeBackups, m_withoutExcluded, m_importButton, m_exportButton,
             m_closeButton, m_roleChoices[0], m_roleChoices[1], m_roleChoices[2], m_roleChoices[3], m_roleChoices[4],
             m_threshold, m_sampleTable, static_cast<QWidget *>(m_pages->tabBar()), m_screeningTable, m_handChoice, m_handReason, m_handButton,
             m_pairTable, m_listenerTable}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // The aid settings follow the threshold in the tab ring.
    setTabOrder(m_threshold, m_listeningAids);
    setTabOrder(m_listeningAids, m_mustListen);
    showRolesOfChosenTest();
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

void StudySummaryWindow::showListeningAids(bool aids, bool mustListen)
{
    m_listeningAids->setChecked(aids);
    m_mustListen->setChecked(mustListen);
}

void StudySummaryWindow::showReading()
{
    m_exportButton->setEnabled(false);
    m_includeBackups->setEnabled(false);
    // The settings change what is shown; they wait for the study.
    setSettingsEnabled(false);
    m_listenerCount->setText(QStringLiteral("Načítám výsledky…"));
    m_progress->hide();
}

void StudySummaryWindow::showProgress(int done, int total)
{
    // A total equal to the threshold still shows no bar; the text set by showReading is then the
    // only sign of the reading.
    if (total <= kStudyProgressThreshold)
        return;
    m_progress->setRange(0, total);
    m_progress->setValue(done);
    m_progress->show();
}

void StudySummaryWindow::showTestSummary(int test, const SummaryTable &sampleTable, QChart *chart)
{
    // Stored for every test, chosen or not, because showTest later takes the table from here.
    m_sampleTables[size_t(test - 1)] = sampleTable;
    QChartView *view = m_chartViews[size_t(test - 1)];
    // Fetched before setChart, after which the view no longer knows it. The first time, this is
    // the empty chart that QChartView creates for itself.
    QChart *old = view->chart();
    view->setChart(chart);
    // The view releases its former chart without deleting it.
    delete old;
    // The table view is shared, so results for another test must not replace what it shows.
    if (test == chosenTest())
        showSampleTable(sampleTable);
}

void StudySummaryWindow::showListeners(const SummaryTable &listeners, int listenerCount)
{
    m_listenerRows->setTable(listeners);
    fitColumns(m_listenerTable, *m_listenerRows);
    m_listenerCount->setText(QStringLiteral("Posluchačů: %1").arg(listenerCount));
    m_progress->hide();
    // Enabled even when no listener was found, so that the user can still add the backups; the
    // export needs at least one listener.
    m_includeBackups->setEnabled(true);
    m_exportButton->setEnabled(listenerCount > 0);
}

QImage StudySummaryWindow::chartImage(int test) const
{
    QChart *chart = m_chartViews[size_t(test - 1)]->chart();
    // A view has an empty chart from the start, so the missing series, not a null pointer, tells
    // that no study has arrived yet. Charts from buildStudyChart hold their box and mean series
    // even for a test without data.
    if (!chart || chart->series().isEmpty())
        return QImage();
    return renderChart(chart, studyChartSize());
}

void StudySummaryWindow::showComparisons(int test, const SummaryTable &pairs, const QString &friedman)
{
    m_pairTables[size_t(test - 1)] = pairs;
    m_friedmanTexts[size_t(test - 1)] = friedman;
    if (test == chosenTest()) {
        m_pairRows->setTable(pairs);
        fitColumns(m_pairTable, *m_pairRows);
        m_friedman->setText(friedman);
    }
}

void StudySummaryWindow::showStudySettings(const std::array<std::array<int, 5>, 6> &roles, int thresholdTenths)
{
    m_roles = roles;
    const QSignalBlocker blocker(m_threshold);
    m_threshold->setValue(thresholdTenths / 10.0);
    showRolesOfChosenTest();
}

void StudySummaryWindow::showScreening(const SummaryTable &table, const QVector<std::pair<int, QString>> &handDecisions,
    const QString &countText, const QString &notes)
{
    const int row = m_screeningTable->currentIndex().row();
    m_handDecisions = handDecisions;
    m_screeningRows->setTable(table);
    fitColumns(m_screeningTable, *m_screeningRows);
    // The reasons are long: their column takes what is left and the rest scrolls.
    m_screeningTable->setColumnWidth(4, qMin(m_screeningTable->columnWidth(4), 480));
    if (row >= 0 && row < table.rows.size())
        m_screeningTable->setCurrentIndex(m_screeningRows->index(row, 0));
    m_listenerCount->setText(countText);
    setSettingsEnabled(true);
    showHandDecisionOfSelectedRow();
    m_notes->setText(notes);
    m_notes->setVisible(!notes.isEmpty());
}

void StudySummaryWindow::setSettingsEnabled(bool enabled)
{
    for (QComboBox *choice : m_roleChoices)
        choice->setEnabled(enabled);
    m_threshold->setEnabled(enabled);
    m_withoutExcluded->setEnabled(enabled);
    m_handChoice->setEnabled(enabled);
    m_handReason->setEnabled(enabled);
    m_handButton->setEnabled(enabled && m_screeningTable->currentIndex().isValid());
}

bool StudySummaryWindow::withoutExcluded() const
{
    return m_withoutExcluded->isChecked();
}

void StudySummaryWindow::showRolesOfChosenTest()
{
    const int test = chosenTest();
    m_rolesTitle->setText(QStringLiteral("Role vzorků testu %1:").arg(test));
    for (int s = 0; s < 5; ++s)
        m_roleChoices[size_t(s)]->setCurrentIndex(m_roles[size_t(test - 1)][size_t(s)]);
}

void StudySummaryWindow::showHandDecisionOfSelectedRow()
{
    const int row = m_screeningTable->currentIndex().row();
    const bool valid = row >= 0 && row < m_handDecisions.size();
    m_handButton->setEnabled(valid && m_handChoice->isEnabled());
    m_handChoice->setCurrentIndex(valid ? m_handDecisions.at(row).first : 0);
    m_handReason->setText(valid ? m_handDecisions.at(row).second : QString());
    // The whole reason of the chosen listener, which the table's column may cut.
    const SummaryTable &table = m_screeningRows->table();
    m_screeningDetail->setText(valid && row < table.rows.size()
            ? QStringLiteral("%1: %2, %3").arg(table.rows[row].value(0), table.rows[row].value(1), table.rows[row].value(4))
            : QStringLiteral("Vyberte posluchače v tabulce; ručním rozhodnutím ho vyloučíte nebo ponecháte bez ohledu "
                             "na pravidla."));
}

void StudySummaryWindow::requestHandDecision()
{
    const int row = m_screeningTable->currentIndex().row();
    if (row < 0 || row >= m_handDecisions.size())
        return;
    emit handDecisionRequested(row, m_handChoice->currentIndex(), m_handReason->text().trimmed());
}

int StudySummaryWindow::chosenTest() const
{
    // Index 0 is test 1. The constructor fills the list, so an item is always current and the
    // result stays within 1 to 6.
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
    m_pairRows->setTable(m_pairTables[size_t(test - 1)]);
    fitColumns(m_pairTable, *m_pairRows);
    m_friedman->setText(m_friedmanTexts[size_t(test - 1)]);
    showRolesOfChosenTest();
}

void StudySummaryWindow::showSampleTable(const SummaryTable &table)
{
    m_sampleRows->setTable(table);
    fitColumns(m_sampleTable, *m_sampleRows);
}

void StudySummaryWindow::closeEvent(QCloseEvent *event)
{
    // The close button and the title bar both end here, so closed is emitted for either. The
    // window is still on screen at that moment; Qt hides it after this handler returns.
    event->accept();
    emit closed();
}
