/*
 * Builds a panel of fixed width whose list is made anew from a fresh CityFinder whenever the
 * search text changes. No results are kept, only the row buttons, so Return works out the first
 * match again from the field. A row click and Return both end in the same callback, which may be
 * empty and is then skipped.
 */
#include "Views/Clocks/CityFinderView.h"

#include "Clock.h"
#include "Views/Clocks/CityFinder.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/ZoneRow.h"
#include "Views/Parts/ZoneTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int finderWidth = 300;

} // namespace

CityFinderView::CityFinderView(const QString &title, QSet<QString> skip, std::function<void(const QString &)> pick,
                               QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), skip(std::move(skip)), pick(std::move(pick))
{
    setObjectName(QStringLiteral("cityFinder"));
    setFixedWidth(finderWidth);
    setAutoFillBackground(true);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    QLabel *heading = ZoneRow::label(title, 13, QFont::DemiBold, Color::primary(palette()), this);
    heading->setContentsMargins(14, 14, 14, 8);
    stack->addWidget(heading);

    search = new QLineEdit(this);
    search->setPlaceholderText(ZoneTexts::placeholder());
    auto *field = new QHBoxLayout;
    field->setContentsMargins(12, 0, 12, 8);
    field->addWidget(search);
    stack->addLayout(field);

    list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    stack->addLayout(list);
    stack->addSpacing(8);

    connect(search, &QLineEdit::textChanged, this, &CityFinderView::refresh);
    connect(search, &QLineEdit::returnPressed, this, &CityFinderView::pickFirst);
    // The field is still empty, so this adds no rows and no note; it gives the panel its first
    // size.
    refresh();
}

void CityFinderView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    search->setFocus(Qt::PopupFocusReason);
}

void CityFinderView::refresh()
{
    const CityFinder found(search->text(), skip, Clock::current().now());

    // Later, not now: a click on a row may be what is being handled.
    shownRows.clear();
    // Taking index 0 moves the rest up, so the loop ends when takeAt returns null. Until its
    // deferred deletion a widget remains a child of the panel, so it is hidden to vanish at once.
    // The layout item is a separate object that now belongs to this loop and is deleted directly.
    while (QLayoutItem *item = list->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const CityFinder::Row &row : found.rows()) {
        // No offset: the finder lists places, not how far they are from here.
        auto *button = new ZoneRow({row.city, false, row.region, row.clock, QString()}, this);
        connect(button, &QAbstractButton::clicked, this, [this, id = row.id] {
            if (pick)
                pick(id);
        });
        list->addWidget(button);
        // A layout gives hidden widgets no room, so the row must be shown before adjustSize
        // measures the panel.
        button->show();
        shownRows.append(button);
    }
    if (const std::optional<QString> nothing = found.nothingFound()) {
        QLabel *note = ZoneRow::label(*nothing, 12.5, QFont::Normal, Color::secondary(palette()), this);
        note->setObjectName(QStringLiteral("nothingFound"));
        note->setWordWrap(true);
        note->setContentsMargins(14, 14, 14, 14);
        list->addWidget(note);
        note->show();
    }
    adjustSize();
}

void CityFinderView::pickFirst()
{
    const std::optional<QString> first = CityFinder(search->text(), skip, Clock::current().now()).first();
    if (first && pick)
        pick(*first);
}

#include "moc_CityFinderView.cpp"
