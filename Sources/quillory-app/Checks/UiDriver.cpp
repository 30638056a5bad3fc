/*
 * Looks widgets up by object name and hands them mouse and key events directly, without the window
 * system. The overloads that take a name call find() and pass the result on, so a missing widget
 * arrives as null and is turned down by the same test as a hidden or disabled one. Events are
 * delivered synchronously and a handler may delete its widget, so guarded pointers are tested
 * between them.
 */
#include "Checks/UiDriver.h"

#include "Checks/CheckRun.h"
#include "Views/Main/PageArea.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

// Visibility is judged relative to the window, so a child widget passes even while its window is
// not on screen.
bool usable(const QWidget *widget)
{
    return widget && widget->isEnabled() && widget->isVisibleTo(widget->window());
}

} // namespace

QWidget *UiDriver::find(const QString &name) const
{
    if (!root)
        return nullptr;
    // findChildren() returns descendants only, so the window itself is compared first.
    if (root->objectName() == name)
        return root;
    for (QWidget *widget : root->findChildren<QWidget *>(name)) {
        if (widget->isVisibleTo(root))
            return widget;
    }
    return nullptr;
}

bool UiDriver::click(const QString &name) const
{
    return click(find(name));
}

bool UiDriver::click(QWidget *widget)
{
    if (!usable(widget))
        return false;
    const QPointer<QWidget> target(widget);
    // The floating-point middle of a 100 by 30 widget is (50, 15); QRect's own center() would
    // round to (49, 14).
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The press may have closed the widget.
    if (!target)
        return true;
    // The buttons argument is the state after the event, hence none for a release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    return true;
}

bool UiDriver::type(const QString &name, const QString &text) const
{
    return type(find(name), text);
}

bool UiDriver::type(QWidget *widget, const QString &text)
{
    if (!usable(widget))
        return false;
    const QPointer<QWidget> target(widget);
    target->setFocus(Qt::OtherFocusReason);
    for (const QChar character : text) {
        if (!target)
            return false;
        const bool enter = character == QLatin1Char('\n');
        // Letters and digits carry the key of their upper-case form, as a keyboard sends them.
        const QChar upper = character.toUpper();
        // 'a' is sent as 'A', which is Qt::Key_A; 'é' lies outside ASCII and gets Key_unknown, but
        // its text still arrives.
        const int key = enter ? int(Qt::Key_Return) : (upper.unicode() < 0x80 && upper.isPrint() ? int(upper.unicode()) : int(Qt::Key_unknown));
        const QString typed = enter ? QStringLiteral("\r") : QString(character);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(target, &press);
        // Unlike a click, typing fails when the press removes the widget, even on the last
        // character.
        if (!target)
            return false;
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QApplication::sendEvent(target, &release);
    }
    return true;
}

QString UiDriver::pageTitle() const
{
    const PageArea *area = root ? root->findChild<PageArea *>() : nullptr;
    return area ? area->title() : QString();
}

QCoro::Task<bool> UiDriver::waitForPage(QString title, double milliseconds) const
{
    constexpr double every = 50;
    // Nothing with a destructor is made inside a co_await expression: g++ 12 destroys such
    // temporaries twice.
    const UiDriver driver(root);
    // For 1000 ms the count is 20 + 1 = 21, and 120 ms rounds up to 3 + 1 = 4. The lambda holds
    // copies, so it does not depend on this object.
    QCoro::Task<bool> looking = CheckRun::poll([driver, title] { return driver.showsPage(title); }, every,
                                               int(std::ceil(milliseconds / every)) + 1);
    const bool shown = co_await looking;
    co_return shown;
}
