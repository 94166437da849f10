#include "ui/ratingcontrols.h"

#include "platform/widgets/speaker.h"
#include "ui/accessiblenames.h"
#include "ui/ratingkeys.h"
#include "platform/widgets/trackbar.h"
#include "platform/widgets/window.h"
#include "core/workspace/numbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

static const int kSampleLefts[5] = {16, 152, 288, 424, 560};
static const int kImageLefts[5] = {50, 192, 328, 458, 592};
static const int kTrackLefts[5] = {56, 192, 328, 464, 600};
static const int kEditLefts[5] = {48, 184, 320, 456, 592};

static QPushButton *makeButton(QWidget *window, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, window);
    button->setObjectName(name);
    button->setGeometry(geometry);
    setPixelFont(button, 13);
    return button;
}

void buildRatingControls(QWidget *window, RatingControls &c, QPoint button7, int button7Width, QPoint label4)
{
    c.Button1 = makeButton(window, QStringLiteral("Button1"), QStringLiteral("Reference"), QRect(16, 16, 656, 41));
    const QPixmap speaker = speakerPixmap();
    for (int k = 0; k < 5; ++k) {
        c.sampleButtons[k] = makeButton(window, QStringLiteral("Button%1").arg(k + 2),
                                        QStringLiteral("Vzorek %1").arg(k + 1), QRect(kSampleLefts[k], 96, 112, 41));

        QLabel *image = new QLabel(window);
        image->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        image->setPixmap(speaker);
        image->setGeometry(kImageLefts[k], 56, 40, 40);
        image->setAccessibleName(QStringLiteral("Přehrávání"));
        image->hide();
        c.images[k] = image;

        TrackBar *track = new TrackBar(window);
        track->setObjectName(QStringLiteral("TrackBar%1").arg(k + 1));
        track->setRange(10, 50);
        track->setValue(10);
        track->setPageStep(k == 0 ? 1 : 2);
        track->setGeometry(kTrackLefts[k], 160, 25, 228);
        track->setAccessibleName(QStringLiteral("Hodnocení vzorku %1").arg(k + 1));
        c.trackBars[k] = track;

        QLineEdit *edit = new QLineEdit(ratingText(10), window);
        edit->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignCenter);
        edit->setGeometry(kEditLefts[k], 400, 33, 25);
        edit->setAccessibleName(QStringLiteral("Hodnota vzorku %1").arg(k + 1));
        edit->setFocusPolicy(Qt::NoFocus);
        setPixelFont(edit, 13);
        c.edits[k] = edit;

        QObject::connect(track, &QSlider::valueChanged, edit, [edit](int value) { edit->setText(ratingText(value)); });
    }

    c.Label1 = new QLabel(QStringLiteral("Odlišné"), window);
    c.Label1->setObjectName(QStringLiteral("Label1"));
    c.Label1->move(8, 160);
    setPixelFont(c.Label1, 11, true);
    c.Label1->adjustSize();
    c.Label2 = new QLabel(QStringLiteral("Stejné"), window);
    c.Label2->setObjectName(QStringLiteral("Label2"));
    c.Label2->move(8, 368);
    setPixelFont(c.Label2, 11, true);
    c.Label2->adjustSize();
    c.Label3 = new QLabel(QString(131, QLatin1Char('_')), window);
    c.Label3->setObjectName(QStringLiteral("Label3"));
    c.Label3->move(17, 432);
    c.Label3->setMaximumWidth(window->width() - 17);
    c.Label3->adjustSize();

    c.Button7 = makeButton(window, QStringLiteral("Button7"), QStringLiteral("Další test"),
                           QRect(button7, QSize(button7Width, 41)));
    c.Label4 = new QLabel(window);
    c.Label4->setObjectName(QStringLiteral("Label4"));
    c.Label4->move(label4);
    c.Label4->resize(60, 20);

    c.Timer1 = new QTimer(window);
    c.Timer1->setObjectName(QStringLiteral("Timer1"));
    c.Timer1->setSingleShot(true);
    c.Timer1->setInterval(2500);
    QObject::connect(c.Timer1, &QTimer::timeout, window, [&c] { hideIndicators(c); });
}

void hideIndicators(RatingControls &c)
{
    c.Timer1->stop();
    for (QLabel *image : c.images)
        image->hide();
}

int sampleButtonLeft(int position)
{
    return kSampleLefts[position - 1];
}

void showIndicator(RatingControls &c, int index)
{
    c.images[index]->show();
    if (!c.Timer1->isActive())
        c.Timer1->start();
}

void resetSliders(RatingControls &c)
{
    for (TrackBar *track : c.trackBars)
        track->setValue(10);
}

RatingWindow::RatingWindow(const Layout &layout)
{
    configureWindow(this, layout.caption, layout.size.width(), layout.size.height(), TitleButtons::MinimizeClose);
    buildRatingControls(this, m_controls, layout.button7, layout.button7Width, layout.label4);
    const RatingControls &c = m_controls;
    Button1 = c.Button1;
    Button2 = c.sampleButtons[0];
    Button3 = c.sampleButtons[1];
    Button4 = c.sampleButtons[2];
    Button5 = c.sampleButtons[3];
    Button6 = c.sampleButtons[4];
    Button7 = c.Button7;
    Image1 = c.images[0];
    Image2 = c.images[1];
    Image3 = c.images[2];
    Image4 = c.images[3];
    Image5 = c.images[4];
    TrackBar1 = c.trackBars[0];
    TrackBar2 = c.trackBars[1];
    TrackBar3 = c.trackBars[2];
    TrackBar4 = c.trackBars[3];
    TrackBar5 = c.trackBars[4];
    Edit1 = c.edits[0];
    Edit2 = c.edits[1];
    Edit3 = c.edits[2];
    Edit4 = c.edits[3];
    Edit5 = c.edits[4];
    Label1 = c.Label1;
    Label2 = c.Label2;
    Label3 = c.Label3;
    Label4 = c.Label4;
    Timer1 = c.Timer1;
    describeRatingControls(this);
    new RatingKeys(this, m_controls);
}
