#include "Driver.h"

#include "TestLoop.h"

bool Driver::waitForPage(const QString &title, int milliseconds) const
{
    if (TestLoop::until([&] { return showsPage(title); }, milliseconds)) {
        // A new page's parts show once the events their layouts posted are served.
        TestLoop::spin();
        return true;
    }
    ADD_FAILURE() << "the page " << title.toStdString() << " did not show; the window shows " << pageTitle().toStdString();
    return false;
}
