/*
 * Collects a participant's sex, age and earlier testing experience before a test.
 * resetForSession() puts the form into its starting state, showQuestionnaire() opens it, and the
 * save button runs saveAnswers(), which either reports what checkAnswers() objects to or emits
 * answersGiven(). The form does not hide itself after a successful save: the receiver has to call
 * endSession(), because close requests are refused. Showing does not reset either, so
 * resetForSession() must come before each new participant.
 */
#include "ui/questionnaireform.h"

#include "core/session/sessionlogic.h"
#include "core/workspace/textio.h"
#include "platform/accessibility.h"
#include "platform/messages.h"
#include "platform/widgets/window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

// Item i of the age list is the age 10 + i, so this index has to move if the list is made to start
// at another age.
static const int kDefaultAgeIndex = 10; // "20"

namespace {

// The age box takes no control characters: a pasted line break or tab becomes a blank, so the
// text always fits on its one line of the record.
class AgeValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Corrects the text while checking it and rejects nothing, so an empty or non-numeric age can
    // be typed and is left to checkAnswers(). Each character is replaced by exactly one other,
    // which keeps the length and so the cursor position valid: "2", tab, "5" becomes "2 5".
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

// The group is the parent, and Qt makes radio buttons with the same parent exclusive, so the sex
// and experience pairs do not uncheck each other. The size is fitted to the caption once, here.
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
    // Made exclusive again only after both are cleared, so that the next click on one button
    // unchecks the other.
    for (QRadioButton *radio : { first, second })
        radio->setAutoExclusive(true);
}

QuestionnaireForm::QuestionnaireForm(MessageService &messages)
    : m_messages(messages)
{
    setObjectName(QStringLiteral("Form6"));
    configureWindow(this, QStringLiteral("Dotazník"), 345, 375, TitleButtons::MinimizeOnly);

    m_heading = new QLabel(QStringLiteral("Předtestový dotazník"), this);
    m_heading->setObjectName(QStringLiteral("Label1"));
    setPixelFont(m_heading, 20, true, true);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setGeometry(0, 16, 345, 28);

    m_sexGroup = new QGroupBox(QStringLiteral("pohlaví:"), this);
    m_sexGroup->setObjectName(QStringLiteral("RadioGroup1"));
    setPixelFont(m_sexGroup, 13);
    m_sexGroup->setGeometry(40, 64, 265, 81);
    m_maleButton = makeRadio(m_sexGroup, "RadioButton1", QStringLiteral("muž"), 16, 24);
    m_femaleButton = makeRadio(m_sexGroup, "RadioButton2", QStringLiteral("žena"), 16, 50);

    m_ageLabel = new QLabel(QStringLiteral("věk:"), this);
    m_ageLabel->setObjectName(QStringLiteral("Label2"));
    setPixelFont(m_ageLabel, 16);
    m_ageLabel->setGeometry(40, 164, 48, 24);
    m_ageBox = new QComboBox(this);
    m_ageBox->setObjectName(QStringLiteral("ComboBox1"));
    m_ageBox->setEditable(true);
    // Without this, pressing Enter on a typed age would add it to the list of ages.
    m_ageBox->setInsertPolicy(QComboBox::NoInsert);
    m_ageBox->setValidator(new AgeValidator(m_ageBox));
    for (int age = 10; age <= 90; ++age)
        m_ageBox->addItem(QString::number(age));
    m_ageBox->setCurrentIndex(kDefaultAgeIndex);
    m_ageBox->setGeometry(96, 164, 81, 24);

    m_experienceGroup = new QGroupBox(QStringLiteral("Mám předchozí zkušenost s testováním?"), this);
    m_experienceGroup->setObjectName(QStringLiteral("RadioGroup2"));
    m_experienceGroup->setGeometry(40, 208, 265, 65);
    m_experiencedButton = makeRadio(m_experienceGroup, "RadioButton3", QStringLiteral("ano"), 16, 30);
    m_inexperiencedButton = makeRadio(m_experienceGroup, "RadioButton4", QStringLiteral("ne"), 140, 30);

    m_saveButton = new QPushButton(QStringLiteral("Uložit a spustit test"), this);
    m_saveButton->setObjectName(QStringLiteral("Button1"));
    setPixelFont(m_saveButton, 13);
    m_saveButton->setGeometry(92, 304, 161, 41);

    connect(m_saveButton, &QPushButton::clicked, this, &QuestionnaireForm::saveAnswers);

    // What a reader says beyond the captions: the groups by their questions, the age box (and
    // its edit, which holds the typed text) as "věk", with the label "věk:" as its buddy.
    m_sexGroup->setAccessibleName(QStringLiteral("pohlaví"));
    m_experienceGroup->setAccessibleName(QStringLiteral("Mám předchozí zkušenost s testováním?"));
    nameComboBox(m_ageBox, QStringLiteral("věk"));
    m_ageLabel->setBuddy(m_ageBox);
    // A combo box has a line edit only while it is editable.
    if (m_ageBox->lineEdit())
        m_ageBox->lineEdit()->setAccessibleName(QStringLiteral("věk"));
    // Last, because it touches both button pairs and the filled age box.
    resetForSession();
}

void QuestionnaireForm::resetForSession()
{
    clearPair(m_maleButton, m_femaleButton);
    clearPair(m_experiencedButton, m_inexperiencedButton);
    m_ageBox->setCurrentIndex(kDefaultAgeIndex);
    // In an editable box the typed text counts, not the selected item, so the text is set outright
    // and nothing typed by the previous participant remains.
    m_ageBox->setEditText(m_ageBox->itemText(kDefaultAgeIndex));
}

void QuestionnaireForm::showQuestionnaire()
{
    showModal(this);
}

// hide() is used because close() would be refused by closeEvent(). The answers stay in the form
// until resetForSession().
void QuestionnaireForm::endSession()
{
    hide();
}

// In an untouched pair both flags are false; exclusivity prevents both being true. The age is the
// text in the box, which need not be one of the listed ages.
QuestionnaireAnswers QuestionnaireForm::answers() const
{
    QuestionnaireAnswers answers;
    answers.male = m_maleButton->isChecked();
    answers.female = m_femaleButton->isChecked();
    answers.age = m_ageBox->currentText();
    answers.experienced = m_experiencedButton->isChecked();
    answers.inexperienced = m_inexperiencedButton->isChecked();
    return answers;
}

void QuestionnaireForm::saveAnswers()
{
    // The answers are read once, so what is emitted is exactly what was checked.
    const QuestionnaireAnswers given = answers();
    if (const Status complete = checkAnswers(given); !complete) {
        // The form stays open with its answers intact, so the participant can complete them and
        // save again.
        showProblem(m_messages, complete);
        return;
    }
    emit answersGiven(given);
}

void QuestionnaireForm::closeEvent(QCloseEvent *event)
{
    // Keeps a window manager's close request, such as Alt+F4, from dismissing the form without
    // saved answers.
    event->ignore();
}
