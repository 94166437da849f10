// A test program that reaches controls its window does not have. test_objectnames runs it and
// expects each of these functions to fail with the name it asked for, never to crash.

#include "support/control.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class ControlProbe : public QObject
{
    Q_OBJECT
private slots:
    void missingName()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("Form1"));
        new QPushButton(QStringLiteral("Test"), &window);
        control<QPushButton>(window, "Button9")->click();
        QFAIL("went on past a missing control");
    }
    void wrongType()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("Form1"));
        (new QLabel(&window))->setObjectName(QStringLiteral("Button1"));
        control<QPushButton>(window, "Button1")->click();
        QFAIL("went on past a control of another type");
    }
    void presentName()
    {
        QWidget window;
        auto *button = new QPushButton(&window);
        button->setObjectName(QStringLiteral("Button1"));
        QCOMPARE(control<QPushButton>(window, "Button1"), button);
    }
};

QTEST_MAIN(ControlProbe)
#include "controlprobe.moc"
