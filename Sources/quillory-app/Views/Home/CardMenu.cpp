#include "Views/Home/CardMenu.h"

#include "Model/AppModel.h"
#include "Model/HomeCardInfo.h"
#include "Model/HomeLayout.h"
#include "Model/Navigation.h"
#include "Model/SourceStatus.h"
#include "Model/WriteBacks.h"
#include "Views/Parts/MenuTexts.h"
#include "Views/Parts/SourceMenu.h"

CardMenu::CardMenu(AppModel &model, HomeCardID card) : model(&model), card(card) {}

QList<MenuEntry> CardMenu::entries() const
{
    if (!model)
        return {};
    QPointer<AppModel> m = model;
    const HomeCardID id = card;
    const std::optional<HomeCards::App> app = HomeCards::app(id);
    const std::optional<Pane> pane = HomeCards::pane(id);
    const std::optional<Source> source = HomeCards::source(id);
    const qsizetype at = std::max<qsizetype>(model->home().homeCards().indexOf(id), 0);
    const qsizetype count = model->home().homeCards().size();

    QList<MenuEntry> entries;
    if (app) {
        entries.append(MenuEntry::item(QStringLiteral("Open ") + app->name, [m, bundleID = app->bundleID] {
            if (m)
                m->actions().open(bundleID);
        }));
    }
    if (pane) {
        entries.append(MenuEntry::item(QStringLiteral("Show all"), [m, pane] {
            if (!m)
                return;
            m->navigation().setSelection(*pane);
            m->navigation().setSearch(QString());
        }));
    }
    if (source && model->sources().enabled().contains(*source)) {
        entries.append(MenuEntry::item(MenuTexts::readAppAgain(appName(*source)), SourceMenuTail::readingAgain(m, *source)));
    }
    entries.append(MenuEntry::separator());
    MenuEntry top = MenuEntry::item(QStringLiteral("Move to top"), [m, id] {
        if (m)
            m->home().moveHomeCard(id, true);
    });
    top.enabled = at != 0;
    MenuEntry end = MenuEntry::item(QStringLiteral("Move to end"), [m, id] {
        if (m)
            m->home().moveHomeCard(id, false);
    });
    end.enabled = at + 1 != count;
    entries.append(top);
    entries.append(end);
    entries.append(MenuEntry::item(QStringLiteral("Remove from Home"), [m, id] {
        if (m)
            m->home().removeHomeCard(id);
    }));
    entries.append(MenuEntry::separator());
    entries.append(MenuEntry::item(model->home().customizingHome() ? QStringLiteral("Done customizing") : QStringLiteral("Customize Home"), [m] {
        if (m)
            m->home().setCustomizingHome(!m->home().customizingHome());
    }));
    return entries;
}
