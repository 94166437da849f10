/*
 * Attaches accessible names, descriptions, key hints and focus rules to controls that already
 * exist. Each describe function looks its controls up by object name through one typed helper, so
 * renaming a control or changing its class must be matched here. The windows themselves are not
 * stored.
 */
#include "ui/accessiblenames.h"

#include "platform/accessibility.h"
#include "platform/widgets/trackbar.h"

#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The control of `window` named `name`; a missing one is a programming error.
template <typename T> T *control(QWidget *window, const QString &name)
{
    // findChild searches nested children as well, and both the type and the object name must
    // match.
    T *found = window->findChild<T *>(name);
    Q_ASSERT_X(found, "describe", qPrintable(name));
    return found;
}

void showKey(QPushButton *button, const QString &key, const QString &action)
{
    // Key "R" gives the tool tip "Klávesa R", while the description puts the action first:
    // "Přehraje referenci, klávesa R".
    button->setToolTip(QStringLiteral("Klávesa %1").arg(key));
    button->setAccessibleDescription(QStringLiteral("%1, klávesa %2").arg(action, key));
}

} // namespace

void describeMainWindow(QWidget *window)
{
    control<QLabel>(window, QStringLiteral("Label2"))->setAccessibleDescription(QStringLiteral("Testovací data"));
}

void describeQuestionnaire(QWidget *window)
{
    control<QGroupBox>(window, QStringLiteral("RadioGroup1"))->setAccessibleName(QStringLiteral("pohlaví"));
    control<QGroupBox>(window, QStringLiteral("RadioGroup2"))
        ->setAccessibleName(QStringLiteral("Mám předchozí zkušenost s testováním?"));
    auto *age = control<QComboBox>(window, QStringLiteral("ComboBox1"));
    nameComboBox(age, QStringLiteral("věk"));
    // The label "věk:" labels the box too (the relation readers on Linux look for), and the
    // box's own edit, which holds the typed text, is named as well.
    control<QLabel>(window, QStringLiteral("Label2"))->setBuddy(age);
    // A combo box has a line edit only while it is editable; otherwise lineEdit returns null.
    if (age->lineEdit())
        age->lineEdit()->setAccessibleName(QStringLiteral("věk"));
}

void describeRatingControls(QWidget *window)
{
    showKey(control<QPushButton>(window, QStringLiteral("Button1")), QStringLiteral("R"),
        QStringLiteral("Přehraje referenci"));
    for (int k = 1; k <= 5; ++k) {
        // Button1 plays the reference, so the samples are shifted by one: key 1 belongs to Button2
        // and key 5 to Button6, while the sliders count from 1.
        showKey(control<QPushButton>(window, QStringLiteral("Button%1").arg(k + 1)), QString::number(k),
            QStringLiteral("Přehraje vzorek a přejde na jeho hodnocení"));
        auto *track = control<TrackBar>(window, QStringLiteral("TrackBar%1").arg(k));
        // These sliders hold tenths, so 35 stands for 3,5.
        track->setValueDivisor(10);
    }
    markDecorative(control<QLabel>(window, QStringLiteral("Label3")));
    readAsCounter(control<QLabel>(window, QStringLiteral("Label4")), QStringLiteral("opakování"));
}

void describeResultsViewer(QWidget *window)
{
    for (int test = 1; test <= 6; ++test)
        control<QChartView>(window, QStringLiteral("Chart%1").arg(test))->setFocusPolicy(Qt::NoFocus);
}

void describeQuestionnaireCharts(QWidget *window)
{
    for (int chart = 1; chart <= 3; ++chart)
        control<QChartView>(window, QStringLiteral("Chart%1").arg(chart))->setFocusPolicy(Qt::NoFocus);
}
