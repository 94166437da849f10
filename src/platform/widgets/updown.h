#pragma once
// A horizontal up-down control: a previous (left arrow) and a next (right arrow) button that
// move a position between a minimum and a maximum, without wrapping.

#include <QWidget>

class QToolButton;

class UpDown : public QWidget
{
    Q_OBJECT
public:
    enum Button { Previous, Next };

    explicit UpDown(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    int position() const { return m_position; }
    void setPosition(int position);
    // Presses a button as a click does: moves the position, then emits clicked.
    void press(Button button);

    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }

signals:
    // After every press, also when the position stayed at its limit.
    void clicked(UpDown::Button button);

private:
    QToolButton *m_previous;
    QToolButton *m_next;
    int m_minimum = 1;
    int m_maximum = 6;
    int m_position = 1;
};
