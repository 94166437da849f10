#pragma once
// The tutorial: the spoken walk-through and the practice pages.

#include "app/services.h"

#include <QWidget>

class TForm4 : public QWidget
{
    Q_OBJECT
public:
    TForm4(Services &services, Forms &forms);
    void open();

private:
    Services &m_services;
    Forms &m_forms;
};
