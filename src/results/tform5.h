#pragma once
// The results viewer.

#include "app/services.h"

#include <QWidget>

class TForm5 : public QWidget
{
    Q_OBJECT
public:
    TForm5(Services &services, Forms &forms);

private:
    Services &m_services;
    Forms &m_forms;
};
