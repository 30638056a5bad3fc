/*
 * Builds the same chips twice, with app titles and with icons alone, and shows whichever fits the
 * current width. Both variants are direct children placed by no layout, so they lie over each
 * other, and choose hides one and gives the row its height. chips fills a variant's entry in
 * partsOf, which choose and the size hints then measure. The constructor finds the installed apps,
 * builds both variants and calls choose; after that each resize calls it again. Clicks go out
 * through pick for destinations and through appParts for apps, mail and messages.
 */
#include "Views/AddLine/CreateRow.h"

#include "Model/ItemActions.h"
#include "Model/Navigation.h"
#include "Model/SourceStatus.h"
#include "Views/Parts/AppIcons.h"
#include "Views/Parts/Chip.h"
#include "Views/Parts/MenuTexts.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/SourceMenu.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int spacing = 6;
// A divider is a line with 2 points of room on each side.
constexpr int dividerWidth = 5;

QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedSize(dividerWidth, 16);
    line->setStyleSheet(QStringLiteral("color: rgba(128,128,128,90);"));
    return line;
}

// The width of widgets side by side at their own sizes.
int lineWidth(const QList<QWidget *> &parts)
{
    // The gap is added before each part but the first: widths 30, 40 and 20 give 30 + 6 + 40 + 6 +
    // 20 = 102.
    int width = 0;
    for (const QWidget *part : parts)
        width += (width > 0 ? spacing : 0) + part->sizeHint().width();
    return width;
}

int lineHeight(const QList<QWidget *> &parts)
{
    int height = 0;
    for (const QWidget *part : parts)
        height = std::max(height, part->sizeHint().height());
    return height;
}

QHBoxLayout *chipLine()
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

const QList<Source> &CreateRow::documentApps()
{
    static const QList<Source> apps{Source::pages, Source::numbers, Source::keynote, Source::textedit,
                                    Source::word,  Source::excel,   Source::powerpoint};
    return apps;
}

CreateRow::CreateRow(const SourceMenu::Parts &parts, Pick pick, QWidget *parent) : QWidget(parent), appParts(parts), pick(std::move(pick))
{
    setObjectName(QStringLiteral("createRow"));
    // installed must be filled before chips runs, as both variants read it; choose comes last
    // because it measures both.
    for (Source source : documentApps()) {
        if (AppIcons::isInstalled(bundleID(source)))
            installed.append(source);
    }
    titled = chips(true);
    untitled = chips(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    choose();
}

Chip *CreateRow::chip(const std::optional<QString> &title, const QString &bundleID, std::function<void()> action, QWidget *parent)
{
    return new Chip(title, bundleID, std::nullopt, std::move(action), parent);
}

// Returns the variant and records its widgets in partsOf, the titled one at 1 and the icons at 0.
// All parts start on the first line; the second stays empty until choose moves the apps there.
QWidget *CreateRow::chips(bool named)
{
    // Two parts on a first line: "New" with the destinations, then the apps; the second line takes
    // the apps when the icons alone do not fit on one (`choose`).
    auto *row = new QWidget(this);
    row->setObjectName(named ? QStringLiteral("named") : QStringLiteral("icons"));
    auto *lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(spacing);
    // The variant takes its layout's own size whatever the row's width, so a narrow row does not
    // squeeze its chips.
    lines->setSizeConstraint(QLayout::SetFixedSize);
    QHBoxLayout *layout = chipLine();
    for (QHBoxLayout *line : {layout, chipLine()}) {
        lines->addLayout(line);
        lines->setAlignment(line, Qt::AlignLeft);
    }
    Parts &parts = partsOf[named ? 1 : 0];
    const auto add = [&](QWidget *widget, QList<QWidget *> &to) {
        layout->addWidget(widget);
        to.append(widget);
    };

    QLabel *word = mutedLabel(QStringLiteral("New"), 12);
    word->setParent(row);
    word->setContentsMargins(0, 0, 2, 0);
    add(word, parts.lead);

    const struct {
        QString title;
        QString noun;
        Dest dest;
        Source source;
    } destinations[] = {
        {QStringLiteral("Event"), QStringLiteral("event"), Dest::calendar, Source::calendar},
        {QStringLiteral("Reminder"), QStringLiteral("reminder"), Dest::reminders, Source::reminders},
        {QStringLiteral("Note"), QStringLiteral("note"), Dest::notes, Source::notes},
        {QStringLiteral("Sticky"), QStringLiteral("sticky"), Dest::sticky, Source::stickies},
    };
    for (const auto &d : destinations) {
        Chip *made = chip(d.title, bundleID(d.source), [this, dest = d.dest] { pick(dest); }, row);
        made->setMenu([this, noun = d.noun, dest = d.dest, source = d.source] { return newMenu(noun, dest, source); });
        add(made, parts.lead);
    }

    const auto app = [](Source source) { return appName(source); };
    // An absent title, not an empty one, asks for a chip without text. The destination chips above
    // pass their titles in both variants.
    const auto title = [named](const QString &text) { return named ? std::optional<QString>(text) : std::nullopt; };
    // This divider goes in first, whatever is installed: choose hides apps.first() when the apps
    // get their own line, and minimumSizeHint skips it with mid(1).
    add(divider(row), parts.apps);
    for (Source source : std::as_const(installed)) {
        const QString bundle = bundleID(source);
        Chip *made = chip(title(app(source)), bundle, [this, bundle] { appParts.actions.open(bundle); }, row);
        made->setToolTip(QStringLiteral("New ") + app(source) + QStringLiteral(" document"));
        made->setMenu([this, source, bundle, app] {
            QList<MenuEntry> entries{MenuEntry::item(MenuTexts::openApp(app(source)), [this, bundle] { appParts.actions.open(bundle); })};
            entries += SourceMenuTail(appParts.control, appParts.sources, appParts.tasks, source).entries();
            return entries;
        });
        add(made, parts.apps);
    }
    add(divider(row), parts.apps);

    const struct {
        Source source;
        QString title;
        QString url;
        QString help;
    } writers[] = {
        {Source::mail, QStringLiteral("Mail"), QStringLiteral("mailto:"), QStringLiteral("New email")},
        {Source::messages, QStringLiteral("Message"), QStringLiteral("sms:"), QStringLiteral("New message")},
    };
    for (const auto &w : writers) {
        const QString bundle = bundleID(w.source);
        // Shared by the chip's click and its menu's first entry; the bare scheme names no
        // recipient.
        const auto write = [this, url = w.url] { appParts.actions.openURL(url); };
        Chip *made = chip(title(w.title), bundle, write, row);
        made->setToolTip(w.help);
        made->setMenu([this, write, bundle, help = w.help, name = app(w.source)] {
            return QList<MenuEntry>{MenuEntry::item(help, write),
                                    MenuEntry::item(MenuTexts::openApp(name), [this, bundle] { appParts.actions.open(bundle); })};
        });
        add(made, parts.apps);
    }
    return row;
}

// The entries hold a copy of pick and references to the actions and the navigation, not the row
// itself, so those two must still exist when an entry runs.
QList<MenuEntry> CreateRow::newMenu(const QString &noun, Dest dest, Source source) const
{
    const QString bundle = bundleID(source);
    const QString name = appName(source);
    ItemActions &actions = appParts.actions;
    Navigation &navigation = appParts.navigation;
    return {
        MenuEntry::item(QStringLiteral("New ") + noun + QStringLiteral(" here"), [pick = pick, dest] { pick(dest); }),
        MenuEntry::item(MenuTexts::openApp(name), [&actions, bundle] { actions.open(bundle); }),
        MenuEntry::item(MenuTexts::showAll(name),
                        [&navigation, source] {
                            navigation.setSelection(Pane::app(source));
                            navigation.setSearch(QString());
                        },
                        appParts.sources.enabled().contains(source)),
    };
}

bool CreateRow::named() const
{
    // isVisible is false while an ancestor is hidden, so this also says false before the row is on
    // screen.
    return titled->isVisible();
}

QSize CreateRow::sizeHint() const
{
    return titled->sizeHint();
}

QSize CreateRow::minimumSizeHint() const
{
    // The icons on two lines, the apps' line without its leading divider.
    const Parts &parts = partsOf[0];
    return {std::max(lineWidth(parts.lead), lineWidth(parts.apps.mid(1))),
            lineHeight(parts.lead) + spacing + lineHeight(parts.apps)};
}

bool CreateRow::stacked() const
{
    return partsOf[0].stacked;
}

void CreateRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    choose();
}

// The width decides, so the resize that setFixedHeight sets off comes to the same choice and ends
// there. When the titles fit, stack is false too, which puts the hidden icons back on one line.
void CreateRow::choose()
{
    const bool fits = titled->sizeHint().width() <= width();
    titled->setVisible(fits);
    untitled->setVisible(!fits);
    // The icons on one line, or, when even they do not fit, the apps under the destinations.
    Parts &parts = partsOf[0];
    QWidget *leading = parts.apps.first();
    // The leading divider counts here even while it is hidden, so the limit is the same in both
    // states. With the lead at 200 and the apps at 180, one line needs 200 + 6 + 180 = 386: a
    // width of 386 keeps one line, 385 stacks.
    const bool stack = !fits && lineWidth(parts.lead) + spacing + lineWidth(parts.apps) > width();
    if (stack != parts.stacked) {
        parts.stacked = stack;
        auto *lines = static_cast<QBoxLayout *>(untitled->layout());
        auto *to = static_cast<QBoxLayout *>(lines->itemAt(stack ? 1 : 0)->layout());
        // Adding a widget to another layout takes it out of its former one; going through apps in
        // order keeps the chips' order.
        for (QWidget *part : std::as_const(parts.apps))
            to->addWidget(part);
        leading->setVisible(!stack);
    }
    untitled->adjustSize();
    setFixedHeight(fits ? titled->sizeHint().height() : untitled->sizeHint().height());
}

#include "moc_CreateRow.cpp"
