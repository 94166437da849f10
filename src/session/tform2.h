#pragma once
// The rating screen of one test.

#include "app/services.h"

#include <QWidget>

class TForm2 : public QWidget
{
    Q_OBJECT
public:
    TForm2(Services &services, Forms &forms);

private:
    Services &m_services;
    Forms &m_forms;
};
