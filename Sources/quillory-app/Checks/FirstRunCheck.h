#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class AppModel;

// The first-run check of --first-run-check <folder>: the real application started as on a new
// account, with its support folder under a scratch folder, its settings in a domain of their
// own and its index key in a keyring item of its own, then a report of what that start made.
// With --clean it removes the check's settings and keyring item instead.
namespace FirstRunCheck {

inline const QString domain = QStringLiteral("com.pemvar.quillory.firstrun-check");

// Set once by beginIfAsked when a check is set up; never cleared.
bool active();
// The scratch folder of a check that is set up.
std::optional<QString> folder();

// The folder a check may run in, from the command line's argument (relative to the current
// folder): its path with every symbolic link resolved, under /private, /tmp or /var, not owned
// by another user, and leading to a support folder that neither is nor lies in the real one
// (`realSupport`). None when the folder is refused.
std::optional<QString> scratchFolder(const QString &argument, const QString &realSupport);

// The very first step of reading the command line (the program's own path first): sets the
// check up when it is asked for. A refused folder ends the process with status 2, --clean with
// status 0, or 1 after a keyring error; a run that asks for no check is left as it is.
void beginIfAsked(const QStringList &arguments);

// The report, once the start-up has opened the main window; does nothing when no check is set
// up, and otherwise ends the process with status 0.
QCoro::Task<> report(AppModel &model);

}
