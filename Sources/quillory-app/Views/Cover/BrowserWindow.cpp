/*
 * Builds the toolbar and tab strip around a BrowserTabs model and shows the current tab's page
 * below them. Buttons, menus and the tab strip work on that model; after a change it calls back
 * into follow(), which reads the current tab afresh and sets the page, title and buttons from it.
 * Requests to focus the address field come back the same way, through focusAddress(). The
 * callbacks are set at the end of the constructor, once the widgets they use exist. Both
 * shutDown() and the destructor close the model, which drops the callback to follow().
 */
#include "Views/Cover/BrowserWindow.h"

#include "Pasteboard.h"
#include "Symbols.h"
#include "Views/Cover/AddressBar.h"
#include "Views/Cover/AddressField.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/TabStrip.h"
#include "Views/Cover/WebTab.h"
#include "Views/Hide/Honeycomb.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/Help.h"
#include "Workspace.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor ink(const QWidget &widget)
{
    return widget.palette().color(QPalette::ButtonText);
}

// The window's content: the current tab's page and nothing else.
class PageHolder final : public QWidget {
public:
    explicit PageHolder(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("cover.page"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    // Swaps the page shown. follow() calls this on every change, so a view that is already in the
    // holder is left untouched, without a hide and show. A null view leaves the holder empty.
    void show(QWidget *view)
    {
        if (view && view->parentWidget() == this)
            return;
        // The pages belong to their tabs: they leave the holder, they are not deleted.
        for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            layout()->removeWidget(child);
            // A widget without a parent counts as a window of its own, so the page is hidden
            // before it is let go.
            child->hide();
            child->setParent(nullptr);
        }
        if (!view)
            return;
        layout()->addWidget(view);
        view->show();
    }
};

} // namespace

// The model is made first, since the tab strip takes a reference to it. It has no QObject parent:
// the unique_ptr owns it.
BrowserWindow::BrowserWindow(const QString &start, TabFactory &factory, Keys *keys, QWidget *parent)
    : QMainWindow(parent)
    , tabModel(std::make_unique<BrowserTabs>(start, factory, keys))
    , page(new PageHolder(this))
    , bar(new QToolBar(this))
    , stripBar(new QToolBar(this))
    , strip(new TabStrip(*tabModel, stripBar))
{
    setObjectName(QStringLiteral("quillory.cover.browser"));
    // Until the model knows the window, it refuses every key press.
    tabModel->setWindow(this);

    bar->setObjectName(QLatin1String(toolbarName));
    bar->setMovable(false);
    bar->setFloatable(false);
    // Hides the bar's entry in the main window's list of toolbars, so the user can't switch the
    // bar off there. The context menu policy below keeps a right click on the bar from being
    // passed on to the window, which would open that list.
    bar->toggleViewAction()->setVisible(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));

    QToolButton *tabs = toolButton(tabsMenu, QStringLiteral("sidebar.left"), QStringLiteral("Tabs"));
    tabs->setMenu(new QMenu(tabs));
    tabs->setPopupMode(QToolButton::InstantPopup);
    // Filled each time it opens, so the titles, icons and check mark are those of that moment.
    connect(tabs->menu(), &QMenu::aboutToShow, this, [this, tabs] { fillTabMenu(tabs->menu()); });
    bar->addWidget(tabs);

    auto *navGroup = new QWidget(bar);
    navGroup->setObjectName(QLatin1String(nav));
    navGroup->setToolTip(QStringLiteral("Back/Forward"));
    auto *navLayout = new QHBoxLayout(navGroup);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(2);
    back = toolButton("cover.back", QStringLiteral("chevron.left"), QStringLiteral("Back"));
    forward = toolButton("cover.forward", QStringLiteral("chevron.right"), QStringLiteral("Forward"));
    // Moved from the bar into the group, so the width sum at the end counts the group once and not
    // its buttons too.
    back->setParent(navGroup);
    forward->setParent(navGroup);
    navLayout->addWidget(back);
    navLayout->addWidget(forward);
    connect(back, &QToolButton::clicked, this, [this] { tabModel->currentTab()->engine().back(); });
    connect(forward, &QToolButton::clicked, this, [this] { tabModel->currentTab()->engine().forward(); });
    bar->addWidget(navGroup);

    // One expanding spacer on each side of the address bar shares out the spare width around it.
    addSpacer();
    addressView = new AddressBar(*tabModel, bar);
    addressView->setObjectName(QLatin1String(address));
    addressView->setToolTip(QStringLiteral("Address"));
    addressView->setMinimumWidth(addressMin);
    addressView->setMaximumWidth(addressMax);
    addressView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->addWidget(addressView);
    addSpacer();

    QAbstractButton *honeycomb = Honeycomb::button(bar);
    auto *combHolder = new QWidget(bar);
    combHolder->setObjectName(QLatin1String(comb));
    auto *combLayout = new QHBoxLayout(combHolder);
    combLayout->setContentsMargins(0, 0, 0, 0);
    honeycomb->setParent(combHolder);
    combLayout->addWidget(honeycomb);
    bar->addWidget(combHolder);

    shareButton = toolButton(share, QStringLiteral("arrow.up.right"), QStringLiteral("Share"));
    auto *shareMenu = new QMenu(shareButton);
    // Both actions read the address when they are chosen, so they act on the tab current then. A
    // tab without an address does nothing.
    shareMenu->addAction(QStringLiteral("Copy Link"), this, [this] {
        if (const std::optional<QUrl> url = tabModel->currentTab()->url())
            Pasteboard::current().setText(url->toString(QUrl::FullyEncoded));
    });
    shareMenu->addAction(QStringLiteral("Email Link"), this, [this] {
        // The address is encoded once more as a value of the body field: "?x=1&y=2" becomes
        // "%3Fx%3D1%26y%3D2". Otherwise the mail program would take "&y=2" for a field of its own.
        if (const std::optional<QUrl> url = tabModel->currentTab()->url())
            Workspace::current().openURL(QUrl::fromEncoded("mailto:?body=" + QUrl::toPercentEncoding(url->toString(QUrl::FullyEncoded))));
    });
    shareButton->setMenu(shareMenu);
    shareButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(shareButton);

    QToolButton *newTab = toolButton(plus, QStringLiteral("plus"), QStringLiteral("New Tab"));
    connect(newTab, &QToolButton::clicked, this, [this] { tabModel->newTab(std::nullopt); });
    bar->addWidget(newTab);

    QToolButton *tabOverview = toolButton(overview, QStringLiteral("square.on.square"), QStringLiteral("Tab Overview"));
    tabOverview->setMenu(new QMenu(tabOverview));
    tabOverview->setPopupMode(QToolButton::InstantPopup);
    // An instant-popup button with a menu draws a small arrow, which is removed here to leave the
    // plain icon.
    tabOverview->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    connect(tabOverview->menu(), &QMenu::aboutToShow, this, [this, tabOverview] { fillTabMenu(tabOverview->menu()); });
    bar->addWidget(tabOverview);
    addToolBar(Qt::TopToolBarArea, bar);

    // The break puts the tab strip on a row of its own under the toolbar.
    addToolBarBreak(Qt::TopToolBarArea);
    stripBar->setObjectName(QLatin1String(tabStrip));
    stripBar->setMovable(false);
    stripBar->setFloatable(false);
    stripBar->toggleViewAction()->setVisible(false);
    stripBar->setContextMenuPolicy(Qt::PreventContextMenu);
    stripBar->setFixedHeight(TabStrip::height);
    stripBar->setContentsMargins(0, 0, 0, 0);
    stripBar->layout()->setContentsMargins(0, 0, 0, 0);
    stripBar->addWidget(strip);
    addToolBar(Qt::TopToolBarArea, stripBar);

    setCentralWidget(page);
    // Every item stays on the bar: no overflow menu.
    int least = 0;
    // Only direct children named "cover." count, which leaves out the toolbar's internal widgets.
    // The address bar adds at least its minimum of 240, while a spacer has no minimum and adds
    // just the layout's spacing.
    for (QWidget *item : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!item->objectName().isEmpty() && item->objectName().startsWith(QLatin1String("cover.")))
            least += std::max(item->minimumWidth(), item->minimumSizeHint().width()) + bar->layout()->spacing();
    }
    setMinimumWidth(least + 2 * bar->layout()->contentsMargins().left() + 16);

    tabModel->setChanged([this] { follow(); });
    tabModel->setFocus([this] { focusAddress(); });
    // The model has loaded its first tab before the callback was set, so the window is brought in
    // line once by hand.
    follow();
}

// Closed while the window's members still exist, so a page change during the teardown can't call
// follow() on a window half gone.
BrowserWindow::~BrowserWindow()
{
    tabModel->close();
}

// Makes the button as a child of the bar but doesn't place it: the caller adds it to the bar or to
// a group. The icon takes the text colour the palette has now.
QToolButton *BrowserWindow::toolButton(const char *name, const QString &symbol, const QString &label)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(Symbols::icon(symbol, ink(*this)));
    setHelp(*button, label);
    FocusRing::reach(*button);
    return button;
}

void BrowserWindow::addSpacer()
{
    auto *spacer = new QWidget(bar);
    spacer->setObjectName(QLatin1String(flexibleSpace));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
}

// Follows the order of the bar's actions and skips one without a widget. Both spacers appear under
// the same name.
QStringList BrowserWindow::toolbarNames() const
{
    QStringList names;
    for (QAction *action : bar->actions()) {
        if (QWidget *widget = bar->widgetForAction(action))
            names.append(widget->objectName());
    }
    return names;
}

// Shared by the tabs menu and the tab overview. Clearing deletes the menu's old actions along with
// their connections.
void BrowserWindow::fillTabMenu(QMenu *menu)
{
    menu->clear();
    const QList<WebTab *> &list = tabModel->tabs();
    for (int i = 0; i < list.size(); ++i) {
        const WebTab *tab = list.at(i);
        const QIcon icon = tab->icon().isNull() ? Symbols::icon(QStringLiteral("globe"), ink(*this)) : QIcon(QPixmap::fromImage(tab->icon()));
        // A page's "&" is text, not the mark of a shortcut letter.
        QAction *item = menu->addAction(icon, QString(tab->title()).replace(QLatin1Char('&'), QLatin1String("&&")));
        item->setCheckable(true);
        item->setChecked(i == tabModel->current());
        // The place is captured, not the tab, which holds because the menu is rebuilt at each
        // opening. A place past the end is ignored by the model.
        connect(item, &QAction::triggered, this, [this, i] { tabModel->select(i); });
    }
}

// Reads everything from the current tab and keeps no state of its own, so it can run at any time
// after construction and as often as needed.
void BrowserWindow::follow()
{
    WebTab *tab = tabModel->currentTab();
    static_cast<PageHolder *>(page)->show(tab->view());
    setWindowTitle(tab->title());
    back->setEnabled(tab->canBack());
    forward->setEnabled(tab->canForward());
    shareButton->setEnabled(tab->url().has_value());
    addressView->follow();
}

void BrowserWindow::focusAddress()
{
    AddressField *field = addressView->field();
    // Already editing: the caret and the selection stay where they are.
    if (field->hasFocus())
        return;
    field->setFocus(Qt::ShortcutFocusReason);
}

// May be followed by the destructor's own call, as closing the model a second time does nothing.
void BrowserWindow::shutDown()
{
    tabModel->close();
}

void BrowserWindow::select(int at)
{
    tabModel->select(at);
}

#include "moc_BrowserWindow.cpp"
