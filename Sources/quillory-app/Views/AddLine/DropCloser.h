#pragma once

#include <QObject>
#include <QPointer>

class AddLine;
class QMainWindow;

// Closes the toolbar line's drop-down when the user presses elsewhere in the main window: a
// left or right press below the toolbar (the menu bar and the toolbar count as above it) and
// outside the drop-down's frame. It watches the whole application's presses, ignores other
// windows', and lets every press go on to what it was aimed at.
class DropCloser final : public QObject {
    Q_OBJECT

public:
    DropCloser(AddLine &line, QMainWindow &window);
    ~DropCloser() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<AddLine> line;
    QPointer<QMainWindow> window;
};
