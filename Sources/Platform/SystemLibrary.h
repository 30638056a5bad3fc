#pragma once

#include "TextError.h"

#include <QtGlobal>

// A library of the system that the programs open on first use instead of linking it, so that a
// run that never needs it maps none of it, nor what it pulls in: the keyring's (and GLib's object
// and I/O libraries with it), the password check's, the update archives' and the screen saver
// extension's. The build gives each one's soname, read from the library its headers belong to.
// Each file that calls one keeps a table of its functions (SYSTEM_FUNCTION), made on first use.
class SystemLibrary {
public:
    // Opens the library, which stays open for the rest of the process; throws a TextError naming
    // it and the dynamic loader's reason when it cannot be opened.
    explicit SystemLibrary(const char *soname);
    SystemLibrary(const SystemLibrary &) = delete;
    SystemLibrary &operator=(const SystemLibrary &) = delete;

    // The function of that name, of the type its header declares; a TextError naming the
    // library and the function when it has none of that name.
    template <class Function>
    Function *function(const char *name) const
    {
        return reinterpret_cast<Function *>(address(name));
    }

private:
    void *address(const char *name) const;

    const char *soname;
    void *handle;
};

// A member of a table of the library's functions, a struct that holds the library as `library`
// first: named and typed as the function the library's header declares (the file includes it;
// the declaration is only looked at, so nothing links the library) and found as the table is
// made, which throws when it cannot be.
//     struct Pam {
//         SystemLibrary library{"libpam.so.0"};
//         SYSTEM_FUNCTION(pam_end);
//     };
#define SYSTEM_FUNCTION(name) decltype(&::name) name = library.function<decltype(::name)>(#name)

// A table of a library's functions, made with the first call that finds them all and kept for
// the rest of the process; none while it cannot be made, and the log says why after the topic.
template <class Table>
const Table *systemFunctions(const char *topic)
{
    try {
        static const Table table;
        return &table;
    } catch (const TextError &error) {
        qWarning("%s: %s", topic, error.what());
        return nullptr;
    }
}
