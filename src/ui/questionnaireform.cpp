#include "ui/questionnaireform.h"

#include "platform/messages.h"
#include "platform/widgets/window.h"
#include "ui/accessiblenames.h"
#include "core/session/sessionlogic.h"
#include "core/workspace/textio.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

static const int kDefaultAgeIndex = 10; // "20"

namespace {

// The age box takes no control characters: a pasted line break or tab becomes a blank, so the
// text always fits on its one line of the record.
class AgeValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        fixup(input);
        return Acceptable;
    }
    void fixup(QString &input) const override
    {
        for (QChar &c : input) {
            if (hasControlCharacter(QString(c)))
                c = QLatin1Char(' ');
        }
    }
};

} // namespace

static QRadioButton *makeRadio(QGroupBox *group, const char *name, const QString &caption, int left, int top)
{
    auto *radio = new QRadioButton(caption, group);
    radio->setObjectName(QLatin1String(name));
    radio->move(left, top);
    radio->adjustSize();
    return radio;
}

// Both buttons of a pair unchecked: an exclusive pair cannot be cleared while it is exclusive.
static void clearPair(QRadioButton *first, QRadioButton *second)
{
    for (QRadioButton *radio : { first, second })
        radio->setAutoExclusive(false);
    first->setChecked(false);
    second->setChecked(false);
    for (QRadioButton *radio : { first, second })
        radio->setAutoExclusive(true);
}

QuestionnaireForm::QuestionnaireForm(MessageService &messages)
    : m_messages(messages)
{
    setObjectName(QStringLiteral("Form6"));
    configureWindow(this, QStringLiteral("Dotazník"), 345, 375, TitleButtons::MinimizeOnly);

    Label1 = new QLabel(QStringLiteral("Předtestový dotazník"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setPixelFont(Label1, 20, true, true);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 16, 345, 28);

    RadioGroup1 = new QGroupBox(QStringLiteral("pohlaví:"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    setPixelFont(RadioGroup1, 13);
    RadioGroup1->setGeometry(40, 64, 265, 81);
    RadioButton1 = makeRadio(RadioGroup1, "RadioButton1", QStringLiteral("muž"), 16, 24);
    RadioButton2 = makeRadio(RadioGroup1, "RadioButton2", QStringLiteral("žena"), 16, 50);

    Label2 = new QLabel(QStringLiteral("věk:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    setPixelFont(Label2, 16);
    Label2->setGeometry(40, 164, 48, 24);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setValidator(new AgeValidator(ComboBox1));
    for (int age = 10; age <= 90; ++age)
        ComboBox1->addItem(QString::number(age));
    ComboBox1->setCurrentIndex(kDefaultAgeIndex);
    ComboBox1->setGeometry(96, 164, 81, 24);
    ComboBox1->setAccessibleName(QStringLiteral("věk"));

    RadioGroup2 = new QGroupBox(QStringLiteral("Mám předchozí zkušenost s testováním?"), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setGeometry(40, 208, 265, 65);
    RadioButton3 = makeRadio(RadioGroup2, "RadioButton3", QStringLiteral("ano"), 16, 30);
    RadioButton4 = makeRadio(RadioGroup2, "RadioButton4", QStringLiteral("ne"), 140, 30);

    Button1 = new QPushButton(QStringLiteral("Uložit a spustit test"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    setPixelFont(Button1, 13);
    Button1->setGeometry(92, 304, 161, 41);

    connect(Button1, &QPushButton::clicked, this, &QuestionnaireForm::saveAnswers);
    describeQuestionnaire(this);
    resetForSession();
}

void QuestionnaireForm::resetForSession()
{
    clearPair(RadioButton1, RadioButton2);
    clearPair(RadioButton3, RadioButton4);
    ComboBox1->setCurrentIndex(kDefaultAgeIndex);
    ComboBox1->setEditText(ComboBox1->itemText(kDefaultAgeIndex));
}

void QuestionnaireForm::showQuestionnaire()
{
    showModal(this);
}

void QuestionnaireForm::endSession()
{
    hide();
}

QuestionnaireAnswers QuestionnaireForm::answers() const
{
    QuestionnaireAnswers answers;
    answers.male = RadioButton1->isChecked();
    answers.female = RadioButton2->isChecked();
    answers.age = ComboBox1->currentText();
    answers.experienced = RadioButton3->isChecked();
    answers.inexperienced = RadioButton4->isChecked();
    return answers;
}

void QuestionnaireForm::saveAnswers()
{
    const QuestionnaireAnswers given = answers();
    if (const Status complete = checkAnswers(given); !complete) {
        showProblem(m_messages, complete);
        return;
    }
    emit answersGiven(given);
}

void QuestionnaireForm::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
