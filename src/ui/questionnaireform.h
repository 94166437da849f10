#pragma once
// The pre-test questionnaire: sex, age and previous experience of the listener. Its controls
// keep the answers after the save; the session state holds a copy for completion.

#include "core/workspace/questionnairefiles.h"

#include <QWidget>

class MessageService;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class QuestionnaireForm : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionnaireForm(MessageService &messages);

    // Session start: no sex and no experience chosen, age "20".
    void resetForSession();
    // Shows the questionnaire modally over the main window.
    void showQuestionnaire();
    // The session is over: the questionnaire leaves the screen (its answers stay).
    void endSession();
    // The answers as the controls hold them now.
    QuestionnaireAnswers answers() const;

    // "Uložit a spustit test": asks for a missing answer, else announces the answers.
    void saveAnswers();

signals:
    void answersGiven(const QuestionnaireAnswers &answers);

protected:
    // No close box: the only way on is the save button, so close requests are refused.
    void closeEvent(QCloseEvent *event) override;

private:
    MessageService &m_messages;
    QLabel *m_heading; // "Label1", "Předtestový dotazník"
    QGroupBox *m_sexGroup; // "RadioGroup1", "pohlaví:"
    QRadioButton *m_maleButton; // "RadioButton1", "muž"
    QRadioButton *m_femaleButton; // "RadioButton2", "žena"
    QLabel *m_ageLabel; // "Label2", "věk:"
    QComboBox *m_ageBox; // "ComboBox1", 10 … 90, editable
    QGroupBox *m_experienceGroup; // "RadioGroup2", the experience question
    QRadioButton *m_experiencedButton; // "RadioButton3", "ano"
    QRadioButton *m_inexperiencedButton; // "RadioButton4", "ne"
    QPushButton *m_saveButton; // "Button1", "Uložit a spustit test"
};
