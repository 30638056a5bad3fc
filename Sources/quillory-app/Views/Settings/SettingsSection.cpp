/*
 * Builds the widgets of one settings section and keeps them in step with the page. The constructor
 * lays out header, rows and footer once; make() builds each row and hands back a closure that
 * later refreshes it. A fresh section from the page goes through show(), which runs those closures
 * by position, so it has to have the same shape as the one the widgets were built for; fits()
 * tells. Handlers look up what to call in the row last shown, and clicks and picks then emit
 * edited(). Home cards are the exception to the fixed positions: placeCards() finds them by name
 * and moves them.
 */
#include "Views/Settings/SettingsSection.h"

#include "Model/Keys.h"
#include "Symbols.h"
#include "Views/Clocks/CityFinderView.h"
#include "Views/Parts/AppIconView.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Help.h"
#include "Views/Parts/Motion.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/SegmentedPicker.h"
#include "Views/Parts/NamedPicker.h"
#include "Views/Parts/Switch.h"
#include "Views/Settings/ActivityLine.h"
#include "Views/Settings/HomeCardRow.h"
#include "Views/Settings/KeysSettings.h"
#include "Views/Settings/SettingsText.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

using Row = SettingsPage::Row;
using Kind = SettingsPage::Row::Kind;
using Tone = SettingsPage::Tone;

// Characters past which a value beside its label may wrap.
constexpr qsizetype longValue = 48;

// The label is set to plain text because QLabel otherwise guesses, and a name with markup in it
// would be rendered as rich text. It has no parent yet; the layout it is added to gives it one.
QLabel *text(Tone tone, bool wrap = false)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    SettingsText::setTone(*label, tone);
    return label;
}

// An empty text hides the label, so the layout leaves no gap or spacing for it. The tone is set
// again each time, as a row may come back with another one.
void setShown(QLabel *label, const QString &shown, Tone tone)
{
    label->setText(shown);
    label->setVisible(!shown.isEmpty());
    SettingsText::setTone(*label, tone);
}

// The symbol before a text, in the text's tone.
void setSymbol(QLabel *label, const QString &symbol, Tone tone)
{
    label->setVisible(!symbol.isEmpty());
    if (!symbol.isEmpty()) {
        // The symbol is as tall as a line of the label's font, and drawn for the screen's pixel
        // ratio so that it stays sharp.
        const int size = QFontMetrics(label->font()).height();
        label->setPixmap(Symbols::pixmap(symbol, size, SettingsText::color(label->palette(), tone), label->devicePixelRatioF()));
    }
}

// Each title carries its raw value as item data, which the picker's handler reads back when the
// user chooses. Signals are blocked because clear() and the first addItem() both change the
// current index.
void fillChoices(QComboBox *box, const Row &row)
{
    const QSignalBlocker quiet(box);
    box->clear();
    for (const SettingsPage::Choice &choice : row.choices)
        box->addItem(choice.title, choice.raw);
}

// Pairs widgets and row buttons by position and stops at the shorter list, so an activity row can
// pass its single Undo button.
void showButtons(const QList<QPushButton *> &buttons, const Row &row)
{
    for (qsizetype at = 0; at < buttons.size() && at < row.buttons.size(); ++at) {
        buttons[at]->setText(row.buttons[at].title);
        buttons[at]->setEnabled(row.buttons[at].enabled);
        buttons[at]->setToolTip(row.buttons[at].help);
    }
}

// The position of the first choice whose raw value is the row's value: with raw values a, b, c and
// the value c it is 2. A value that is not among the choices gives -1, which leaves a combo box
// with nothing selected.
int chosen(const Row &row)
{
    for (qsizetype at = 0; at < row.choices.size(); ++at) {
        if (row.choices[at].raw == row.value)
            return int(at);
    }
    return -1;
}

} // namespace

// What is made here stays for the life of the section: which rows there are, their kinds and their
// controls. Texts, states and actions come from show(), at the end here and again on each refresh.
SettingsSection::SettingsSection(Keys &keys, std::function<QWidget *()> zoneButton, SettingsPage &page, const SettingsPage::Section &section,
                                 QWidget *parent)
    : QWidget(parent), keys(&keys), zoneButton(std::move(zoneButton)), page(page), shown(shape(section)), header(new QLabel), footer(text(Tone::secondary, true))
{
    setObjectName(section.name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(4, 0, 4, 0);
    header->setTextFormat(Qt::PlainText);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    heading->addWidget(header, 1);
    if (section.headerButton) {
        headerButton = new QPushButton;
        headerButton->setObjectName(section.headerButton->name);
        headerButton->setFlat(true);
        // The click uses `headerAction`, which show() replaces, and not the button the section was
        // built with. The spring is stored before the action runs, so a refresh that the action
        // sets off already finds it.
        connect(headerButton, &QPushButton::clicked, this, [this] {
            if (headerAction && headerAction->action) {
                nextSpring = headerAction->spring;
                headerAction->action();
            }
            emit edited();
        });
        heading->addWidget(headerButton);
    }
    column->addLayout(heading);

    auto *content = new QWidget;
    rows = new QVBoxLayout(content);
    rows->setContentsMargins(14, 10, 14, 10);
    rows->setSpacing(8);
    // Dividers go between rows only, so three rows have two. They are kept in a list because
    // placeCards() empties the layout and puts them back.
    for (qsizetype at = 0; at < section.rows.size(); ++at) {
        if (at > 0) {
            auto *divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            SettingsText::setTone(*divider, Tone::tertiary);
            rows->addWidget(divider);
            dividers << divider;
        }
        std::function<void(const Row &)> update;
        rows->addWidget(make(section.rows[at], update));
        // Kept in row order: `updates[at]` refreshes the widget made for `section.rows[at]`, which
        // is how show() pairs them.
        updates << update;
    }
    column->addWidget(new Panel(content, 10, false));

    footer->setFont(SettingsText::callout(footer->font()));
    footer->setContentsMargins(4, 0, 4, 0);
    column->addWidget(footer);
    // Last, because show() needs the updates filled and makes labels visible; one that had no
    // parent yet would open as a window of its own.
    show(section);
}

// A key for what the widgets are built from. With K as the raw value of a row's kind, a picker
// named p with the choices a and b adds "K:p=a=b". Texts, the current value, and the on and
// enabled states are left out, so a change in those is shown in place. Anything a control is built
// from only once, such as a new kind of row's parts, belongs in the key.
QString SettingsSection::shape(const SettingsPage::Section &section)
{
    // Home cards keep their rows in any order: the rows move with them.
    QStringList parts{section.name};
    QStringList cards;
    for (const Row &row : section.rows) {
        // An agent's new action moves every logged one down a row: the rows take the actions
        // they now show, and their Undo buttons, in place.
        const bool activity = row.kind == Kind::activity;
        // Activity rows add only their kind, but each adds a part of its own, so a change in their
        // number still changes the shape.
        QString part = rawValue(row.kind) + QLatin1Char(':') + (activity ? QString() : row.name);
        if (!activity) {
            for (const SettingsPage::Button &button : row.buttons)
                part += QLatin1Char('/') + button.name;
        }
        for (const SettingsPage::Choice &choice : row.choices)
            part += QLatin1Char('=') + choice.raw;
        // A city added or removed changes the shape. That keeps the chip positions captured by the
        // remove buttons matched to the chips in the row.
        for (const SettingsPage::Chip &chip : row.chips)
            part += QLatin1Char('@') + chip.id;
        (row.kind == Kind::homeCard ? cards : parts) << part;
    }
    // Sorted, the cards b, a and the cards a, b give the same key, so a new order is left to
    // placeCards() while a card that comes or goes changes the shape.
    cards.sort();
    return (parts + cards).join(QLatin1Char('|'));
}

// Ask this before show(): when it is false, the closures would be handed rows of another kind or
// with other controls.
bool SettingsSection::fits(const SettingsPage::Section &section) const
{
    return shape(section) == shown;
}

void SettingsSection::show(const SettingsPage::Section &section)
{
    header->setText(section.header);
    // With a header button the label stays visible even when empty, since its stretch is what
    // holds the button at the trailing edge.
    header->setVisible(!section.header.isEmpty() || headerButton);
    headerAction = section.headerButton;
    if (headerButton && section.headerButton) {
        headerButton->setText(section.headerButton->title);
        headerButton->setEnabled(section.headerButton->enabled);
    }
    footer->setText(section.footer.value_or(QString()));
    // Whether a footer is set decides this, not its text: a footer set to an empty string still
    // takes its place.
    footer->setVisible(bool(section.footer));
    for (qsizetype at = 0; at < section.rows.size() && at < updates.size(); ++at)
        updates[at](section.rows[at]);
    placeCards(section);
}

// Refreshes the Home cards and, when their order has changed, lays them out anew and lets each
// glide to its place.
void SettingsSection::placeCards(const SettingsPage::Section &section)
{
    // Taken and reset before any early return, so a spring counts for one refresh only, even one
    // that moves nothing. Later refreshes use zero until a control sets it again.
    const double spring = std::exchange(nextSpring, 0);
    QList<HomeCardRow *> order;
    for (const Row &row : section.rows) {
        // Rows that are not Home cards have no entry, so the lookup gives null and they are passed
        // over.
        if (HomeCardRow *card = cards.value(row.name)) {
            card->show(row);
            order << card;
        }
    }
    // The order now in the layout; the cast gives null for the dividers between the cards.
    QList<HomeCardRow *> before;
    for (int at = 0; at < rows->count(); ++at) {
        if (auto *card = qobject_cast<HomeCardRow *>(rows->itemAt(at)->widget()))
            before << card;
    }
    if (order.isEmpty() || order == before)
        return;
    // The cards in their new order between the same dividers; each glides from where it was.
    QHash<HomeCardRow *, QRect> was;
    // Read before the layout is emptied, as these places are where the glides start.
    for (HomeCardRow *card : order)
        was.insert(card, card->geometry());
    // Deleting a layout item leaves its widget alive, still a child of the panel's content. Only
    // cards and their dividers are put back below, so this counts on a section with cards having
    // no other rows.
    while (QLayoutItem *item = rows->takeAt(0))
        delete item;
    for (qsizetype at = 0; at < order.size(); ++at) {
        if (at > 0 && at - 1 < dividers.size())
            rows->addWidget(dividers[at - 1]);
        rows->addWidget(order[at]);
    }
    // Lays the rows out now instead of at the next event, so geometry() below gives the final
    // places.
    rows->activate();
    lastSpring = spring;
    for (HomeCardRow *card : order) {
        const QRect to = card->geometry();
        if (to == was.value(card))
            continue;
        // The layout has already put the card at its new place, so it goes back to the old one
        // first and moves from there.
        card->setGeometry(was.value(card));
        Motion::place(*card, to, spring);
    }
}

// Opens the city finder as a popup under `below`. A 20 wide button and a 300 wide panel give an
// offset of -140, so the panel reaches equally far past both sides.
void SettingsSection::findCity(const std::shared_ptr<Row> &current, QWidget *below)
{
    QSet<QString> listed;
    for (const SettingsPage::Chip &chip : current->chips)
        listed.insert(chip.id);
    // The callback is made before the finder exists, so it holds a shared slot that is filled by
    // the assignment. The QPointer inside turns null once the finder is deleted on closing.
    auto panel = std::make_shared<QPointer<CityFinderView>>();
    *panel = new CityFinderView(
        SettingsPage::cityFinderTitle(), listed,
        [this, current, panel](const QString &id) {
            if (current->choose)
                current->choose(id);
            if (*panel)
                (*panel)->close();
            emit edited();
        },
        below, Qt::Popup);
    (*panel)->setAttribute(Qt::WA_DeleteOnClose);
    (*panel)->adjustSize();
    // Hanging from the button's bottom edge, centred on it.
    (*panel)->move(below->mapToGlobal(QPoint((below->width() - (*panel)->width()) / 2, below->height())));
    (*panel)->show();
}

// Makes the row's buttons without texts; showButtons() fills those in on each update. `made`
// collects them in row order for the caller's update closure.
QWidget *SettingsSection::buttons(const std::shared_ptr<Row> &current, QList<QPushButton *> &made)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (qsizetype at = 0; at < current->buttons.size(); ++at) {
        auto *button = new QPushButton;
        button->setObjectName(current->buttons[at].name);
        // Captures the position and not the action, so a click runs the action of the row last
        // shown. The bound is checked as that row may have been replaced since.
        connect(button, &QPushButton::clicked, this, [this, current, at] {
            if (at < current->buttons.size() && current->buttons[at].action)
                current->buttons[at].action();
            emit edited();
        });
        row->addWidget(button);
        made << button;
    }
    // Only ever hidden here: showing it before it has a parent would open it as a window.
    if (made.isEmpty())
        holder->hide();
    return holder;
}

// Builds the widget for one row and sets `update` to the closure that fills it. Nothing but the
// structure and names is set here, so the row is not ready to be seen until `update` has run.
QWidget *SettingsSection::make(const Row &first, std::function<void(const Row &)> &update)
{
    // One copy of the row shared by the handlers and the update closure. Each update overwrites
    // it, and the handlers then call the new row's functions without being connected again.
    const auto current = std::make_shared<Row>(first);
    auto *widget = new QWidget;
    widget->setObjectName(first.name + QStringLiteral("Row"));
    auto *line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    QList<QPushButton *> made;

    switch (first.kind) {
    case Kind::toggle: {
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = text(Tone::plain, true);
        QLabel *subtitle = text(Tone::secondary, true);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        auto *toggle = new Switch;
        toggle->setObjectName(first.name);
        line->addWidget(toggle, 0, Qt::AlignTop);
        // clicked comes from the user alone; setChecked() in the update does not send it, so a
        // refresh never calls `flip`.
        connect(toggle, &QAbstractButton::clicked, this, [this, current](bool on) {
            if (current->flip)
                current->flip(on);
            emit edited();
        });
        update = [current, title, subtitle, toggle](const Row &row) {
            *current = row;
            title->setText(row.label);
            setShown(subtitle, row.text, Tone::secondary);
            // Shows the state the page reports, so a switch whose change did not take goes back at
            // the next refresh.
            toggle->setChecked(row.on);
            toggle->setEnabled(row.enabled);
            toggle->setAccessibleName(row.label);
        };
        break;
    }
    case Kind::picker:
    case Kind::reach: {
        // Agent reach is a picker with an app icon before it. The first icon is used, and an empty
        // name when the row has none.
        if (first.kind == Kind::reach) {
            auto *icon = new AppIconView(20);
            icon->setApp(first.icons.value(0));
            line->addWidget(icon);
        }
        QLabel *label = text(Tone::plain, true);
        line->addWidget(label, 1);
        auto *box = new NamedPicker;
        box->setObjectName(first.name);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        fillChoices(box, first);
        line->addWidget(box);
        // activated is sent for a choice by the user and not for setCurrentIndex(), so refreshing
        // the box does not write the value back.
        connect(box, &QComboBox::activated, this, [this, current, box](int at) {
            if (current->choose)
                current->choose(box->itemData(at).toString());
            emit edited();
        });
        update = [current, label, box](const Row &row) {
            *current = row;
            label->setText(row.label);
            box->setAccessibleName(row.label);
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(chosen(row));
            box->setEnabled(row.enabled);
        };
        break;
    }
    case Kind::segmented: {
        QLabel *label = text(Tone::plain);
        line->addWidget(label, 1);
        auto *segments = new SegmentedPicker;
        segments->setObjectName(first.name);
        line->addWidget(segments);
        connect(segments, &SegmentedPicker::chose, this, [this, current](int at) {
            if (current->choose && at >= 0 && at < current->choices.size())
                current->choose(current->choices[at].raw);
            emit edited();
        });
        update = [current, label, segments](const Row &row) {
            *current = row;
            label->setText(row.label);
            QStringList titles;
            for (const SettingsPage::Choice &choice : row.choices)
                titles << choice.title;
            // The titles are handed over again on each update, together with the position of the
            // current value.
            segments->setSegments(titles, chosen(row));
            segments->setEnabled(row.enabled);
        };
        break;
    }
    case Kind::field: {
        QLabel *label = text(Tone::plain);
        line->addWidget(label);
        auto *field = new QLineEdit;
        field->setObjectName(first.name);
        line->addWidget(field, 1);
        // textEdited is sent for typing but not for setText(), so a refresh does not call
        // `choose`. Each keystroke is passed on at once, and unlike the other controls the field
        // emits no edited().
        connect(field, &QLineEdit::textEdited, this, [current](const QString &typed) {
            if (current->choose)
                current->choose(typed);
        });
        update = [current, label, field](const Row &row) {
            *current = row;
            label->setText(row.label);
            field->setAccessibleName(row.label);
            // What the user is typing stays as typed.
            if (!field->hasFocus() && field->text() != row.value)
                field->setText(row.value);
            field->setEnabled(row.enabled);
        };
        break;
    }
    case Kind::note: {
        auto *column = new QVBoxLayout;
        column->setSpacing(6);
        QLabel *note = text(first.tone, true);
        note->setObjectName(first.name);
        note->setFont(SettingsText::callout(note->font()));
        column->addWidget(note);
        auto *holder = buttons(current, made);
        column->addWidget(holder, 0, Qt::AlignLeft);
        line->addLayout(column, 1);
        // `made` is copied into the closure, so buttons() has to run before this.
        update = [current, note, made](const Row &row) {
            *current = row;
            setShown(note, row.text, row.tone);
            showButtons(made, row);
        };
        break;
    }
    case Kind::line:
    case Kind::zone: {
        // Beside a label the value keeps to the trailing side, wrapping only when it is long;
        // without one it starts the row.
        const bool labelled = !first.label.isEmpty();
        QLabel *label = text(Tone::plain);
        line->addWidget(label);
        if (labelled)
            line->addStretch(1);
        QLabel *symbol = text(first.tone);
        line->addWidget(symbol);
        QLabel *value = text(first.tone, true);
        value->setObjectName(first.name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(value, labelled ? 0 : 1);
        if (first.kind == Kind::zone && keys)
            line->addWidget(zoneButton());
        line->addWidget(buttons(current, made));
        // A text of 48 characters stays on one line; from 49 on it may wrap.
        update = [current, label, symbol, value, made](const Row &row) {
            *current = row;
            setShown(label, row.label, Tone::plain);
            // A short value stays on one line; only a long one (a list of apps) wraps.
            value->setWordWrap(row.text.size() > longValue);
            setShown(value, row.text, row.tone);
            value->setAlignment((row.label.isEmpty() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            setSymbol(symbol, row.symbol, row.tone);
            showButtons(made, row);
        };
        break;
    }
    case Kind::homeCard: {
        // The card is itself the row and sits directly in `rows`, where placeCards() looks for it.
        // Deleting the plain widget takes its layout along.
        delete widget;
        // The row's name has to be the raw value of a Home card, as the result is dereferenced
        // right here.
        auto *card = new HomeCardRow(page, *HomeCards::fromRaw(first.name));
        connect(card, &HomeCardRow::edited, this, [this](double spring) {
            nextSpring = spring;
            emit edited();
        });
        // Keyed by name because positions no longer match once cards have moved; placeCards()
        // refreshes each card through this.
        cards.insert(first.name, card);
        // The rows follow their cards, wherever the cards go.
        update = [](const Row &) {};
        return card;
    }
    case Kind::chips: {
        QLabel *label = text(Tone::plain);
        line->addWidget(label);
        line->addStretch(1);
        auto *chips = new QHBoxLayout;
        chips->setSpacing(6);
        QList<QLabel *> names;
        QList<QToolButton *> removes;
        for (qsizetype at = 0; at < first.chips.size(); ++at) {
            auto *chip = new QFrame;
            chip->setObjectName(QStringLiteral("chip"));
            // The rule names the chip by its object name: QLabel is a QFrame too, so a rule for
            // every QFrame would also give the city's label a background.
            chip->setStyleSheet(QStringLiteral("QFrame#chip { border-radius: 9px; background: rgba(127, 127, 127, 0.14); }"));
            auto *inside = new QHBoxLayout(chip);
            inside->setContentsMargins(8, 3, 8, 3);
            inside->setSpacing(4);
            QLabel *name = text(Tone::plain);
            QFont small = name->font();
            small.setPixelSize(12);
            name->setFont(small);
            inside->addWidget(name);
            auto *remove = new QToolButton;
            remove->setObjectName(QStringLiteral("remove ") + first.chips[at].id);
            remove->setAutoRaise(true);
            remove->setIcon(Symbols::icon(QStringLiteral("xmark"), Color::secondary(palette())));
            remove->setIconSize(QSize(8, 8));
            connect(remove, &QToolButton::clicked, this, [this, current, at] {
                if (at < current->chips.size() && current->chips[at].remove)
                    current->chips[at].remove();
                emit edited();
            });
            inside->addWidget(remove);
            chips->addWidget(chip);
            names << name;
            removes << remove;
        }
        line->addLayout(chips);
        // A click here does not run the button's own action. It opens the finder under the button,
        // and the city picked goes to the row's `choose`.
        for (const SettingsPage::Button &button : first.buttons) {
            auto *plus = new QToolButton;
            plus->setObjectName(button.name);
            plus->setAutoRaise(true);
            plus->setIcon(Symbols::icon(QStringLiteral("plus"), Color::secondary(palette())));
            setHelp(*plus, button.help);
            connect(plus, &QToolButton::clicked, this, [this, current, plus] { findCity(current, plus); });
            line->addWidget(plus);
        }
        update = [current, label, names, removes](const Row &row) {
            *current = row;
            label->setText(row.label);
            for (qsizetype at = 0; at < names.size() && at < row.chips.size(); ++at) {
                names[at]->setText(row.chips[at].title);
                setHelp(*removes[at], row.chips[at].help);
            }
        };
        break;
    }
    case Kind::activity: {
        QLabel *time = text(Tone::secondary);
        // Times up to this width leave the texts beside them starting at the same place in each
        // row.
        time->setMinimumWidth(64);
        time->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        line->addWidget(time, 0, Qt::AlignTop);
        auto *what = new ActivityLine;
        line->addWidget(what, 1);
        line->addSpacing(8);
        QLabel *status = text(Tone::tertiary);
        line->addWidget(status, 0, Qt::AlignTop);
        // The row's one button, shown while the action it shows can be taken back.
        auto *undo = new QPushButton;
        connect(undo, &QPushButton::clicked, this, [this, current] {
            if (!current->buttons.isEmpty() && current->buttons.first().action)
                current->buttons.first().action();
            emit edited();
        });
        line->addWidget(undo, 0, Qt::AlignTop);
        // The same widget can show another action after a refresh, so the object names of the row
        // and its button are set here and not just once. The button is hidden, not left out, since
        // the next action shown may have one.
        update = [current, widget, time, what, status, undo](const Row &row) {
            *current = row;
            widget->setObjectName(row.name + QStringLiteral("Row"));
            time->setText(row.label);
            what->setTexts(row.text, row.value);
            setShown(status, row.status, Tone::tertiary);
            undo->setVisible(!row.buttons.isEmpty());
            if (!row.buttons.isEmpty()) {
                undo->setObjectName(row.buttons.first().name);
                showButtons({undo}, row);
            }
        };
        break;
    }
    case Kind::keys: {
        if (keys)
            line->addWidget(new KeysSettings(*keys), 1);
        // The editor works from `keys` and takes nothing from the row, so there is nothing to fill
        // in.
        update = [current](const Row &row) { *current = row; };
        break;
    }
    }
    return widget;
}
