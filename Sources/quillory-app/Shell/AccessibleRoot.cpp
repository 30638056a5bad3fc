#include "Shell/AccessibleRoot.h"

#include <QAccessibleObject>
#include <QGuiApplication>
#include <QWindow>

namespace {

class ShownWindows final : public QAccessibleApplication {
public:
    int childCount() const override { return int(shown().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QObjectList windows = shown();
        if (index < 0 || index >= windows.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(windows.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(shown().indexOf(child->object())) : -1;
    }

private:
    // As Qt lists the windows, less those not on screen (a minimised window is: the taskbar
    // names it).
    static QObjectList shown()
    {
        QObjectList list;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible() || window->type() == Qt::Popup || window->type() == Qt::Desktop)
                continue;
            if (QAccessibleInterface *root = window->accessibleRoot(); root && root->object())
                list.append(root->object());
        }
        return list;
    }
};

QAccessibleInterface *make(const QString &, QObject *object)
{
    if (object && object == QCoreApplication::instance())
        return new ShownWindows;
    return nullptr;
}

} // namespace

void AccessibleRoot::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(make);
    // A root asked for before now was Qt's own; drop it so that the next question makes ours.
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    if (root && !dynamic_cast<ShownWindows *>(root))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(root));
}
