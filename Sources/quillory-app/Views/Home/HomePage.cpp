#include "Views/Home/HomePage.h"

#include "Model/AppModel.h"
#include "Model/DisplayTime.h"
#include "Model/HomeLayout.h"
#include "Model/MachineZone.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"
#include "Model/OpenOnlyApp.h"
#include "Model/WriteBacks.h"
#include "Views/Parts/AppIcons.h"

HomePage::HomePage(AppModel &model) : model(&model) {}

QString HomePage::greeting(int hour)
{
    if (hour >= 5 && hour <= 11)
        return QStringLiteral("Good morning");
    if (hour >= 12 && hour <= 17)
        return QStringLiteral("Good afternoon");
    return QStringLiteral("Good evening");
}

QString HomePage::greeting() const
{
    return model ? greeting(model->time().now().toDateTime(model->time().zone()).time().hour()) : QString();
}

HomePage::DateLine HomePage::dateLine() const
{
    if (!model)
        return {};
    const Date now = model->time().now();
    DateLine line{When::longDay(now) + QStringLiteral(" · ") + When::time(now), std::nullopt, std::nullopt};
    if (model->time().zoneIsOverridden() && model->time().zoneID()) {
        line.place = QStringLiteral("in ") + city(*model->time().zoneID());
        line.machine = QStringLiteral("· ") + When::clock(MachineZone::current(), now) + QStringLiteral(" on this Mac");
    }
    return line;
}

QString HomePage::city(const QString &zoneID)
{
    return zoneID.mid(zoneID.lastIndexOf(QLatin1Char('/')) + 1).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QList<HomePage::Chip> HomePage::chips(int named) const
{
    QList<Chip> list;
    if (!model)
        return list;
    QPointer<AppModel> m = model;
    const auto opens = [m](const QString &bundleID) {
        return [m, bundleID] {
            if (m)
                m->actions().open(bundleID);
        };
    };
    for (const OpenOnlyApp &app : OpenOnlyApp::all()) {
        if ((app.id != QLatin1String("stocks") && app.id != QLatin1String("news")) || !model->isInstalled(app.bundleID))
            continue;
        const QString open = QStringLiteral("Open ") + app.name;
        list.append(Chip{named >= 1 ? std::optional<QString>(app.name) : std::nullopt, app.bundleID, QStringLiteral("arrow.up.right"), false, app.why,
                         [open, run = opens(app.bundleID)] { return QList<MenuEntry>{MenuEntry::item(open, run)}; }, opens(app.bundleID)});
    }
    for (const QString &bundleID : model->addedApps()) {
        if (!model->isInstalled(bundleID))
            continue;
        const QString name = AppIcons::name(bundleID).value_or(bundleID);
        const QString open = QStringLiteral("Open ") + name;
        list.append(Chip{named == 2 ? std::optional<QString>(name) : std::nullopt, bundleID, QStringLiteral("arrow.up.right"), false, open,
                         [m, open, bundleID, run = opens(bundleID)] {
                             return QList<MenuEntry>{MenuEntry::item(open, run), MenuEntry::item(QStringLiteral("Remove from Quillory"), [m, bundleID] {
                                                         if (m)
                                                             m->removeApp(bundleID);
                                                     })};
                         },
                         opens(bundleID)});
    }
    if (!model->sources().enabled().isEmpty()) {
        const bool on = model->home().customizingHome();
        list.append(Chip{named >= 1 ? std::optional<QString>(on ? QStringLiteral("Done") : QStringLiteral("Customize")) : std::nullopt, QString(),
                         on ? QStringLiteral("checkmark") : QStringLiteral("square.grid.2x2"), on,
                         on ? QStringLiteral("Finish arranging Home") : QStringLiteral("Move, remove and add Home cards"), {}, [m] {
                             if (m)
                                 m->home().setCustomizingHome(!m->home().customizingHome());
                         }});
    }
    return list;
}

int HomePage::columns(qsizetype cards, qreal width)
{
    if (cards == 0)
        return 1;
    return int(std::min<qsizetype>(cards, width >= 838 ? 3 : 2));
}

double HomePage::spring(const QList<HomeCardID> &before, const QList<HomeCardID> &after)
{
    if (before == after)
        return 0;
    QList<HomeCardID> kept, stayed;
    for (HomeCardID card : before) {
        if (after.contains(card))
            kept.append(card);
    }
    for (HomeCardID card : after) {
        if (before.contains(card))
            stayed.append(card);
    }
    return kept == stayed && after.first(stayed.size()) == stayed ? addSpring : moveSpring;
}

bool HomePage::nothingOn() const
{
    return !model || model->sources().enabled().isEmpty();
}

bool HomePage::showsBar() const
{
    return model && (model->home().customizingHome() || model->home().homeCards().isEmpty());
}

