/*
 * Keeps one numbering of windows for the whole process, started by whichever call needs it first.
 * An application-wide event filter sees each window's events and appends unknown windows to a
 * list, where the position plus one is the number. Entries are not removed when a window dies: its
 * guarded pointer turns null, so later numbers do not shift and old ones are not given out again.
 */
#include "Checks/WindowFinder.h"

#include <QApplication>
#include <QHash>
#include <QList>

namespace {

class Numbering : public QObject {
public:
    Numbering()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            take(window);
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            take(static_cast<QWidget *>(watched));
        // The base class returns false, so the event goes on to its receiver.
        return QObject::eventFilter(watched, event);
    }

    void take(QWidget *window)
    {
        if (numberOf(window))
            return;
        windows.append(window);
        // Taken after the append, so the first window gets 1. For a reused address this overwrites
        // the dead window's entry.
        numbers.insert(window, int(windows.size()));
    }

    // A freed address may come back as another window: a number holds only while its window
    // lives, which the guarded list tells, whatever events a window in its destructor still sends.
    std::optional<int> numberOf(const QWidget *window) const
    {
        const auto found = numbers.constFind(window);
        if (found == numbers.constEnd() || windows.at(*found - 1) != window)
            return std::nullopt;
        return *found;
    }

    QList<QPointer<QWidget>> windows;
    QHash<const QObject *, int> numbers;
};

Numbering *numbering = nullptr;

} // namespace

void WindowFinder::follow()
{
    if (!numbering)
        numbering = new Numbering();
}

bool WindowFinder::isMain(const QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return false;
    // Only windows that are no panel have titles.
    if (isPanel(window->windowType()))
        return false;
    // Dialogs pass the panel test, so a visible dialog with a frame counts as a main window too.
    return !window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool WindowFinder::isPanel(Qt::WindowType type)
{
    return type != Qt::Window && type != Qt::Dialog;
}

QWidget *WindowFinder::main()
{
    follow();
    for (const QPointer<QWidget> &window : std::as_const(numbering->windows)) {
        if (isMain(window))
            return window;
    }
    return nullptr;
}

std::optional<int> WindowFinder::number(const QWidget *window)
{
    follow();
    return numbering->numberOf(window);
}

QWidget *WindowFinder::window(int number)
{
    follow();
    // Numbers start at 1 and the list at 0; a number in range whose window is gone yields null.
    if (number < 1 || number > numbering->windows.size())
        return nullptr;
    return numbering->windows.at(number - 1);
}
