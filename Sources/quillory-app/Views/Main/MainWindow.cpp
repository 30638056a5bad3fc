#include "Views/Main/MainWindow.h"

#include "Model/AppModel.h"
#include "Model/MenuState.h"
#include "SystemEvents.h"
#include "Views/Main/RootView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Panel/PanelCard.h"
#include "Views/Parts/AppChooser.h"
#include "Views/Parts/Help.h"

#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

MainWindow::MainWindow(AppModel &model, std::function<void()> bringForward)
{
    setObjectName(QString::fromLatin1(id));
    setWindowTitle(QStringLiteral("Quillory"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(least);
    resize(1200, 780);
    const std::optional<QString> &view = model.options().view;
    if (view == QLatin1String("panel") || view == QLatin1String("private")) {
        rootView = nullptr;
        setCentralWidget(new PanelCard(ModelParts::tray(model), bringForward));
    } else {
        rootView = new RootView(model, *this, undo);
        setCentralWidget(rootView);
    }
    menus = new QuilloryCommands(menuParts(model), menuBar(), undo, std::move(bringForward));
    // The menu bar's own button for the menus a narrow window has no room for draws only a symbol.
    if (auto *more = menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button")))
        setHelp(*more, QStringLiteral("More"));
    model.chooseApps = [window = QPointer<MainWindow>(this)](const AppModel::AppPanel &panel) { return AppChooser::choose(window, panel); };
}

QuilloryCommands::Parts MainWindow::menuParts(AppModel &model)
{
    return {.bar = model.bar(),
            .projects = model.projectBook(),
            .sidebar = model.sidebar(),
            .home = model.home(),
            .navigation = model.navigation(),
            .keys = model.keys(),
            .demo = model.demo(),
            .onHome = [&model] { return model.onHome(); },
            .requestFind = [&model] { model.requestFind(); },
            .refreshAll = [&model] { model.refreshAll(); },
            .state = [&model] { return MenuState::of(model); }};
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Without a window manager nothing holds the window to its minimum, and the window system
    // makes it as small as it is asked to: it grows back, unless the screen itself is smaller
    // or the window fills it.
    const QScreen *on = screen();
    const bool fits = !on || (on->availableGeometry().width() >= least.width() && on->availableGeometry().height() >= least.height());
    if ((width() < least.width() || height() < least.height()) && fits && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        QMetaObject::invokeMethod(this, [this] { resize(size().expandedTo(least)); }, Qt::QueuedConnection);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Coming to the front is when stale sources are read again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit SystemEvents::current().becameActive();
}

#include "moc_MainWindow.cpp"
