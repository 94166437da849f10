/*
 * Declares a widget whose two references are bound once, at construction.
 */
#pragma once
// The pre-test questionnaire.

#include "app/services.h"

#include <QWidget>

class TForm6 : public QWidget
{
    Q_OBJECT
public:
    TForm6(Services &services, Forms &forms);

private:
    Services &m_services;
    Forms &m_forms;
};
