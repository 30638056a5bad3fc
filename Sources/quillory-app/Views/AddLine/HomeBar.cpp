/*
 * Lays out the shared line's field, buttons, route row and chips in one panel, then keeps them in
 * step with the model through redraw. Typed text and saving run through LineField; changes of the
 * line or of Ask come back by PageRefresh, and redraw asks AddLineLook what to show. It skips its
 * work while the bar is out of sight, so showEvent has to draw again. redraw also makes and
 * deletes the conversation view as the look calls for it.
 */
#include "Views/AddLine/HomeBar.h"

#include "Model/AddLine.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/AddLine/AddLineLook.h"
#include "Views/AddLine/AddRouteView.h"
#include "Views/AddLine/CreateRow.h"
#include "Views/AddLine/LineField.h"
#include "Views/AddLine/LineTexts.h"
#include "Views/AddLine/OutOfSight.h"
#include "Views/AddLine/StopButton.h"
#include "Views/Ask/HomeConversation.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/Placeholder.h"
#include "Views/Parts/ProminentButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

HomeBar::HomeBar(const SharedLineParts &parts, QWidget *parent)
    : QWidget(parent), adds(parts.adds), rows(parts.rows), line(&parts.line)
{
    setObjectName(QStringLiteral("homeBar"));
    const AddLineLook look = AddLineLook::of(adds.ask, adds.adder, parts.line);

    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(14, 14, 14, 14);
    inner->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    symbol = new QLabel(content);
    symbol->setObjectName(QStringLiteral("lineSymbol"));
    symbol->setFixedSize(19, 19);
    row->addWidget(symbol);
    input = new LineField(adds, parts.line, std::nullopt, 15.5, content);
    input->setObjectName(QStringLiteral("homeField"));
    // Home's own placeholder, whatever destination is forced.
    setPlaceholder(*input, look.ai ? LineTexts::homeAsk : LineTexts::homePlain);
    row->addWidget(input, 1);
    stop = new StopButton(adds.ask, 18, content);
    row->addWidget(stop);
    button = new ProminentButton(QString(), content);
    button->setObjectName(QStringLiteral("lineButton"));
    connect(button, &QPushButton::clicked, input, &LineField::save);
    row->addWidget(button);
    inner->addLayout(row);
    route = new AddRouteView(adds, parts.changes, parts.line, look.ai, std::nullopt, content);
    inner->addWidget(route);
    inner->addWidget(new CreateRow(
        parts.apps,
        [this](Dest dest) {
            if (!line)
                return;
            // A chip both fixes the destination and sets asks to false, so that the text is added
            // there and not asked; the focus then goes to the field for typing.
            line->setPreset(dest);
            line->setAsks(false);
            input->setFocus(Qt::OtherFocusReason);
        },
        content));

    panel = new Panel(content, 14, false, this);
    connect(input, &LineField::focusChanged, panel, &Panel::setLit);
    column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(panel);

    PageRefresh::forward(parts.changes, PageRefresh::Change::addLine | PageRefresh::Change::ask, this, [this] { redraw(); });
    // In a window already on screen this does nothing, as the bar itself is not visible yet, and
    // showEvent draws it; before the window shows, it draws here.
    redraw();
}

QSize HomeBar::minimumSizeHint() const
{
    // The line follows the page's width and never widens it: in a window narrower than the
    // row of "New" icons, that row shows cut inside the line.
    return {0, QWidget::minimumSizeHint().height()};
}

void HomeBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (line)
        line->setOpen(false);
    redraw();
}

void HomeBar::redraw()
{
    if (!line || outOfSight(*this))
        return;
    const AddLineLook look = AddLineLook::of(adds.ask, adds.adder, *line);
    if (look.symbol != shownSymbol) {
        shownSymbol = look.symbol;
        symbol->setPixmap(Symbols::pixmap(look.symbol, 19, Color::accent(palette()), devicePixelRatioF()));
    }
    // A key seldom shows or hides a part, and setVisible lays the line out again even then.
    const auto show = [](QWidget *part, bool shown) {
        // isHidden tells the part's own state whatever its ancestors show, where isVisible would
        // be false under a hidden parent. A part already shown gives false against true, so
        // nothing is called.
        if (part->isHidden() == shown)
            part->setVisible(shown);
    };
    show(stop, look.stop());
    show(button, look.offered);
    button->setText(look.button);
    button->setEnabled(look.enabled);
    // A blank line keeps the route row while it has a flash to show.
    show(route, !look.blank || line->flash().has_value());
    if (look.conversation && !talk) {
        talk = new HomeConversation(adds.ask, rows, false, 460, this);
        column->addWidget(talk);
        talk->show();
    } else if (!look.conversation && talk) {
        // Deleting the widget clears the QPointer, so the next conversation finds talk null and
        // makes a new view.
        delete talk.data();
    }
}

#include "moc_HomeBar.cpp"
