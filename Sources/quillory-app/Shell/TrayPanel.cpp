#include "Shell/TrayPanel.h"

#include "Clock.h"
#include "MainTask.h"
#include "Model/KeyInput.h"
#include "Model/PrivacyGate.h"
#include "Shell/PanelPlacement.h"
#include "Views/AddLine/LineField.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/Hide/QuickHideController.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

TrayPanel::TrayPanel(const MenuBarPanel::Parts &parts, TaskQueue &tasks, std::function<void()> openMain, Modifiers modifiers)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), privacy(parts.privacy), tasks(tasks),
      panel(new MenuBarPanel(parts, std::move(openMain), this)),
      modifiers(modifiers ? std::move(modifiers) : Modifiers(&QGuiApplication::queryKeyboardModifiers))
{
    setObjectName(QStringLiteral("trayPanel"));
    setWindowTitle(QStringLiteral("Quillory"));
    setProperty(QuickHide::menuBarExtra, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel takes its content's size itself, together with its place (see event()).
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(panel);
    connect(panel->quickAdd()->field(), &LineField::escaped, this, &QWidget::close);
}

TrayPanel::~TrayPanel()
{
    // The password prompt belongs to the check that shows it, not to the panel.
    for (QDialog *dialog : findChildren<QDialog *>(Qt::FindDirectChildrenOnly))
        dialog->setParent(nullptr);
}

void TrayPanel::toggle(const std::optional<QRect> &at)
{
    if (isVisible()) {
        close();
        // Closed by the item, not by a click elsewhere: the next click on it opens the panel.
        closedByFocus.reset();
        return;
    }
    // The click on the item that took the focus away has already closed the panel.
    if (closedByFocus && Clock::current().now().since(*closedByFocus) < reopenQuiet) {
        closedByFocus.reset();
        return;
    }
    open(at);
}

void TrayPanel::open(const std::optional<QRect> &at)
{
    anchor = at;
    closedByFocus.reset();
    // Made and placed before it maps, so that it shows where it stands at its own height.
    panel->bringUpToDate();
    place();
    show();
    raise();
    activateWindow();
}

bool TrayPanel::holdsDialog() const
{
    const QList<QDialog *> dialogs = findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
    return std::any_of(dialogs.cbegin(), dialogs.cend(), [](const QDialog *dialog) { return dialog->isVisible(); });
}

void TrayPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible())
        return;
    if (isActiveWindow()) {
        // Settings names this key in its private note.
        if (KeyInput::mods(modifiers()).contains(KeyMods::option)) {
            tasks.start([gate = &privacy]() -> MainTask { co_await gate->unlock(); });
        }
        return;
    }
    if (holdsDialog())
        return;
    closedByFocus = Clock::current().now();
    close();
}

bool TrayPanel::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Whatever makes it taller or shorter (the private face, its list measured, the Ask
    // conversation), it keeps its edge at the anchor: size and place change in one step, so
    // that the screen never shows it a moment at its old place with its new height.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        place();
    return handled;
}

void TrayPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !holdsDialog()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TrayPanel::place()
{
    ensurePolished();
    const QSize size = layout()->totalSizeHint();
    QList<PanelPlacement::Screen> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->availableGeometry()});
    if (const std::optional<QPoint> corner = PanelPlacement::place(anchor, size, screens))
        setGeometry(QRect(*corner, size));
    else
        resize(size);
}

#include "moc_TrayPanel.cpp"
