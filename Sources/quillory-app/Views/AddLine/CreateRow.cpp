#include "Views/AddLine/CreateRow.h"

#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Views/Parts/AppIcons.h"
#include "Views/Parts/Chip.h"
#include "Views/Parts/MenuTexts.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/SourceMenu.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(16);
    line->setStyleSheet(QStringLiteral("color: rgba(128,128,128,90);"));
    return line;
}

} // namespace

const QList<Source> &CreateRow::documentApps()
{
    static const QList<Source> apps{Source::pages, Source::numbers, Source::keynote, Source::textedit,
                                    Source::word,  Source::excel,   Source::powerpoint};
    return apps;
}

CreateRow::CreateRow(AppModel &model, Pick pick, QWidget *parent) : QWidget(parent), model(&model), pick(std::move(pick))
{
    setObjectName(QStringLiteral("createRow"));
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

QWidget *CreateRow::chips(bool named)
{
    auto *row = new QWidget(this);
    row->setObjectName(named ? QStringLiteral("named") : QStringLiteral("icons"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QLabel *word = mutedLabel(QStringLiteral("New"), 12);
    word->setParent(row);
    layout->addWidget(word);
    layout->addSpacing(2);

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
        layout->addWidget(made);
    }

    const auto app = [](Source source) { return appName(source); };
    const auto title = [named](const QString &text) { return named ? std::optional<QString>(text) : std::nullopt; };
    layout->addSpacing(2);
    layout->addWidget(divider(row));
    layout->addSpacing(2);
    for (Source source : std::as_const(installed)) {
        const QString bundle = bundleID(source);
        Chip *made = chip(title(app(source)), bundle, [this, bundle] {
            if (model)
                model->open(bundle);
        }, row);
        made->setToolTip(QStringLiteral("New ") + app(source) + QStringLiteral(" document"));
        made->setMenu([this, source, bundle, app] {
            QList<MenuEntry> entries{MenuEntry::item(MenuTexts::openApp(app(source)), [this, bundle] {
                if (model)
                    model->open(bundle);
            })};
            if (model)
                entries += SourceMenuTail(*model, source).entries();
            return entries;
        });
        layout->addWidget(made);
    }
    layout->addSpacing(2);
    layout->addWidget(divider(row));
    layout->addSpacing(2);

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
        const auto write = [this, url = w.url] {
            if (model)
                model->openURL(url);
        };
        Chip *made = chip(title(w.title), bundle, write, row);
        made->setToolTip(w.help);
        made->setMenu([this, write, bundle, help = w.help, name = app(w.source)] {
            return QList<MenuEntry>{MenuEntry::item(help, write), MenuEntry::item(MenuTexts::openApp(name), [this, bundle] {
                                        if (model)
                                            model->open(bundle);
                                    })};
        });
        layout->addWidget(made);
    }
    return row;
}

QList<MenuEntry> CreateRow::newMenu(const QString &noun, Dest dest, Source source) const
{
    const QString bundle = bundleID(source);
    const QString name = appName(source);
    QPointer<AppModel> app = model;
    return {
        MenuEntry::item(QStringLiteral("New ") + noun + QStringLiteral(" here"), [pick = pick, dest] { pick(dest); }),
        MenuEntry::item(MenuTexts::openApp(name), [app, bundle] {
            if (app)
                app->open(bundle);
        }),
        MenuEntry::item(MenuTexts::showAll(name),
                        [app, source] {
                            if (!app)
                                return;
                            app->navigation().setSelection(Pane::app(source));
                            app->navigation().setSearch(QString());
                        },
                        model && model->enabled().contains(source)),
    };
}

bool CreateRow::named() const
{
    return titled->isVisible();
}

QSize CreateRow::sizeHint() const
{
    return titled->sizeHint();
}

QSize CreateRow::minimumSizeHint() const
{
    return untitled->sizeHint();
}

void CreateRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    choose();
}

void CreateRow::choose()
{
    const bool fits = titled->sizeHint().width() <= width();
    titled->setVisible(fits);
    untitled->setVisible(!fits);
    setFixedHeight(std::max(titled->sizeHint().height(), untitled->sizeHint().height()));
}

#include "moc_CreateRow.cpp"
