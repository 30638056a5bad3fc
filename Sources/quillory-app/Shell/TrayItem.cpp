#include "Shell/TrayItem.h"

#include "Checks/FirstRunCheck.h"
#include "Model/AppModel.h"
#include "Update/Updates.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Parts/MenuGlyph.h"

#include <QApplication>
#include <QCursor>
#include <QSystemTrayIcon>

#include <algorithm>

TrayItem::TrayItem(AppModel &model, std::function<void()> openMain, std::function<void()> activate, Toggle toggle)
    : QObject(&model), model(model), openMain(std::move(openMain)), activate(std::move(activate)), toggle(std::move(toggle)),
      icon(new QSystemTrayIcon(MenuGlyph::image(), this))
{
    icon->setToolTip(QStringLiteral("Quillory"));
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            this->toggle(anchor());
    });
    connect(&model, &AppModel::hiddenChanged, this, &TrayItem::follow);
    follow();
}

TrayItem::~TrayItem() = default;

bool TrayItem::shown() const
{
    return icon->isVisible();
}

std::optional<QRect> TrayItem::anchor() const
{
    const QRect frame = icon->geometry();
    if (frame.isValid())
        return frame;
    // A StatusNotifierItem's host tells Qt nothing of where the item is.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return QRect(QCursor::pos(), QSize(1, 1));
    return std::nullopt;
}

void TrayItem::follow()
{
    icon->setVisible(!model.hidden());
    if (!model.hidden())
        startTask();
}

void TrayItem::startTask()
{
    model.tasks().start([this]() -> MainTask {
        QuickHide::shared().install(model, openMain);
        Updates::shared().start(model);
        // A cancelled wait goes on all the same.
        co_await Tasks::sleep(mainDelay);
        const QList<QWidget *> windows = QuickHide::windows();
        const bool onScreen = std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
            return window->isVisible() && QuickHide::titled(window) && !QuickHide::panel(window);
        });
        if (!onScreen && !model.hidden() && !model.options().agentLaunch) {
            openMain();
            // A first-run check leaves the user's front window where it is.
            if (!model.demo() && !FirstRunCheck::active())
                activate();
        }
        // Ends the process when a first-run check is set up.
        co_await FirstRunCheck::report(model);
    });
}

#include "moc_TrayItem.cpp"
