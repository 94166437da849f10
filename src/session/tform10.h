#pragma once
// The test list of a listening session.

#include "app/services.h"

#include <QWidget>

class TForm10 : public QWidget
{
    Q_OBJECT
public:
    TForm10(Services &services, Forms &forms);

private:
    Services &m_services;
    Forms &m_forms;
};
