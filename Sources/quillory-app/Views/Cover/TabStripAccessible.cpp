/*
 * Presents the painted strip to screen readers as a tab list with one child per tab, though the
 * tabs are not widgets. Qt calls make for the strip, and the interface it returns creates its
 * children when they are first asked for. Each child stands for a place, not for a certain web
 * tab, and reads title, position and state from the strip at every call.
 */
#include "Views/Cover/TabStripAccessible.h"

#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/TabStrip.h"
#include "Views/Cover/WebTab.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace {

// One painted tab, by its place in the strip; it lapses when the strip holds fewer tabs.
class Tab final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    Tab(TabStrip *strip, int at) : strip(strip), at(at) {}

    // The guarded pointer turns null when the strip is destroyed. The child for place 3 is invalid
    // while 3 tabs are left and valid again once a fourth opens.
    bool isValid() const override { return strip && at < strip->browserTabs().tabs().size(); }
    // A painted tab has no QObject behind it, so its interface is registered and deleted by id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return strip ? strip->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override { return {}; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(strip.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        return strip->browserTabs().tabs().at(at)->title();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Rounds outwards to whole points: a cell from 208.3 to 308.8 becomes 208 to 309. The
        // result is in screen coordinates, as childAt expects.
        const QRect cell = strip->cellRect(at).toAlignedRect();
        return QRect(strip->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        // A client may still hold a child whose place is gone, so this returns before anything is
        // read through the strip.
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = at == strip->browserTabs().current();
        state.selected = current;
        // The keyboard focus belongs to the strip widget; its current tab reports it.
        state.focused = current && strip->hasFocus();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets an untyped pointer, so the cast must pick the action base, which may lie
        // at another address than the object itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && isValid())
            strip->browserTabs().select(at);
    }

private:
    QPointer<TabStrip> strip;
    int at;
};

// The base class would look for child widgets, so the methods about children are overridden to
// answer from the list of tabs.
class Strip final : public QAccessibleWidget {
public:
    explicit Strip(TabStrip *strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}

    ~Strip() override
    {
        // Deleting by id frees the child and also takes it out of Qt's registry.
        for (const QAccessible::Id id : std::as_const(made))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(strip()->browserTabs().tabs().size()); }

    QAccessibleInterface *child(int at) const override
    {
        if (at < 0 || at >= childCount())
            return nullptr;
        // Asking twice for a place gives the same interface. An entry stays when the strip shrinks
        // and is used again when it grows.
        if (const auto found = made.constFind(at); found != made.cend())
            return QAccessible::accessibleInterface(*found);
        auto *tab = new Tab(strip(), at);
        made.insert(at, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto each = made.cbegin(); each != made.cend(); ++each) {
            // A child made for a place beyond the present count is found but reported as no child,
            // in step with childCount.
            if (QAccessible::accessibleInterface(each.value()) == child)
                return each.key() < childCount() ? each.key() : -1;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int at = 0; at < childCount(); ++at) {
            if (QAccessibleInterface *tab = child(at); tab && tab->rect().contains(x, y))
                return tab;
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        // A current index outside the list gives null, through the range check in child.
        return strip()->hasFocus() ? child(strip()->browserTabs().current()) : nullptr;
    }

private:
    TabStrip *strip() const { return static_cast<TabStrip *>(widget()); }

    // The tabs' interfaces made so far, by place; Qt's registry owns them until this goes.
    mutable QHash<int, QAccessible::Id> made;
};

} // namespace

QAccessibleInterface *TabStripAccessible::make(const QString &className, QObject *object)
{
    // Null leaves objects of other classes to Qt's other factories. The name must match the class
    // name exactly, as the cast below relies on it.
    if (className != QLatin1String("TabStrip"))
        return nullptr;
    return new Strip(static_cast<TabStrip *>(object));
}
