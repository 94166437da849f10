/*
 * Declares a widget that borrows its two collaborators by reference.
 */
#pragma once
// The presentation order review.

#include "app/services.h"

#include <QWidget>

class TForm8 : public QWidget
{
    Q_OBJECT
public:
    TForm8(Services &services, Forms &forms);

private:
    Services &m_services;
    Forms &m_forms;
};
