/*
 * Declares a widget that keeps references and owns neither object behind them.
 */
#pragma once
// The questionnaire charts window.

#include "app/services.h"

#include <QWidget>

class TForm7 : public QWidget
{
    Q_OBJECT
public:
    TForm7(Services &services, Forms &forms);
    void evaluate();

private:
    Services &m_services;
    Forms &m_forms;
};
