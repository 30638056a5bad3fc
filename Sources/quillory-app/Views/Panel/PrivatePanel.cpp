/*
 * Shows the private people, items and locked notes in a scrolling list between a fixed header and
 * footer. The constructor makes the frame once; rebuild then makes a fresh PrivatePanelModel and a
 * whole new list widget when PageRefresh calls it. While the panel is hidden, rebuild only marks
 * it stale, and showEvent catches up and starts the one-second tick that hideEvent stops. The gate
 * is held through a QPointer, which rebuild, tick, the lock button and the row clicks check before
 * they use the model.
 */
#include "Views/Panel/PrivatePanel.h"

#include "Model/ItemActions.h"
#include "Model/PageRefresh.h"
#include "Model/PrivacyGate.h"
#include "Symbols.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Panel/PanelLine.h"
#include "Views/Panel/PanelParts.h"
#include "Views/Panel/PrivatePanelModel.h"
#include "Views/Parts/Avatar.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Parts/SymbolInk.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

using PanelParts::inset;
using PanelParts::label;
using PanelParts::red;

QPushButton *capsule(const QString &name, const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFont(pixelFont(12.5, QFont::Medium));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The handler holds its own copy of the entries, because the PrivatePanelModel that made them is
// gone once rebuild returns. The row is also the connection's context, so the handler goes with
// it.
void offerMenu(QWidget *row, const QList<MenuEntry> &entries)
{
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(row, &QWidget::customContextMenuRequested, row, [row, entries](const QPoint &at) {
        QMenu menu(row);
        MenuEntry::fill(menu, entries);
        menu.exec(row->mapToGlobal(at));
    });
}

} // namespace

PrivatePanel::PrivatePanel(const Parts &parts, QWidget *parent) : QWidget(parent), parts(parts), privacy(&parts.panel.privacy)
{
    setObjectName(QStringLiteral("privatePanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 8);
    header->setSpacing(8);
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("lock.open.fill"), 12, Color::accent(palette()), devicePixelRatioF()));
    header->addWidget(symbol);
    header->addWidget(label(PrivatePanelModel::title(), pixelFont(13, QFont::DemiBold), Color::primary, this));
    header->addStretch();
    // Stays empty until the first tick, which comes when the panel is shown.
    left = label(QString(), pixelFont(11.5), Color::secondary, this);
    left->setObjectName(QStringLiteral("countdown"));
    header->addWidget(left);
    column->addLayout(header);

    problemText = label(QString(), pixelFont(12), red, this, true);
    problemText->setObjectName(QStringLiteral("privateProblem"));
    inset(column, problemText, 16, 0, 16, 6);

    scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    // Lets the list widget follow the width of the scroll area, on which the shrinking titles
    // rely.
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RasterBands::drawInBands(*scroller->verticalScrollBar());
    column->addWidget(scroller);

    column->addSpacing(10);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    Color::ink(*divider, Color::quaternary);
    column->addWidget(divider);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(12, 10, 12, 0);
    footer->setSpacing(8);
    lock = capsule(QStringLiteral("lockNow"), PrivatePanelModel::lockTitle(), this);
    SymbolInk::apply(*lock, QStringLiteral("lock"), Color::primary);
    connect(lock, &QPushButton::clicked, this, [this] {
        if (privacy)
            PrivatePanelModel::lockNow(*privacy);
    });
    footer->addWidget(lock);
    // Titled by each rebuild, from the bound combo.
    hide = capsule(QStringLiteral("privateHide"), QString(), this);
    connect(hide, &QPushButton::clicked, this, [] { QuickHide::shared().hide(false); });
    footer->addWidget(hide);
    footer->addStretch();
    column->addLayout(footer);

    QLabel *note = label(PrivatePanelModel::footnote(), pixelFont(11), Color::tertiary, this, true);
    inset(column, note, 16, 8, 16, 12);

    using Change = PageRefresh::Change;
    // Day and minute are followed because the rows' leads are worked out from the current time,
    // and keys because the hide button's title names the bound combo.
    refresh = new PageRefresh(parts.changes, Change::content | Change::privacy | Change::day | Change::minute | Change::keys, [this] { rebuild(); }, this);
    refresh->follow(parts.panel.privacy, &PrivacyGate::privateProblemChanged);
    // The panel is not visible yet, so this only sets stale; the first showEvent does the
    // building.
    rebuild();
}

PrivatePanel::~PrivatePanel()
{
    // Once the base destructor runs, this class's hideEvent is out of reach, so a tick still going
    // when a shown panel is destroyed has to be cancelled here.
    if (ticking)
        Clock::current().cancel(*ticking);
}

int PrivatePanel::listCap()
{
    QList<int> heights;
    // Every screen counts, since the panel may open on any of them and the model takes the
    // smallest.
    for (const QScreen *screen : QGuiApplication::screens())
        heights.append(screen->availableGeometry().height());
    return PrivatePanelModel::listCap(heights);
}

void PrivatePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt already counts the widget as visible at this point, so rebuild does its work instead of
    // marking the panel stale again.
    if (stale)
        rebuild();
    // The label may still hold the time from the last showing, so it is set at once rather than a
    // second later.
    tick();
    // A second show event must not start a second timer, whose id would overwrite the first and
    // leave that one with no way to be cancelled.
    if (!ticking)
        ticking = Clock::current().every(1, this, [this] { tick(); });
}

void PrivatePanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The exchange empties ticking along with the cancel, so the next show starts a new timer and
    // the destructor does not cancel this one again.
    if (ticking)
        Clock::current().cancel(*std::exchange(ticking, std::nullopt));
}

bool PrivatePanel::eventFilter(QObject *watched, QEvent *event)
{
    // The scroller has a fixed height, so it would not follow content that grows or shrinks by
    // itself. The event is only watched here and still reaches the content's own layout.
    if (watched == content && event->type() == QEvent::LayoutRequest)
        fit();
    return QWidget::eventFilter(watched, event);
}

// Only writes the label: reaching 0:00 locks nothing here.
void PrivatePanel::tick()
{
    if (privacy)
        left->setText(PrivatePanelModel::countdown(privacy->unlockedUntil(), Clock::current().now()));
}

void PrivatePanel::fit()
{
    // The list is as tall as its content, up to the cap; beyond it, it scrolls.
    const int wanted = content ? content->sizeHint().height() : 0;
    // With one screen 800 px high the cap is 540: content of 300 px gets 300, and content of 900
    // px gets 540 and scrolls.
    scroller->setFixedHeight(std::min(listCap(), wanted));
}

void PrivatePanel::rebuild()
{
    // parts.panel holds a plain reference to the gate, so this check has to come before a model is
    // made from it.
    if (!privacy)
        return;
    if (!isVisible()) {
        stale = true;
        return;
    }
    stale = false;
    // One snapshot feeds the whole rebuild, so the headings and the rows agree with each other.
    const PrivatePanelModel panel(parts.panel);
    tick();
    problemText->setText(panel.problem().value_or(QString()));
    problemText->setVisible(panel.problem().has_value());
    hide->setText(panel.hideTitle());

    // Has no parent until the scroller takes it over at the end; the rows are built on it out of
    // sight, while the old list stays in place.
    auto *made = new QWidget;
    auto *sections = new QVBoxLayout(made);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);
    const auto head = [&](const QString &title) {
        inset(sections, label(title, pixelFont(12, QFont::Medium), Color::secondary, made), 16, 8, 16, 4);
    };
    if (const std::optional<QString> empty = panel.emptyText()) {
        QLabel *text = label(*empty, pixelFont(12.5), Color::secondary, made, true);
        text->setObjectName(QStringLiteral("privateEmpty"));
        inset(sections, text, 16, 8, 16, 8);
    }
    if (!panel.people().isEmpty()) {
        head(panel.peopleTitle());
        for (const PrivatePanelModel::PersonRow &person : panel.people()) {
            auto *row = new QWidget(made);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(16, 5, 16, 5);
            line->setSpacing(10);
            line->addWidget(new Avatar(person.person.title, 22, row));
            QLabel *name = label(person.person.title, pixelFont(13.5), Color::primary, row);
            // A long name gives way to the count beside it, as the list cannot scroll sideways.
            name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            line->addWidget(name, 1);
            line->addWidget(label(person.count, pixelFont(11.5), Color::tertiary, row));
            offerMenu(row, panel.personMenu(person.person));
            sections->addWidget(row);
        }
    }
    const auto lines = [&](const QList<MenuBarPanelModel::Line> &rows, bool menu) {
        for (const MenuBarPanelModel::Line &row : rows) {
            auto *line = new PanelLine(row, made);
            // The item is copied into the handler, so the click does not depend on the snapshot.
            // The gate's QPointer stands in for the whole model here: once it is null, actions is
            // not touched.
            connect(line, &QAbstractButton::clicked, this, [this, item = row.item] {
                if (privacy)
                    parts.actions.open(item);
            });
            // Off for the locked notes, whose rows only open.
            if (menu)
                offerMenu(line, panel.itemMenu(row.item));
            sections->addWidget(line);
        }
    };
    if (!panel.items().isEmpty()) {
        head(panel.itemsTitle());
        lines(panel.items(), true);
    }
    if (!panel.lockedNotes().isEmpty()) {
        head(panel.notesTitle());
        lines(panel.lockedNotes(), false);
    }
    // Takes up any spare height, so the rows stay together at the top.
    sections->addStretch();

    // Has to come before setWidget, which deletes the old list and would leave content pointing at
    // a destroyed widget.
    if (content)
        content->removeEventFilter(this);
    scroller->setWidget(made);
    content = made;
    content->installEventFilter(this);
    // Measures content, so it must follow the assignment above; otherwise the height would be that
    // of the old list.
    fit();
}

#include "moc_PrivatePanel.cpp"
