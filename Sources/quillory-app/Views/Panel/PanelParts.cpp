/*
 * Makes plain-text labels in a given font and ink, and sets widgets into a column with margins of
 * their own.
 */
#include "Views/Panel/PanelParts.h"

#include "Views/Parts/Color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The palette goes unused; it is there so that the function fits the ink parameter of label.
QColor PanelParts::red(const QPalette &)
{
    return Color::red();
}

QLabel *PanelParts::label(const QString &text, const QFont &font, QColor (*ink)(const QPalette &), QWidget *parent, bool wrap)
{
    auto *shown = new QLabel(text, parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setFont(font);
    shown->setWordWrap(wrap);
    Color::ink(*shown, ink);
    return shown;
}

void PanelParts::inset(QVBoxLayout *column, QWidget *widget, int left, int top, int right, int bottom)
{
    auto *box = new QHBoxLayout;
    box->setContentsMargins(left, top, right, bottom);
    box->addWidget(widget);
    column->addLayout(box);
}
