/*
 * Two arrow buttons step a bounded position. Clicks and direct calls both run through press, which
 * moves the position before emitting clicked, so a slot reads the new value.
 */
#include "platform/widgets/updown.h"

#include <QHBoxLayout>
#include <QToolButton>

UpDown::UpDown(QWidget *parent)
    : QWidget(parent)
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
{
    m_previous->setArrowType(Qt::LeftArrow);
    m_next->setArrowType(Qt::RightArrow);
    m_previous->setAccessibleName(QStringLiteral("Předchozí"));
    m_next->setAccessibleName(QStringLiteral("Další"));
    for (QToolButton *button : {m_previous, m_next})
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    connect(m_previous, &QToolButton::clicked, this, [this] { press(Previous); });
    connect(m_next, &QToolButton::clicked, this, [this] { press(Next); });
}

void UpDown::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // Clamping again pulls the old position into the new range: 6 becomes 4 after setRange(1, 4).
    // The minimum must not exceed the maximum.
    setPosition(m_position);
}

void UpDown::setPosition(int position)
{
    m_position = qBound(m_minimum, position, m_maximum);
}

void UpDown::press(Button button)
{
    // At the limit 6, Next asks for 7 and setPosition gives back 6.
    setPosition(m_position + (button == Next ? 1 : -1));
    emit clicked(button);
}
