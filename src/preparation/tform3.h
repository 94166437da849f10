/*
 * Declares a widget that holds references to objects that must outlive it.
 */
#pragma once
// The sample preparation window.

#include "app/services.h"

#include <QWidget>

class TForm3 : public QWidget
{
    Q_OBJECT
public:
    TForm3(Services &services, Forms &forms);
    void openPreparation();

private:
    Services &m_services;
    Forms &m_forms;
};
