#pragma once
// The results viewer.

#include "app/services.h"

#include <QWidget>

class TForm5 : public QWidget
{
    Q_OBJECT
public:
    TForm5(Services &services, Forms &forms);
    // Session start: every table back to 50 empty rows, every chart without points.
    void clearResults();

private:
    Services &m_services;
    Forms &m_forms;
};
