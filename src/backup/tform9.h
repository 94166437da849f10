/*
 * Keeps references to the services and the forms, so both must outlive it.
 */
#pragma once
// The backup window.

#include "app/services.h"

#include <QWidget>

class TForm9 : public QWidget
{
    Q_OBJECT
public:
    TForm9(Services &services, Forms &forms);
    void open();

private:
    Services &m_services;
    Forms &m_forms;
};
