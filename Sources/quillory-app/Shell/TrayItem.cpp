#include "Shell/TrayItem.h"

#include "MainTask.h"
#include "Model/LaunchOptions.h"
#include "Update/Updates.h"
#include "Views/Parts/MenuGlyph.h"

#include <QApplication>
#include <QCursor>
#include <QDBusMessage>
#include <QSystemTrayIcon>

#include <algorithm>

// Qt's own hook on the method calls its bus connections receive, which QtDBus exports for its
// tests; declared as QtDBus declares it in its private header.
void qDBusAddSpyHook(void (*hook)(const QDBusMessage &));

namespace {

// Where the desktop's tray host last asked the item to activate. A StatusNotifierItem's Activate
// call carries that point on the screen, which Qt's tray icon drops; the hook sees the call, on
// the main thread, before the icon is activated by it.
std::optional<QPoint> &activatedAt()
{
    static std::optional<QPoint> at;
    return at;
}

void noteActivation(const QDBusMessage &call)
{
    const QList<QVariant> arguments = call.arguments();
    if (call.interface() != QLatin1String("org.kde.StatusNotifierItem") || call.member() != QLatin1String("Activate") || arguments.size() != 2)
        return;
    const QPoint at(arguments.at(0).toInt(), arguments.at(1).toInt());
    // Hosts that do not know the point send the origin.
    activatedAt() = at.isNull() ? std::nullopt : std::optional(at);
}

} // namespace

TrayItem::TrayItem(Parts parts, std::function<void()> openMain, std::function<void()> activate, Toggle toggle, FirstRun firstRun, QObject *parent)
    : QObject(parent), parts(std::move(parts)), openMain(std::move(openMain)), activate(std::move(activate)), toggle(std::move(toggle)),
      firstRun(std::move(firstRun)), icon(new QSystemTrayIcon(MenuGlyph::image(), this))
{
    icon->setToolTip(QStringLiteral("Quillory"));
    // Once for the run, however many items are made.
    [[maybe_unused]] static const bool spying = (qDBusAddSpyHook(&noteActivation), true);
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            this->toggle(anchor());
        // A later activation that carries no point is not placed at this one's.
        activatedAt().reset();
    });
    this->parts.onHidden(this, [this] { follow(); });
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
    if (activatedAt())
        return QRect(*activatedAt(), QSize(1, 1));
    // A host that gives no point: on X11 the pointer has just clicked the item.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return QRect(QCursor::pos(), QSize(1, 1));
    return std::nullopt;
}

void TrayItem::follow()
{
    icon->setVisible(!parts.hide.hidden());
    if (!parts.hide.hidden())
        startTask();
}

void TrayItem::startTask()
{
    parts.tasks.start([this]() -> MainTask {
        QuickHide::shared().install(parts.hide, openMain);
        Updates::shared().start(parts.options, parts.tasks, parts.demo);
        // A cancelled wait goes on all the same.
        co_await Tasks::sleep(mainDelay);
        const QList<QWidget *> windows = QuickHide::windows();
        const bool onScreen = std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
            return window->isVisible() && QuickHide::titled(window) && !QuickHide::panel(window);
        });
        if (!onScreen && !parts.hide.hidden() && !parts.options.agentLaunch) {
            openMain();
            // A first-run check leaves the user's front window where it is.
            if (!parts.options.demo && !firstRun)
                activate();
        }
        // Ends the process when a first-run check is set up.
        if (firstRun)
            co_await firstRun();
    });
}

#include "moc_TrayItem.cpp"
