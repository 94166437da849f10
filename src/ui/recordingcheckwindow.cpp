#include "ui/recordingcheckwindow.h"

#include "platform/widgets/window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 1240;
constexpr int kHeight = 640;

const QString kInstructions = QStringLiteral(
    "<p><b>Nastavení úrovně poslechu zvukoměrem</b></p>"
    "<ol>"
    "<li>Hlasitost systému a ovladač zvukové karty nastavte tak, jak zůstanou po celou studii; program je sám nemění.</li>"
    "<li>Sluchátka nasaďte na umělé ucho nebo na spojku zvukoměru a spusťte <b>růžový šum −23 LUFS</b>: má hlasitost, "
    "na kterou jsou vyrovnané nahrávky studie.</li>"
    "<li>Zesilovačem sluchátek nastavte na zvukoměru úroveň, kterou studie předepisuje (například 75 dB SPL, "
    "váhový filtr A nebo C, pomalá odezva), zvlášť pro levé a pravé sluchátko.</li>"
    "<li>Nastavení zesilovače a naměřenou úroveň zapište do protokolu studie a během studie je neměňte. "
    "Před každým dnem testů úroveň ověřte stejným signálem.</li>"
    "</ol>"
    "<p><b>Sinus 1 kHz −18 dBFS</b> slouží ke kontrole obou kanálů a k měření napětí na výstupu zesilovače "
    "voltmetrem. Oba signály hrají ve smyčce, dokud je nezastavíte.</p>");

} // namespace

RecordingCheckWindow::RecordingCheckWindow()
{
    setObjectName(QStringLiteral("Form12"));
    configureWindow(this, QStringLiteral("Kontrola nahrávek"), kWidth, kHeight, TitleButtons::MinimizeClose);
    setPixelFont(this, 13);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setAccessibleName(QStringLiteral("Stránky kontroly nahrávek"));

    // The page "Nahrávky".
    auto *recordings = new QWidget(m_pages);
    auto *toleranceLabel = new QLabel(QStringLiteral("Tolerance rozdílu hlasitosti:"), recordings);
    m_toleranceBox = new QDoubleSpinBox(recordings);
    m_toleranceBox->setObjectName(QStringLiteral("Edit1"));
    m_toleranceBox->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    m_toleranceBox->setDecimals(1);
    m_toleranceBox->setRange(0.1, 10.0);
    m_toleranceBox->setSingleStep(0.1);
    m_toleranceBox->setValue(1.0);
    m_toleranceBox->setSuffix(QStringLiteral(" LU"));
    m_toleranceBox->setAccessibleName(QStringLiteral("Tolerance rozdílu hlasitosti v LU"));
    toleranceLabel->setBuddy(m_toleranceBox);
    m_recheckButton = new QPushButton(QStringLiteral("Zkontrolovat znovu"), recordings);
    m_recheckButton->setObjectName(QStringLiteral("Button1"));
    m_progress = new QProgressBar(recordings);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("Měření nahrávek"));
    m_progress->hide();
    m_state = new QLabel(recordings);
    m_state->setObjectName(QStringLiteral("Label1"));
    m_state->setAccessibleDescription(QStringLiteral("Stav kontroly nahrávek"));

    m_table = new QTableWidget(recordings);
    m_table->setObjectName(QStringLiteral("StringGrid1"));
    m_table->setAccessibleName(QStringLiteral("Nahrávky testů a jejich měření"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->horizontalHeader()->setStretchLastSection(true);

    m_copyButton = new QPushButton(QStringLiteral("Kopírovat tabulku"), recordings);
    m_copyButton->setObjectName(QStringLiteral("Button2"));
    m_reportButton = new QPushButton(QStringLiteral("Uložit zprávu"), recordings);
    m_reportButton->setObjectName(QStringLiteral("Button3"));
    auto *scopeLabel = new QLabel(QStringLiteral("Vyrovnat:"), recordings);
    m_matchScope = new QComboBox(recordings);
    m_matchScope->setObjectName(QStringLiteral("ComboBox1"));
    m_matchScope->addItem(QStringLiteral("všechny testy"));
    for (int test = 1; test <= 6; ++test)
        m_matchScope->addItem(QStringLiteral("test %1").arg(test));
    m_matchScope->setAccessibleName(QStringLiteral("Které testy vyrovnat"));
    scopeLabel->setBuddy(m_matchScope);
    m_matchButton = new QPushButton(QStringLiteral("Vyrovnat hlasitost"), recordings);
    m_matchButton->setObjectName(QStringLiteral("Button4"));
    m_matchButton->setToolTip(
        QStringLiteral("Zesílí nebo zeslabí každý vzorek na hlasitost jeho reference; původní nahrávky uloží zvlášť."));

    auto *top = new QHBoxLayout;
    top->addWidget(toleranceLabel);
    top->addWidget(m_toleranceBox);
    top->addWidget(m_recheckButton);
    top->addSpacing(16);
    top->addWidget(m_state, 1);
    top->addWidget(m_progress);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_copyButton);
    bottom->addWidget(m_reportButton);
    bottom->addStretch();
    bottom->addWidget(scopeLabel);
    bottom->addWidget(m_matchScope);
    bottom->addWidget(m_matchButton);
    auto *recordingsLayout = new QVBoxLayout(recordings);
    recordingsLayout->addLayout(top);
    recordingsLayout->addWidget(m_table, 1);
    recordingsLayout->addLayout(bottom);
    m_pages->addTab(recordings, QStringLiteral("Nahrávky"));

    // The page "Kalibrace".
    auto *calibration = new QWidget(m_pages);
    auto *signalBox = new QGroupBox(QStringLiteral("Kalibrační signál"), calibration);
    m_noiseChoice = new QRadioButton(QStringLiteral("Růžový šum, −23 LUFS"), signalBox);
    m_noiseChoice->setObjectName(QStringLiteral("RadioButton1"));
    m_noiseChoice->setChecked(true);
    m_sineChoice = new QRadioButton(QStringLiteral("Sinus 1 kHz, −18 dBFS"), signalBox);
    m_sineChoice->setObjectName(QStringLiteral("RadioButton2"));
    auto *signalLayout = new QVBoxLayout(signalBox);
    signalLayout->addWidget(m_noiseChoice);
    signalLayout->addWidget(m_sineChoice);
    m_playButton = new QPushButton(QStringLiteral("Přehrát"), calibration);
    m_playButton->setObjectName(QStringLiteral("Button6"));
    m_stopButton = new QPushButton(QStringLiteral("Zastavit"), calibration);
    m_stopButton->setObjectName(QStringLiteral("Button7"));
    m_stopButton->setEnabled(false);
    m_calibrationState = new QLabel(QStringLiteral("Nic nehraje."), calibration);
    m_calibrationState->setObjectName(QStringLiteral("Label2"));
    m_calibrationState->setAccessibleDescription(QStringLiteral("Stav kalibračního signálu"));
    auto *instructions = new QLabel(kInstructions, calibration);
    instructions->setWordWrap(true);
    instructions->setTextFormat(Qt::RichText);
    instructions->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto *controls = new QVBoxLayout;
    controls->addWidget(signalBox);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_playButton);
    buttons->addWidget(m_stopButton);
    controls->addLayout(buttons);
    controls->addWidget(m_calibrationState);
    controls->addStretch();
    auto *calibrationLayout = new QHBoxLayout(calibration);
    calibrationLayout->addLayout(controls);
    calibrationLayout->addSpacing(24);
    calibrationLayout->addWidget(instructions, 1);
    m_pages->addTab(calibration, QStringLiteral("Kalibrace"));

    m_closeButton = new QPushButton(QStringLiteral("Zavřít"), this);
    m_closeButton->setObjectName(QStringLiteral("Button5"));
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(closeRow);

    connect(m_recheckButton, &QPushButton::clicked, this, &RecordingCheckWindow::recheckRequested);
    connect(m_toleranceBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &RecordingCheckWindow::toleranceChanged);
    connect(m_copyButton, &QPushButton::clicked, this, &RecordingCheckWindow::copyRequested);
    connect(m_reportButton, &QPushButton::clicked, this, &RecordingCheckWindow::reportRequested);
    connect(m_matchButton, &QPushButton::clicked, this,
            [this] { emit matchRequested(m_matchScope->currentIndex()); });
    connect(m_playButton, &QPushButton::clicked, this, [this] { emit calibrationRequested(chosenSignal()); });
    connect(m_stopButton, &QPushButton::clicked, this, &RecordingCheckWindow::calibrationStopRequested);
    // Another signal chosen while one plays: the chosen one plays.
    for (QRadioButton *choice : { m_noiseChoice, m_sineChoice }) {
        connect(choice, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked && m_stopButton->isEnabled())
                emit calibrationRequested(chosenSignal());
        });
    }
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    setCheckControlsEnabled(false);
}

void RecordingCheckWindow::setCheckControlsEnabled(bool enabled)
{
    for (QWidget *control :
         std::initializer_list<QWidget *> { m_recheckButton, m_copyButton, m_reportButton, m_matchButton, m_matchScope })
        control->setEnabled(enabled);
}

void RecordingCheckWindow::showWorking(bool matching)
{
    setCheckControlsEnabled(false);
    m_state->setText(matching ? QStringLiteral("Vyrovnávám hlasitost…") : QStringLiteral("Měřím nahrávky…"));
}

void RecordingCheckWindow::showProgress(int done, int total)
{
    m_progress->setRange(0, qMax(1, total));
    m_progress->setValue(done);
    m_progress->show();
}

void RecordingCheckWindow::showCheck(const QStringList &titles, const QVector<QStringList> &rows,
                                     const QVector<bool> &marked, const QString &state)
{
    m_progress->hide();
    m_table->clear();
    m_table->setColumnCount(int(titles.size()));
    // The units go under the titles, so that the columns are as narrow as their figures.
    QStringList twoLines;
    for (const QString &title : titles)
        twoLines << QString(title).replace(QStringLiteral(" ("), QStringLiteral("\n("));
    m_table->setHorizontalHeaderLabels(twoLines);
    m_table->setRowCount(int(rows.size()));
    const QColor tint(255, 228, 196);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            auto *item = new QTableWidgetItem(rows[row][column]);
            if (column >= 3 && column < int(titles.size()) - 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (marked.value(row))
                item->setBackground(tint);
            if (column == int(titles.size()) - 1)
                item->setToolTip(rows[row][column]);
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeColumnsToContents();
    // The reasons may be long: they stretch to the window's edge and show whole as a tooltip.
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_state->setText(state);
    setCheckControlsEnabled(true);
}

void RecordingCheckWindow::showState(const QString &state)
{
    m_state->setText(state);
}

void RecordingCheckWindow::showCalibrationPlaying(CalibrationSignal signal)
{
    m_calibrationState->setText(signal == CalibrationSignal::PinkNoise ? QStringLiteral("Hraje růžový šum −23 LUFS.")
                                                                         : QStringLiteral("Hraje sinus 1 kHz −18 dBFS."));
    m_stopButton->setEnabled(true);
}

void RecordingCheckWindow::showCalibrationStopped()
{
    m_calibrationState->setText(QStringLiteral("Nic nehraje."));
    m_stopButton->setEnabled(false);
}

double RecordingCheckWindow::tolerance() const
{
    return m_toleranceBox->value();
}

CalibrationSignal RecordingCheckWindow::chosenSignal() const
{
    return m_sineChoice->isChecked() ? CalibrationSignal::Sine1k : CalibrationSignal::PinkNoise;
}

void RecordingCheckWindow::showCalibrationPage(bool calibration)
{
    m_pages->setCurrentIndex(calibration ? 1 : 0);
}

void RecordingCheckWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}
