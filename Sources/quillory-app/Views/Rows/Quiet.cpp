/*
 * Nests a muted, wrapping label in a content widget and that in a Panel. The outer layout has no
 * margins, so the panel fills the whole widget and the 14 of inset lies inside it.
 */
#include "Views/Rows/Quiet.h"

#include "Views/Parts/Panel.h"
#include "Views/Parts/MutedLabel.h"

#include <QLabel>
#include <QVBoxLayout>

Quiet::Quiet(const QString &text, QWidget *parent) : QWidget(parent)
{
    auto *content = new QWidget;
    label = mutedLabel(text, 13);
    label->setParent(content);
    label->setWordWrap(true);
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(14, 14, 14, 14);
    inner->addWidget(label);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(content, 14, false));
}

ListRow Quiet::row(QString key, QString text)
{
    return ListRow{WidgetRow::kept(std::move(key), std::move(text), [](const QString &shown) { return new Quiet(shown); })};
}

QString Quiet::text() const
{
    // The label is the widget's only store of the note.
    return label->text();
}

#include "moc_Quiet.cpp"
