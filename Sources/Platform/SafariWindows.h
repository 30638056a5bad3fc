#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class StoreFile;

// The stand-in for Safari's open windows, which the script interpreter reads and changes when
// the app sends Safari a script: each window with its id and its tabs in order, the newest
// window in front. A SQLite file of its own (safari-windows.sqlite under the platform data
// folder), shared by every process of the user. Failures throw StoreError (StoreFile.h).
class SafariWindows {
public:
    struct Tab {
        QString title;
        QString url; // empty for a tab that shows no page
        bool operator==(const Tab &) const = default;
    };

    struct Window {
        qint64 id = 0;
        QList<Tab> tabs;
        bool operator==(const Window &) const = default;
    };

    explicit SafariWindows(const QString &path = defaultPath());
    ~SafariWindows();
    SafariWindows(const SafariWindows &) = delete;
    SafariWindows &operator=(const SafariWindows &) = delete;

    static QString defaultPath();

    // Front to back.
    QList<Window> windows() const;
    std::optional<Window> front() const;
    // A new window in front holding the tabs; ids are never used twice.
    Window open(const QList<Tab> &tabs);
    // False when no window has that id.
    bool close(qint64 id);

private:
    std::unique_ptr<StoreFile> file;
};
