/*
 * Builds the popup once and then refills its changing parts from a fresh ZoneList. Typing, a zone
 * change and the minute tick all lead to refresh(), which rewrites the heading, replaces the rows
 * and fits the height. A click on a row, or Return through chooseFirst(), ends in choose(), which
 * sets the zone on the model and then calls the close callback. The model is held by a QPointer,
 * so these paths check it before use.
 */
#include "Views/Parts/ZonePicker.h"

#include "Model/DisplayTime.h"
#include "Model/ModelChanges.h"
#include "Model/PageRefresh.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/SectionLabel.h"
#include "Views/Parts/ZoneList.h"
#include "Views/Parts/ZoneRow.h"
#include "Views/Parts/ZoneTexts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int pickerWidth = 300;

} // namespace

// The widgets are children of the picker and go with it. The first refresh() must come last, since
// it reads the field and writes to the city, the line and the row layout.
ZonePicker::ZonePicker(DisplayTime &time, ModelChanges &changes, std::function<void()> close, QWidget *parent)
    : QWidget(parent, Qt::Popup), time(&time), close(std::move(close))
{
    // A click outside closes the picker and goes nowhere else, so a click on the button that
    // opened it does not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setFixedWidth(pickerWidth);
    setAutoFillBackground(true);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *heading = new QVBoxLayout;
    heading->setContentsMargins(14, 14, 14, 10);
    heading->setSpacing(3);
    heading->addWidget(new SectionLabel(ZoneTexts::heading(), this));
    city = ZoneRow::label(QString(), 17, QFont::DemiBold, Color::primary(palette()), this);
    line = ZoneRow::label(QString(), 12, QFont::Normal, Color::secondary(palette()), this);
    heading->addWidget(city);
    heading->addWidget(line);
    stack->addLayout(heading);

    field = new QLineEdit(this);
    field->setPlaceholderText(ZoneTexts::placeholder());
    field->setClearButtonEnabled(false);
    auto *search = new QHBoxLayout;
    search->setContentsMargins(12, 0, 12, 8);
    search->addWidget(field);
    stack->addLayout(search);

    // The rows have a layout of their own, so refresh() can empty it without touching the search
    // field above or the footnote below.
    list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 8);
    list->setSpacing(0);
    stack->addLayout(list);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    stack->addWidget(divider);

    QLabel *footnote = ZoneRow::label(ZoneTexts::footnote(), 11, QFont::Normal, Color::tertiary(palette()), this);
    footnote->setWordWrap(true);
    auto *foot = new QVBoxLayout;
    foot->setContentsMargins(14, 10, 14, 10);
    foot->addWidget(footnote);
    stack->addLayout(foot);

    connect(field, &QLineEdit::textChanged, this, &ZonePicker::refresh);
    connect(field, &QLineEdit::returnPressed, this, &ZonePicker::chooseFirst);
    PageRefresh::forward(changes, PageRefresh::Change::zone, this, [this] { refresh(); });
    // Each zone's time is worded to the minute.
    new PageRefresh(changes, PageRefresh::Change::minute, [this] { refresh(); }, this);
    refresh();
}

const QStringList &ZonePicker::all()
{
    return ZoneList::all();
}

void ZonePicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Typing goes straight to the search, with no click in the field first.
    field->setFocus(Qt::PopupFocusReason);
}

void ZonePicker::refresh()
{
    if (!time)
        return;
    const ZoneList shown(*time, field->text());
    city->setText(shown.city());
    line->setText(shown.line());

    // The rows and the note go later: a click on a row may be what changed the zone.
    shownRows.clear();
    // takeAt() hands over the layout item but not its widget, which is still a child of the
    // picker. The item is deleted here; the widget is hidden at once so that it does not show
    // among the new rows until its deferred deletion.
    while (QLayoutItem *item = list->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    const QList<ZoneList::Row> rows = shown.rows();
    for (const ZoneList::Row &row : rows) {
        auto *button = new ZoneRow({row.title, row.labelled, row.detail, row.clock, row.offset}, this);
        // The identifier is captured by value because the row list is gone by the time of the
        // click.
        connect(button, &QAbstractButton::clicked, this, [this, id = row.id] { choose(id); });
        list->addWidget(button);
        // Shown now, not from the event loop, so the height below counts it.
        button->show();
        shownRows.append(button);
    }
    if (const std::optional<QString> nothing = shown.nothingFound()) {
        QLabel *note = ZoneRow::label(*nothing, 12.5, QFont::Normal, Color::secondary(palette()), this);
        note->setWordWrap(true);
        note->setContentsMargins(14, 14, 14, 14);
        list->addWidget(note);
        note->show();
    }
    // The width is fixed; the height follows the rows.
    adjustSize();
}

// The zone is set before closing. The callback comes last because it puts the picker away, and
// nothing of the picker is used after it.
void ZonePicker::choose(const QString &id)
{
    if (time)
        time->setZone(id);
    if (close)
        close();
}

void ZonePicker::chooseFirst()
{
    if (!time)
        return;
    // The list is worked out again from the field's present text, so Return does not depend on
    // what the last refresh showed. With a blank query or no match there is no first, and the
    // picker stays open.
    if (const std::optional<QString> first = ZoneList(*time, field->text()).first())
        choose(*first);
}

#include "moc_ZonePicker.cpp"
