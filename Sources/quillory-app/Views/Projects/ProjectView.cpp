/*
 * Draws one project's page as a single list of rows and carries out its toolbar actions,
 * suggestion buttons and drops. A content change, an edit in the search field or a resized lead
 * asks refresh for a drawing, and redraw() reads the project afresh, sets titles and toolbar, and
 * hands the rows built by body() to the list. Each drawing leaves two things behind: shownProject,
 * which the actions and drops work on and without which they do nothing, and drawn, from which
 * body() can lay out the rows again. Suggestions come from a queued call after the drawing, so the
 * members appear without waiting for them.
 */
#include "Views/Projects/ProjectView.h"

#include "MainTask.h"
#include "Model/PageRefresh.h"
#include "Model/ProjectBook.h"
#include "Symbols.h"
#include "TaskQueue.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Help.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Parts/MenuEntry.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/Placeholder.h"
#include "Views/Parts/PlainTip.h"
#include "Views/Parts/SectionHead.h"
#include "Views/Parts/Unavailable.h"
#include "Views/Projects/AddToProjectSheet.h"
#include "Views/Projects/FlashLine.h"
#include "Views/Rows/ItemList.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/ProjectDropRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Space between the page's parts, and between a section's head and its rows.
constexpr int partGap = 22;
constexpr int headGap = 8;
constexpr int widest = 760;

// A toolbar entry drawn as a button of its own: the open-tabs entry shows its title beside its
// symbol, and More opens its menu at once.
class ButtonItem final : public QWidgetAction {
public:
    ButtonItem(Qt::ToolButtonStyle style, QObject *parent) : QWidgetAction(parent), style(style) {}

protected:
    // Called by Qt for each container that shows the action. It reads the style and the menu once,
    // so both must be set before the action goes into a toolbar.
    QWidget *createWidget(QWidget *parent) override
    {
        auto *button = new QToolButton(parent);
        button->setObjectName(objectName());
        button->setAutoRaise(true);
        button->setToolButtonStyle(style);
        // The button now takes its text, icon, tooltip, enabled state and visibility from the
        // action, so setToolbar() only has to change the action.
        button->setDefaultAction(this);
        // This has to follow setDefaultAction(), which gives a button whose action has a menu the
        // split-arrow popup mode.
        if (menu())
            button->setPopupMode(QToolButton::InstantPopup);
        return button;
    }

private:
    Qt::ToolButtonStyle style;
};

// What lies over the page while a drag it takes is over it: an accent ring inset from the
// edges over a faint accent fill. It takes no clicks.
class DropHighlight final : public QWidget {
public:
    // The highlight is a child outside any layout, so setDropping() and resizeEvent() have to size
    // it. It starts hidden, which is also what makes dropping() false at first.
    explicit DropHighlight(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("dropHighlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        constexpr qreal inset = 10;
        constexpr qreal ring = 2.5;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Color::accent(palette());
        fill.setAlphaF(0.05);
        // In a page of 400 by 300 the shape is 380 by 280 at (10, 10). The pen is centred on its
        // path, so the path moves in by another 1.25 and the ring's outer edge falls on the shape.
        // The path's corner radius of 12.75 plus that 1.25 gives an outer radius of 14.
        const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(Color::accent(palette()), ring));
        painter.setBrush(fill);
        // The ring drawn inside the shape.
        painter.drawRoundedRect(shape.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2), 14 - ring / 2, 14 - ring / 2);
    }
};

// A flat button whose text is in a colour of the palette, light or dark.
class TintedButton final : public QPushButton {
public:
    // Takes the function that picks the colour, not a colour, so the ink can be worked out again
    // from a new palette.
    TintedButton(const QString &text, QColor (*from)(const QPalette &)) : QPushButton(text), from(from)
    {
        setFlat(true);
        tint();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QPushButton::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            tint();
    }

private:
    // Setting the palette sends another PaletteChange, which comes back here through
    // changeEvent(). The comparison ends that loop: the second call finds the ink already in place
    // and returns.
    void tint()
    {
        QPalette colours = palette();
        const QColor ink = from(colours);
        if (colours.color(QPalette::ButtonText) == ink)
            return;
        colours.setColor(QPalette::ButtonText, ink);
        setPalette(colours);
    }

    QColor (*from)(const QPalette &);
};

// The label has no parent or window yet, so the pixel ratio comes from the widget it will lie on.
// The pixmap is drawn once, in the ink given here.
QLabel *symbolLabel(const QString &symbol, int size, const QColor &ink, const QWidget &on)
{
    auto *label = new QLabel;
    label->setPixmap(Symbols::pixmap(symbol, size, ink, on.devicePixelRatioF()));
    return label;
}

// Plain text is set explicitly because QLabel otherwise guesses the format: a project named
// "<b>Plans</b>" would appear as bold "Plans" instead of letter for letter.
QLabel *plainLabel(const QString &text, qreal size, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(size, weight));
    return label;
}

// The empty project's panel: its title, three ways to add, and what a project is.
QWidget *emptyPanel(const QString &name)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    QLabel *title = plainLabel(ProjectPage::emptyTitle(name), 15, QFont::DemiBold);
    title->setObjectName(QStringLiteral("emptyTitle"));
    column->addWidget(title);
    auto *hints = new QVBoxLayout;
    hints->setSpacing(6);
    for (const ProjectPage::Hint &hint : ProjectPage::emptyHints()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        QLabel *symbol = symbolLabel(hint.symbol, 13, Color::secondary(content->palette()), *content);
        // Symbols differ in width, so a fixed column of 18 keeps the hints aligned: with the
        // spacing of 6, every text starts 24 from the line's left edge.
        symbol->setFixedWidth(18);
        symbol->setAlignment(Qt::AlignCenter);
        line->addWidget(symbol);
        QLabel *text = plainLabel(hint.text, 13);
        text->setObjectName(QStringLiteral("hint"));
        line->addWidget(text, 1);
        hints->addLayout(line);
    }
    column->addLayout(hints);
    column->addSpacing(2);
    QLabel *note = mutedLabel(ProjectPage::emptyNote(), 12);
    note->setWordWrap(true);
    column->addWidget(note);
    return new Panel(content, 14, false);
}

} // namespace

ProjectView::ProjectView(const Parts &parts, const QString &id, QWidget *parent)
    : Page(parent), parts(parts), book(&parts.page.projects), view(parts.page, id), members(parts.page.projects, parts.page.privacy, parts.page.revision), stack(new QStackedWidget(this)),
      placeholder(new Unavailable(ProjectPage::placeholderSymbol(), ProjectPage::placeholderTitle(), ProjectPage::placeholderDescription())),
      content(new QWidget), head(new QVBoxLayout), searchRow(new QWidget), search(new QLineEdit), clear(new QToolButton),
      flashRow(new QWidget), flashText(plainLabel(QString(), 12)), rows(new LongList(parts.rows, widest)), highlight(new DropHighlight(this)),
      flashLine(new FlashLine(this)), openTabsItem(new ButtonItem(Qt::ToolButtonTextBesideIcon, this)),
      saveTabsItem(new QAction(this)), addItem(new QAction(this)), moreItem(new ButtonItem(Qt::ToolButtonIconOnly, this))
{
    setObjectName(QStringLiteral("projectPage"));
    setAcceptDrops(true);
    takesItems(*this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    stack->addWidget(placeholder);
    stack->addWidget(content);

    // The add line, the search row and the flash line lead the list and scroll with it; the list
    // remakes the widgets among its rows whenever they change, where these keep what is typed and
    // the focus.
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *headArea = new QWidget;
    headArea->setObjectName(QStringLiteral("projectHead"));
    headArea->setLayout(head);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(partGap);
    column->addWidget(rows, 1);
    rows->setProject(id);
    // The lead lies over the top of the list instead of being one of its rows. body() leaves room
    // for it with its first row, which counts the same top margin, so the two must change
    // together.
    rows->setLead(headArea, RowMetrics::pageMarginY);

    const QPalette colours = palette();
    auto *searchLine = new QHBoxLayout(searchRow);
    searchLine->setContentsMargins(12, 8, 12, 8);
    searchLine->setSpacing(8);
    searchLine->addWidget(symbolLabel(QStringLiteral("magnifyingglass"), 12, Color::secondary(colours), *this));
    search->setObjectName(QStringLiteral("projectSearch"));
    search->setFrame(false);
    search->setFont(pixelFont(13));
    searchLine->addWidget(search, 1);
    clear->setObjectName(QStringLiteral("clearSearch"));
    setHelp(*clear, QStringLiteral("Clear"));
    clear->setAutoRaise(true);
    clear->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), Color::tertiary(colours)));
    clear->hide();
    searchLine->addWidget(clear);
    // From here searchRow is the panel around the row built above, so hiding it in redraw() hides
    // the background as well as the field. The layout had to be filled through the old pointer
    // first.
    searchRow = new Panel(searchRow, 10, false);
    searchRow->setObjectName(QStringLiteral("searchRow"));
    head->addWidget(searchRow);

    auto *flashLineRow = new QHBoxLayout(flashRow);
    flashLineRow->setContentsMargins(0, 0, 0, 0);
    flashLineRow->setSpacing(6);
    flashLineRow->addWidget(symbolLabel(QStringLiteral("checkmark.circle.fill"), 12, Color::green(), *this));
    flashText->setObjectName(QStringLiteral("flashText"));
    flashText->setStyleSheet(QStringLiteral("color: %1").arg(Color::green().name()));
    flashLineRow->addWidget(flashText, 1);
    flashRow->hide();
    head->addWidget(flashRow);

    openTabsItem->setObjectName(QStringLiteral("openTabs"));
    openTabsItem->setIcon(Symbols::icon(QStringLiteral("safari"), Color::primary(colours)));
    openTabsItem->setToolTip(ProjectPage::openTabsHelp());
    saveTabsItem->setObjectName(QStringLiteral("saveTabs"));
    saveTabsItem->setText(ProjectPage::saveTabsTitle());
    saveTabsItem->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.down"), Color::primary(colours)));
    addItem->setObjectName(QStringLiteral("addToProject"));
    addItem->setText(ProjectPage::addTitle());
    addItem->setIcon(Symbols::icon(QStringLiteral("plus"), Color::primary(colours)));
    moreItem->setObjectName(QStringLiteral("more"));
    moreItem->setText(ProjectPage::moreTitle());
    moreItem->setToolTip(ProjectPage::moreTitle());
    moreItem->setIcon(Symbols::icon(QStringLiteral("ellipsis.circle"), Color::primary(colours)));
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("projectMenu"));
    // The entries are made from shownProject when the function runs, so they follow a rename, and
    // there are none while no project shows. Inside the constructor the bare name parts is the
    // parameter, so the member is reached through this.
    MenuEntry::follow(*menu, [this] {
        if (!book || !shownProject)
            return QList<MenuEntry>();
        return this->parts.menu(*shownProject);
    });
    moreItem->setMenu(menu);

    connect(openTabsItem, &QAction::triggered, this, &ProjectView::openTabs);
    connect(saveTabsItem, &QAction::triggered, this, &ProjectView::saveTabs);
    connect(addItem, &QAction::triggered, this, &ProjectView::openSheet);
    connect(clear, &QToolButton::clicked, search, &QLineEdit::clear);
    // The row is visible only while there is a text. Showing or hiding it changes the height of
    // the lead.
    connect(flashLine, &FlashLine::changed, this, [this] {
        flashText->setText(flashLine->text().value_or(QString()));
        flashRow->setVisible(flashLine->text().has_value());
    });

    using Change = PageRefresh::Change;
    // This is assigned here and not among the initialisers, so the connections to it have to come
    // after this line.
    refresh = new PageRefresh(parts.rows.menu.changes, Change::content | Change::privacy | Change::projects | Change::day, [this] { redraw(); }, this);
    connect(search, &QLineEdit::textChanged, refresh, &PageRefresh::request);
    // The first row of the list includes the lead's height, so a lead that grows or shrinks needs
    // the rows built again or they would lie under it or leave a hole.
    connect(rows, &LongList::leadResized, refresh, &PageRefresh::request);
    // The first drawing is made directly, so titles, toolbar and rows are in place when the
    // constructor returns.
    redraw();
}

ProjectView::~ProjectView() = default;

QList<QAction *> ProjectView::toolbarActions() const
{
    return {openTabsItem, saveTabsItem, addItem, moreItem};
}

// Null until a drawing has found the project, and a different widget after a rename, so callers
// should ask again instead of keeping the pointer.
QuickAdd *ProjectView::addLine() const
{
    return quickAdd;
}

AddToProjectSheet *ProjectView::sheet() const
{
    return adding;
}

// The highlight's visibility is the only record of an accepted drag; dragMoveEvent() relies on it.
bool ProjectView::dropping() const
{
    return highlight->isVisible();
}

// Both values are stored before the signal, so a listener that reads title() and subtitle() gets
// the new ones. Drawings that leave them as they were, such as most keystrokes might, send no
// signal.
void ProjectView::setTitles(const QString &title, const QString &subtitle)
{
    if (title == pageTitle && subtitle == pageSubtitle)
        return;
    pageTitle = title;
    pageSubtitle = subtitle;
    emit changed();
}

// A null page means that no project shows: the actions are hidden and their texts stay as they
// were.
void ProjectView::setToolbar(const ProjectPage::Shown *page)
{
    for (QAction *item : toolbarActions())
        item->setVisible(page != nullptr);
    if (!page)
        return;
    openTabsItem->setText(ProjectPage::openTabsTitle(page->tabs));
    // With no tabs to open the button stays visible but disabled.
    openTabsItem->setEnabled(page->tabs > 0);
    saveTabsItem->setToolTip(plainTip(ProjectPage::saveTabsHelp(page->project.name)));
    addItem->setToolTip(plainTip(ProjectPage::addHelp(page->project.name)));
}

// Does nothing once the book is gone, so the last drawing stays on screen.
void ProjectView::redraw()
{
    if (!book)
        return;
    const QString query = search->text();
    clear->setVisible(!query.isEmpty());
    std::optional<ProjectPage::Shown> page = view.shown(query, members);
    // Copied out here because page is moved into drawn at the end. The actions and drops see the
    // new project, or its absence, from this drawing on.
    shownProject = page ? std::optional(page->project) : std::nullopt;
    setToolbar(page ? &*page : nullptr);
    // The project was not found. An open sheet is rejected because it adds to that project, and
    // drawn is emptied so that a suggestion call still in the queue has nothing to lay out.
    if (!page) {
        if (adding)
            adding->reject();
        stack->setCurrentWidget(placeholder);
        setTitles(QString(), QString());
        drawn.reset();
        return;
    }
    stack->setCurrentWidget(content);
    setTitles(page->project.name, ProjectPage::subtitle(*page));

    // The add line is kept from one drawing to the next so that typed text and focus survive. Only
    // a new project name, or the widget having been deleted, makes another.
    if (!quickAdd || addLineName != page->project.name) {
        delete quickAdd.data();
        quickAdd = parts.addLine(page->project);
        addLineName = page->project.name;
        // The search and flash rows have been in this layout since the constructor, so the add
        // line is inserted at the front and not appended.
        head->insertWidget(0, quickAdd);
    }
    setPlaceholder(*search, ProjectPage::searchPlaceholder(page->project.name));
    // This depends on all members, not on the matches: a search that finds nothing must leave the
    // field in reach so it can be cleared.
    searchRow->setVisible(!page->members.isEmpty());

    // This only queues work, so the rows built next still carry the suggestions found earlier. By
    // the time the queued call runs, drawn holds this page.
    suggest(page->project);
    rows->updateRows(body(*page));
    // The move comes last because body() and the calls above read from page.
    drawn = std::move(page);
}

// Starts a search for suggestions when the key differs from the last one asked for; redrawing with
// the same key costs only the comparison.
void ProjectView::suggest(const Project &project)
{
    const QString key = view.suggestionsKey(project);
    if (key == suggestedKey)
        return;
    // Stored before the call is queued, so further drawings do not queue it twice. If key A and
    // then key B are queued in one turn, A's call finds B here and returns, and only B's does the
    // work. The project is captured by value, since shownProject may change in between.
    suggestedKey = key;
    // Worked out from the event loop, after this drawing; a later key replaces what an earlier
    // one would have found.
    QMetaObject::invokeMethod(this, [this, key, project] {
        if (!book || key != suggestedKey)
            return;
        suggested = view.suggestions(project);
        // One line for each suggestion is looked up by position in suggestions(), so the two lists
        // have to be replaced together.
        suggestedLines = view.suggestionLines(project, suggested);
        ++suggestionCount;
        // Only the suggestions are new: the last drawing takes them without the members being
        // read again. Any change since that drawing has asked for one of its own.
        if (drawn)
            rows->updateRows(body(*drawn));
    }, Qt::QueuedConnection);
}

// Builds the whole list from top to bottom, from the page passed in plus the search text and the
// current suggestions. The local list hides the member parts, which is why the member is written
// with this.
QList<ListRow> ProjectView::body(const ProjectPage::Shown &page)
{
    QList<ListRow> parts;
    // The room of the add line, the search row and the flash line, which the list lays over it.
    parts.append(ListRow{SpaceRow{RowMetrics::pageMarginY + rows->leadHeight() + partGap}});
    // The first row already ends in a part gap, so nothing is added while it stands alone. With
    // members, two events and one reminder, Up next gets no gap; its heading, space and three rows
    // bring the list to six, so the first app section is set off by 22.
    const auto gap = [&parts] {
        if (parts.size() > 1)
            parts.append(ListRow{SpaceRow{partGap}});
    };
    // Two kinds of emptiness are told apart: a project without members gets the panel on how to
    // add some, while one whose members all fail the search gets a line naming the search. The
    // text each widget needs is passed as a value, so its builder captures nothing.
    if (page.members.isEmpty()) {
        parts.append(ListRow{WidgetRow::kept(QStringLiteral("empty"), page.project.name, [](const QString &name) { return emptyPanel(name); })});
    } else if (page.shown.isEmpty()) {
        parts.append(ListRow{WidgetRow::kept(QStringLiteral("noMatch"), ProjectPage::noMatch(page.project.name, search->text()), [](const QString &text) {
            QLabel *line = mutedLabel(text, 13);
            line->setObjectName(QStringLiteral("noMatch"));
            line->setWordWrap(true);
            return line;
        })});
    }

    // Events and reminders share one heading, so two events and one reminder count as 3; with
    // neither, the heading is left out as well.
    if (const qsizetype next = page.upNextEvents.size() + page.upNextReminders.size(); next > 0) {
        gap();
        parts.append(ListRow{HeadingRow{.style = HeadingRow::Style::app, .label = ProjectPage::upNextLabel(), .count = next,
                                        .symbol = ProjectPage::upNextSymbol()}});
        parts.append(ListRow{SpaceRow{headGap}});
        // The people are gathered once for all the events and then shared by their rows.
        const EventRow::People people = EventRow::peopleOf(this->parts.items, page.upNextEvents);
        for (const Item &event : page.upNextEvents)
            parts.append(ListRow{EventRow::of(event, people, false, false, true)});
        for (const Item &reminder : page.upNextReminders)
            parts.append(ListRow{ReminderRow{reminder, true, true}});
    }
    for (const ProjectPage::Section &section : page.sections) {
        gap();
        parts.append(ListRow{HeadingRow{.style = HeadingRow::Style::app, .label = appName(section.source), .bundleID = bundleID(section.source),
                                        .count = section.items.size()}});
        parts.append(ListRow{SpaceRow{headGap}});
        for (const Item &item : section.items)
            parts.append(ListRow{ItemRow{.item = item, .line = ProjectPage::line(item)}});
    }
    // Suggestions are not filtered by the search, so they are left out while one is typed. They
    // return from suggested without being worked out again.
    if (search->text().isEmpty() && !suggested.isEmpty()) {
        gap();
        parts.append(suggestions());
    }
    parts.append(ListRow{SpaceRow{RowMetrics::pageMarginY}});
    return parts;
}

// Makes one row holding the whole suggestions block. The items and their lines travel together as
// the row's value, and the builder reads only that value, not the members, which may have been
// replaced by then.
ListRow ProjectView::suggestions()
{
    // The builder and the buttons run later, from the list, so they hold a guarded pointer and
    // check it instead of capturing this.
    const QPointer<ProjectView> page(this);
    using Shown = std::pair<QList<Item>, QStringList>;
    return ListRow{WidgetRow::kept(QStringLiteral("maybe"), Shown(suggested, suggestedLines), [page, rows = parts.rows](const Shown &shown) {
        const QList<Item> &items = shown.first;
        const QStringList &lines = shown.second;
        auto *block = new QWidget;
        block->setObjectName(QStringLiteral("maybe"));
        auto *column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(headGap);

        auto *header = new QHBoxLayout;
        header->addWidget(new SectionHead({ProjectPage::suggestionsLabel(), std::nullopt, ProjectPage::suggestionsSymbol(), items.size()}), 1);
        auto *addAll = new TintedButton(QStringLiteral("Add all"), Color::accent);
        addAll->setObjectName(QStringLiteral("addAll"));
        addAll->setFont(pixelFont(12, QFont::Medium));
        // The ids are fixed when the block is built, so Add all adds exactly the items listed in
        // it.
        QStringList ids;
        for (const Item &item : items)
            ids.append(item.id);
        // The block is the context of the connection, so the handler goes away with the widgets it
        // belongs to.
        QObject::connect(addAll, &QPushButton::clicked, block, [page, ids] {
            if (page)
                page->view.add(ids);
        });
        header->addWidget(addAll);
        column->addLayout(header);

        auto *listed = new QWidget;
        auto *list = new QVBoxLayout(listed);
        list->setContentsMargins(0, RowMetrics::panelPadding, 0, RowMetrics::panelPadding);
        list->setSpacing(0);
        // Each suggestion is a list of its own with a single row, which leaves room for the two
        // buttons beside it.
        for (qsizetype at = 0; at < items.size(); ++at) {
            const Item &item = items.at(at);
            auto *row = new QHBoxLayout;
            row->setSpacing(6);
            // Outside the project: its menu offers adding, never removing.
            auto *shown = new ItemList(rows);
            // On the panel, not on a field of its own.
            shown->viewport()->setAutoFillBackground(false);
            // value() gives an empty line if there are fewer lines than items, where at() would
            // need one for each.
            shown->setRows(QList<ItemRow>{ItemRow{.item = item, .line = lines.value(at)}});
            row->addWidget(shown, 1);
            auto *add = new QPushButton(ProjectPage::addTitle());
            add->setObjectName(QStringLiteral("addSuggestion"));
            // The id is copied because item refers into the row's value, which the button may
            // outlast.
            QObject::connect(add, &QPushButton::clicked, block, [page, id = item.id] {
                if (page)
                    page->view.add({id});
            });
            row->addWidget(add, 0, Qt::AlignVCenter);
            auto *skip = new TintedButton(QStringLiteral("Not this"), Color::secondary);
            skip->setObjectName(QStringLiteral("notThis"));
            skip->setFont(pixelFont(12));
            QObject::connect(skip, &QPushButton::clicked, block, [page, id = item.id] {
                if (page)
                    page->view.skip(id);
            });
            row->addWidget(skip, 0, Qt::AlignVCenter);
            row->addSpacing(12);
            list->addLayout(row);
        }
        column->addWidget(new Panel(listed, 14, false));

        auto *note = plainLabel(ProjectPage::suggestionsNote(), 11.5);
        Color::ink(*note, Color::tertiary);
        note->setWordWrap(true);
        column->addWidget(note);
        return block;
    })};
}

// Does nothing without a shown project. The project is copied into the task since a drawing may
// replace shownProject while the tabs open, and the flash line is guarded since the page may be
// closed before the text arrives.
void ProjectView::openTabs()
{
    if (!book || !shownProject)
        return;
    const QPointer<FlashLine> flash(flashLine);
    parts.tasks.start([book = book.data(), project = *shownProject, flash]() -> MainTask {
        QCoro::Task<QString> opening = book->openTabs(project);
        const QString opened = co_await std::move(opening);
        if (flash)
            flash->show(opened);
    });
}

// Works like openTabs() on a copy of the project, but shows nothing on the page when the saving
// ends.
void ProjectView::saveTabs()
{
    if (!book || !shownProject)
        return;
    parts.tasks.start([book = book.data(), project = *shownProject]() -> MainTask {
        QCoro::Task<> saving = book->saveSafariTabs(project);
        co_await std::move(saving);
    });
}

// A sheet already open makes this a no-op, so there is one at a time.
void ProjectView::openSheet()
{
    if (!book || !shownProject || adding)
        return;
    auto *sheet = new AddToProjectSheet({.items = parts.items, .projects = parts.page.projects, .revision = parts.page.revision}, parts.rows, *shownProject, this);
    adding = sheet;
    // However it closes, the page may open another at once.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // Compared first so that the end of this sheet cannot clear a pointer that already names
        // another.
        if (adding == sheet)
            adding = nullptr;
        // The sheet is still sending its own signal here, so it is deleted from the event loop and
        // not at once.
        sheet->deleteLater();
    });
    // open() returns at once, so the page goes on redrawing under the sheet and redraw() can
    // reject it.
    sheet->open();
}

// Sized and raised before it is shown, so it covers the page's current area and lies above the
// stack.
void ProjectView::setDropping(bool on)
{
    highlight->setGeometry(rect());
    highlight->raise();
    highlight->setVisible(on);
}

// The data is examined only on entry and on the drop. A drag refused here leaves the highlight
// hidden, and the move events that follow are refused on that account.
void ProjectView::dragEnterEvent(QDragEnterEvent *event)
{
    if (shownProject && ProjectDropRow::accepts(*event->mimeData())) {
        event->acceptProposedAction();
        setDropping(true);
    } else {
        event->ignore();
    }
}

void ProjectView::dragMoveEvent(QDragMoveEvent *event)
{
    if (dropping())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ProjectView::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropping(false);
}

// The highlight goes first, whatever comes of the drop. The project is checked again because it
// may have gone while the drag hovered, and the drop is accepted only if ProjectDropRow reports
// that it took the data.
void ProjectView::dropEvent(QDropEvent *event)
{
    setDropping(false);
    if (book && shownProject && ProjectDropRow(parts.page.projects, parts.page.privacy, *shownProject).drop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ProjectView::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // No layout manages the highlight, so it has to follow a resize here, even in the middle of a
    // drag.
    highlight->setGeometry(rect());
}

#include "moc_ProjectView.cpp"
