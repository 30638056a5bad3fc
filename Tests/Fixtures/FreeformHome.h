#pragma once

#include "Connectors/ShortcutsTool.h"
#include "HomeTree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace Fixtures {

// The built quillory-shortcuts program, found from the test program's own folder.
QString shortcutsTool();

// A fresh home for the Freeform pieces: a HomeTree that child programs see as HOME too, a
// fresh platform data folder (the shortcuts library), the built shortcuts tool in place, no
// remembered board titles and no kept answer of whether the helper is installed.
class FreeformHome {
public:
    FreeformHome();
    ~FreeformHome();
    FreeformHome(const FreeformHome &) = delete;
    FreeformHome &operator=(const FreeformHome &) = delete;

    HomeTree tree;

    // Makes the boards store with Freeform's three tables, then runs the statements in it.
    void store(const QStringList &statements = {}) const;
    // Adds the helper to the shortcuts library through the tool, as a finished offer leaves it.
    void installHelper();
    // Puts another tool in place of the built one until the home is dropped.
    void useTool(const QString &path);

private:
    QByteArray savedHome;
    QByteArray savedData;
    std::unique_ptr<ShortcutsTool::ScopedPath> tool;
};

}
