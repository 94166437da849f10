#include "ui/mainwindow.h"

#include "platform/widgets/window.h"
#include "ui/accessiblenames.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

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
    Button1 = makeButton("Button1", QStringLiteral("Test"));
    Button2 = makeButton("Button2", QStringLiteral("Příprava vzorků"));
    Button3 = makeButton("Button3", QStringLiteral("Nápověda"));
    Button4 = makeButton("Button4", QStringLiteral("Vyhodnocení dotaz."));
    Button5 = makeButton("Button5", QStringLiteral("Záloha dat"));
    Button6 = makeButton("Button6", QStringLiteral("Souhrn studie"));
    // One row of buttons, each wide enough for its caption, the spare width spread between them.
    const QList<QPushButton *> row{Button1, Button2, Button3, Button4, Button5, Button6};
    const QFontMetrics metrics(font());
    QList<int> widths;
    int total = 0;
    for (QPushButton *button : row) {
        widths << qMax(96, metrics.horizontalAdvance(button->text()) + 28);
        total += widths.last();
    }
    const int margin = 16;
    const int gap = qMax(4, (width() - 2 * margin - total) / (int(row.size()) - 1));
    int left = margin;
    for (int i = 0; i < row.size(); ++i) {
        row[i]->setGeometry(left, 96, widths[i], 41);
        left += widths[i] + gap;
    }

    Label1 = new QLabel(QStringLiteral("Testovací data:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 32, 110, 24);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(128, 32, 530, 24);
    setPixelFont(Label2, 13, true);

    connect(Button1, &QPushButton::clicked, this, &MainWindow::sessionRequested);
    connect(Button2, &QPushButton::clicked, this, &MainWindow::preparationRequested);
    connect(Button3, &QPushButton::clicked, this, &MainWindow::helpRequested);
    connect(Button4, &QPushButton::clicked, this, &MainWindow::questionnaireEvaluationRequested);
    connect(Button5, &QPushButton::clicked, this, &MainWindow::backupRequested);
    connect(Button6, &QPushButton::clicked, this, &MainWindow::studySummaryRequested);
    describeMainWindow(this);
}

void MainWindow::showDataReady(const QString &countText)
{
    Label2->setText(kReadyPrefix + countText);
    Label2->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
}

void MainWindow::showCountText(const QString &countText)
{
    Label2->setText(kReadyPrefix + countText);
}

void MainWindow::showDataNotReady()
{
    Label2->setText(QStringLiteral("NEPŘIPRAVENA"));
    Label2->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}
