// The start-up benchmark's baseline: a bare Qt window of the main window's size and title,
// started through its own main(), linked with Qt Widgets alone, reporting its first paint as the
// application does (FirstPaintReport).
#include "Shell/FirstPaintReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillory"));
    window.resize(1200, 780);
    FirstPaintReport::install(window);
    window.show();
    return application.exec();
}
