#include "Views/Cover/BrowserEngine.h"

#include "Agent/PrivateFolder.h"
#include "Index/QuilloryPaths.h"
#include "Plugins.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/Favicons.h"

#include <QOpenGLContext>

#include <unistd.h>

QT_BEGIN_NAMESPACE
// Qt's own setter of the context that QOpenGLContext::globalShareContext() answers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

// The engine draws with GL contexts shared with the application's windows. Qt makes the shared
// context at the application object when Qt::AA_ShareOpenGLContexts is asked for before it: a
// GL driver started and some 60 MB held by every run, most of which never show a browser. It is
// made here instead, before the engine's library is loaded, which then finds it as if asked for
// at the start; the windows' own contexts share with it from then on.
void shareContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    // Kept for the life of the process, as the engine's pages draw with it until the end. Where
    // no GL context can be made (Qt's offscreen platform) it is kept all the same, as Qt does:
    // the engine reads its format and then draws without GL.
    auto *context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

bool BrowserEngine::usable(unsigned uid, const std::function<QByteArray(const char *)> &getenv)
{
    return uid != 0 || !getenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty();
}

bool BrowserEngine::usable()
{
    return usable(::getuid(), [](const char *name) { return qgetenv(name); });
}

QStringList BrowserEngine::pluginFolders()
{
    return Plugins::folders();
}

BrowserPlugin &BrowserEngine::plugin(const QStringList &folders)
{
    return Plugins::instance<BrowserPlugin>(QLatin1String(pluginFile), folders, QStringLiteral("the browser's engine"), shareContexts);
}

BrowserPlugin &BrowserEngine::plugin()
{
    static BrowserPlugin *loaded = nullptr;
    if (!loaded)
        loaded = &plugin(pluginFolders());
    return *loaded;
}

QString BrowserEngine::storage(bool persistent)
{
    const QString folder = QuilloryPaths::support() + QStringLiteral("/cover-web");
    return persistent && PrivateFolder::make(folder) ? folder : QString();
}

std::unique_ptr<TabEngine> BrowserEngine::Factory::page()
{
    return engine->page(folder);
}

QCoro::Task<std::optional<QImage>> BrowserEngine::Factory::icon(QString scheme, QString host)
{
    return Favicons::icon(std::move(scheme), std::move(host));
}

void BrowserEngine::install()
{
    QuickHide::shared().setBrowserMaker([](const QString &start) -> QuickHide::BrowserCover * {
        const QuickHide::Controller::Parts *parts = QuickHide::shared().parts();
        if (!parts || !usable())
            return nullptr;
        static Factory factory(plugin(), storage(!parts->demo));
        return new BrowserWindow(start, factory, &parts->keys);
    });
}
