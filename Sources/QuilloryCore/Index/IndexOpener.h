#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Index;

// Turns whatever the support folder holds at start-up into one open, encrypted index: makes
// the key on the first run, starts an empty index when the key is lost (moving the old file
// aside), moves an older unencrypted index into the encrypted file, and refuses a connection
// that is not encrypted. A demo run gets an index of its own under a key that lives only in
// memory.
class IndexOpener {
public:
    struct Opened {
        std::unique_ptr<Index> index;
        // Shown to the user once when set.
        std::optional<QString> notice;
    };
    // Begins the phone-sync hold on the given folder; throws when it cannot.
    using HoldStarter = std::function<void(const QString &folder)>;

    static inline const QString lostKeyNotice = QStringLiteral(
        "Quillory's index key was missing, so it rebuilt its index. Private marks and agent activity start fresh.");

    // Throws only IndexKey::Failure, IndexError (a file-system failure too) or CloudHold::Failure,
    // so the caller can fall back to a temporary index; whatever was done before the error stays
    // done.
    static Opened open(const QString &folder, bool demo);
    static Opened open(const QString &folder, bool demo, const HoldStarter &beginHold);

    // The cipher's first use in the process, done ahead on any thread: OpenSSL reads its
    // configuration, loads its provider and seeds its generator (some 2.5 ms), and fetches the
    // page cipher and the page check. An index opened meanwhile waits for it, not twice over.
    static void prepareCipher();

    // The same index, or IndexError when encryption is not in force on it.
    static std::unique_ptr<Index> checked(std::unique_ptr<Index> index);

    // Category "com.pemvar.quillory.index".
    static const QLoggingCategory &log();
};
