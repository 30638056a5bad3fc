/*
 * Builds an item's context menu as a list of entries and keeps an open menu current. entries()
 * reads projects, privacy and enabled sources at the moment of the call, and the actions it
 * returns carry their own copies of the item data they need. menu() passes on a function that
 * calls entries() again, and popup() adds deletion on close. Parts holds references, so the model
 * objects behind it must outlive the menu and its actions.
 */
#include "Views/Parts/ItemMenu.h"

#include "Model/ItemActions.h"
#include "Model/Author.h"
#include "Model/Navigation.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Model/PageRefresh.h"
#include "Model/SourceStatus.h"
#include "Model/WriteBacks.h"
#include "Views/Parts/HandleLink.h"
#include "Views/Parts/MenuTexts.h"

#include "Pasteboard.h"

#include <QMenu>

#include <algorithm>

namespace {

// The number to dial: the numeric characters and "+" of a handle, in order.
QString dialled(const QString &handle)
{
    QString kept;
    // Goes by code points, not UTF-16 units, so a digit stored as a surrogate pair stays whole.
    // "+49 (30) 12-34" becomes "+49301234".
    for (const char32_t code : handle.toUcs4()) {
        if (code == U'+' || QChar::isNumber(code))
            kept += QString::fromUcs4(&code, 1);
    }
    return kept;
}

// Shows a page with an empty search, as every "Show" entry does.
void show(Navigation &navigation, const Pane &pane)
{
    navigation.setSelection(pane);
    navigation.setSearch(QString());
}

} // namespace

ItemMenu::ItemMenu(const Parts &parts, Item item, std::optional<QString> inProject, std::function<void()> clear)
    : parts(parts), item(std::move(item)), inProject(std::move(inProject)), clear(std::move(clear))
{
}

QList<MenuEntry> ItemMenu::entries() const
{
    ProjectBook &projects = parts.projects;
    // A local copy, so the actions below can capture the item by value and stay valid once this
    // ItemMenu is gone.
    const Item item = this->item;
    const Source source = item.source;
    const QString app = appName(source);
    const QString link = item.url.value_or(QString());
    QList<MenuEntry> entries;

    entries << MenuEntry::item(source == Source::finder ? MenuTexts::open() : MenuTexts::openIn(app), [parts = parts, item] { parts.actions.open(item); });

    // The outer lambda uses `this` just while entries() runs; the inner one, which the entry
    // keeps, holds its own copies of parts and url.
    auto opening = [this](const QString &url) {
        return [parts = parts, url] { parts.actions.openURL(url); };
    };
    if (source == Source::contacts) {
        if (const std::optional<QString> phone = HandleLink::first(item.handles, false)) {
            const std::optional<QString> message = HandleLink::message(*phone);
            // The empty url is filled in exactly when the last argument is false.
            entries << MenuEntry::item(MenuTexts::message(), opening(message.value_or(QString())), message.has_value());
            entries << MenuEntry::item(MenuTexts::call(), opening(QStringLiteral("tel:") + dialled(*phone)));
        }
        if (const std::optional<QString> mail = HandleLink::first(item.handles, true)) {
            const std::optional<QString> link = HandleLink::mail(*mail);
            entries << MenuEntry::item(MenuTexts::email(), opening(link.value_or(QString())), link.has_value());
        }
        entries << MenuEntry::item(MenuTexts::showInQuillory(item.title), [parts = parts, id = item.id] { show(parts.navigation, Pane::person(id)); });
    } else {
        entries << MenuEntry::item(MenuTexts::showAll(app), [parts = parts, source] { show(parts.navigation, Pane::app(source)); }, parts.sources.enabled().contains(source));
    }

    entries << MenuEntry::separator();
    // An untitled item copies its snippet, not a placeholder title.
    entries << MenuEntry::item(MenuTexts::copy(), [text = item.title.isEmpty() ? item.snippet : item.title] { Pasteboard::current().setText(text); });
    if (link.startsWith(QLatin1String("http"))) {
        entries << MenuEntry::item(MenuTexts::copyLink(), [link] { Pasteboard::current().setText(link); });
    } else if (source == Source::contacts && !item.handles.isEmpty()) {
        // Reached when a contact has no web link. A first handle of "a@b" is labelled as an email,
        // one without "@" as a number.
        const QString first = item.handles.first();
        entries << MenuEntry::item(first.contains(QLatin1Char('@')) ? MenuTexts::copyEmail() : MenuTexts::copyNumber(),
                                   [first] { Pasteboard::current().setText(first); });
    }
    entries << MenuEntry::separator(bool(clear));
    entries << MenuEntry::item(MenuTexts::clear(), clear, bool(clear));
    entries << MenuEntry::separator();

    const QStringList holding = projects.projectsHolding(item.id);
    const QList<Project> listed = projects.sidebarProjects();
    QList<MenuEntry> adding;
    for (const Project &project : listed) {
        const bool member = holding.contains(project.id);
        MenuEntry entry = MenuEntry::item(member ? MenuTexts::member(project.name) : project.name, [parts = parts, item, id = project.id] {
            parts.projects.addToProject(QList<Item>{item}, id, Author::you);
        });
        // A project that already holds the item stays listed, under its member title, but can't be
        // chosen again.
        entry.enabled = !member;
        adding << entry;
    }
    adding << MenuEntry::separator(!listed.isEmpty());
    adding << MenuEntry::item(MenuTexts::newProject(), [parts = parts, id = item.id] {
        // Hands the item's id to the prompt instead of creating a project here; the new UUID makes
        // each request differ from the one before.
        parts.projects.setProjectPrompt(ProjectPrompt{QUuid::createUuid(), std::nullopt, {id}});
    });
    entries << MenuEntry::submenu(MenuTexts::addToProject(), adding);

    if (inProject) {
        const std::optional<Project> shown = projects.project(*inProject);
        entries << MenuEntry::item(MenuTexts::removeFrom(shown ? shown->name : QString()), [parts = parts, id = item.id, project = *inProject] {
            // False when the project no longer exists or no longer holds the item; in the first
            // case the name in the title is empty too.
            parts.projects.removeFromProject({id}, project);
        }, shown && holding.contains(*inProject));
    }

    entries << MenuEntry::separator();
    const bool kept = parts.privacy.isPrivate(item);
    const QString keepTitle = source == Source::contacts ? MenuTexts::keepNamePrivate(item.title) : MenuTexts::keepPrivate();
    // The new state is fixed when the entries are built: an item private at that moment gets an
    // action that turns privacy off.
    entries << MenuEntry::item(kept ? MenuTexts::stopKeepingPrivate() : keepTitle, [parts = parts, item, on = !kept] { parts.privacy.setPrivate(item, on); });
    return entries;
}

QMenu *ItemMenu::menu(QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    // The lambdas below outlive this call and possibly this object, so they work on a copy.
    const ItemMenu self = *this;
    MenuEntry::follow(*menu, [self] { return self.entries(); });
    // The index changing while the menu is open changes which projects hold the item.
    PageRefresh::forward(parts.changes, PageRefresh::Change::content, menu, [menu, self] {
        if (menu->isVisible())
            MenuEntry::fill(*menu, self.entries());
    });
    return menu;
}

void ItemMenu::popup(QWidget *parent, const QPoint &global) const
{
    QMenu *shown = menu(parent);
    // The parent would otherwise keep the closed menu until it is destroyed itself.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(global);
}
