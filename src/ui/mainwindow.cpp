#include "ui/mainwindow.h"

#include "platform/widgets/window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

// Shared by showDataReady() and showCountText(), so that a new count leaves the rest of the line
// as it was.
static const QString kReadyPrefix = QStringLiteral("OK - opakování testu: ");

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("Form1"));
    // Wider than the five-button design, so that the sixth button fits the row.
    configureWindow(this, QStringLiteral("Testování 2.0.6"), 800, 172, TitleButtons::MinimizeClose);
    setPixelFont(this, 13);

    auto makeButton = [this](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    m_sessionButton = makeButton("Button1", QStringLiteral("Test"));
    m_preparationButton = makeButton("Button2", QStringLiteral("Příprava vzorků"));
    m_helpButton = makeButton("Button3", QStringLiteral("Nápověda"));
    m_evaluationButton = makeButton("Button4", QStringLiteral("Vyhodnocení dotaz."));
    m_backupButton = makeButton("Button5", QStringLiteral("Záloha dat"));
    m_summaryButton = makeButton("Button6", QStringLiteral("Souhrn studie"));
    m_recordingCheckButton = makeButton("Button7", QStringLiteral("Kontrola nahrávek"));
    m_recordingCheckButton->setAccessibleDescription(
        QStringLiteral("Hlasitost, špičky a formáty nahrávek testů a kalibrace úrovně poslechu"));
    // One row of buttons, each wide enough for its caption, the spare width of the six-button
    // row spread between them; "Kontrola nahrávek" follows the sixth at the same gap, and the
    // window is as much wider as it needs, so that no button of the row moves for it.
    const QList<QPushButton *> row { m_sessionButton, m_preparationButton, m_helpButton, m_evaluationButton,
        m_backupButton, m_summaryButton };
    const QFontMetrics metrics(font());
    const auto widthOf = [&metrics](QPushButton *button) {
        return qMax(96, metrics.horizontalAdvance(button->text()) + 28);
    };
    int total = 0;
    for (QPushButton *button : row)
        total += widthOf(button);
    const int margin = 16;
    const int gap = qMax(4, (width() - 2 * margin - total) / (int(row.size()) - 1));
    int left = margin;
    for (QPushButton *button : row) {
        button->setGeometry(left, 96, widthOf(button), 41);
        left += widthOf(button) + gap;
    }
    m_recordingCheckButton->setGeometry(left, 96, widthOf(m_recordingCheckButton), 41);
    setFixedWidth(qMax(width(), left + widthOf(m_recordingCheckButton) + margin));

    m_dataCaption = new QLabel(QStringLiteral("Testovací data:"), this);
    m_dataCaption->setObjectName(QStringLiteral("Label1"));
    m_dataCaption->setGeometry(16, 32, 110, 24);
    m_dataState = new QLabel(this);
    m_dataState->setObjectName(QStringLiteral("Label2"));
    m_dataState->setGeometry(128, 32, 530, 24);
    setPixelFont(m_dataState, 13, true);
    // A reader says what the state shown is of.
    m_dataState->setAccessibleDescription(QStringLiteral("Testovací data"));

    connect(m_sessionButton, &QPushButton::clicked, this, &MainWindow::sessionRequested);
    connect(m_preparationButton, &QPushButton::clicked, this, &MainWindow::preparationRequested);
    connect(m_helpButton, &QPushButton::clicked, this, &MainWindow::helpRequested);
    connect(m_evaluationButton, &QPushButton::clicked, this, &MainWindow::questionnaireEvaluationRequested);
    connect(m_backupButton, &QPushButton::clicked, this, &MainWindow::backupRequested);
    connect(m_summaryButton, &QPushButton::clicked, this, &MainWindow::studySummaryRequested);
    connect(m_recordingCheckButton, &QPushButton::clicked, this, &MainWindow::recordingCheckRequested);
}

void MainWindow::showDataReady(const QString &countText)
{
    m_dataState->setText(kReadyPrefix + countText);
    m_dataState->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
}

// Writes the ready text without looking at the present state, so it belongs after showDataReady();
// after showDataNotReady() the text would appear in red.
void MainWindow::showCountText(const QString &countText)
{
    m_dataState->setText(kReadyPrefix + countText);
}

void MainWindow::showDataNotReady()
{
    m_dataState->setText(QStringLiteral("NEPŘIPRAVENA"));
    m_dataState->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Qt hides the window only after this handler returns, so a slot directly connected to
    // closed() runs while it is still visible.
    event->accept();
    emit closed();
}
