/*
 * Makes the button that starts the reveal, finds it in a window by object name, and takes focus
 * frames off a tree of widgets. The search and the removal both recurse through child objects and
 * skip those that aren't widgets.
 */
#include "Views/Hide/Honeycomb.h"

#include "Views/Hide/QuickHideController.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/MenuGlyph.h"

#include <QLineEdit>
#include <QToolButton>

QAbstractButton *Honeycomb::button(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setAccessibleName(QStringLiteral("Show Quillory"));
    button->setIcon(MenuGlyph::image());
    button->setIconSize(QSize(15, 15));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Tab reaches it, a click never takes the keyboard from the cover's content.
    FocusRing::reach(*button);
    button->setFixedSize(22, 22);
    QObject::connect(button, &QAbstractButton::clicked, button, [] { QuickHide::shared().startReveal(); });
    return button;
}

QAbstractButton *Honeycomb::find(QWidget *window)
{
    if (!window)
        return nullptr;
    for (QObject *child : window->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        // A child is tested before its own children; the window passed in is never tested itself.
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->objectName() == QLatin1String(id))
            return button;
        if (QAbstractButton *inside = find(widget))
            return inside;
    }
    return nullptr;
}

bool Honeycomb::drawsFocusFrame(const QWidget &widget)
{
    if (widget.focusPolicy() == Qt::NoFocus || FocusRing::withheld(widget))
        return false;
    const auto *line = qobject_cast<const QLineEdit *>(&widget);
    return !line || line->hasFrame();
}

void Honeycomb::noFocusRings(QWidget *view)
{
    // The check by class name needs no web engine header here.
    if (!view || view->inherits("QWebEngineView"))
        return;
    // Widgets already withheld fail this test, so a later pass over the same view touches only new
    // ones.
    if (drawsFocusFrame(*view))
        FocusRing::withhold(*view);
    for (QObject *child : view->children()) {
        // Windows owned by the view are not followed.
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
            noFocusRings(widget);
    }
}
