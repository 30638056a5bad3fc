#pragma once

#include "CloudSync/CloudLedger.h"
#include "Model/Source.h"
#include "TextError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Holds the phone's copy back after the index was rebuilt from nothing. The private marks
// lived in the old index; until they are back, pushing would send items the user had kept
// private. The hold remembers which records the phone held before ("before"), and as the apps
// are read into the new index it marks private every item of a held app that the phone did not
// hold, and the people the user had marked private. It lives in "cloud-hold.json" of the sync
// folder; "cloud-people.json" beside it keeps the private people current so that a later
// rebuild can restore them.
struct CloudHold {
    // Why a hold could not begin; the caller must not replace the index then.
    class Failure : public TextError {
    public:
        explicit Failure(QString reason) : TextError(std::move(reason)) {}
        const QString &reason() const { return message(); }
        bool operator==(const Failure &other) const { return message() == other.message(); }
    };

    // What restoring needs of the index.
    struct Marks {
        // The ids of the source's items in the index, ordered by title.
        std::function<QStringList(Source)> ids;
        std::function<QSet<QString>()> privateIDs;
        // Marks an item private; failures are swallowed, so read privateIDs to know.
        std::function<void(const QString &)> markPrivate;
    };

    // What one restore did.
    struct Restored {
        qsizetype items = 0;
        qsizetype people = 0;
        // The hold changed and must be saved.
        bool changed = false;

        bool operator==(const Restored &) const = default;
    };

    enum class PeopleSave {
        saved,
        // Writing failed and the old file is gone, so no stale list is trusted later.
        removed,
        // Writing failed and the old file could not be removed either.
        stale,
    };

    static inline const QString readFailure = QStringLiteral("the sync hold can't be read");
    static inline const QString ledgerFailure = QStringLiteral("the sync ledger can't be read");
    static inline const QString writeFailure = QStringLiteral("the sync hold can't be written");
    // The entry of `restored` that stands for the people.
    static inline const QString peopleEntry = QStringLiteral("contacts");

    // The records the phone held before the rebuild.
    CloudLedger before;
    // Sending is held back until the user resumes.
    bool paused = true;
    // Key words of the apps whose marks are back, and `peopleEntry` once the people are.
    QSet<QString> restored;
    // Item ids of the people marked private; none when the hold does not know who they were.
    std::optional<QStringList> people;
    // The hold lost its own memory: every app counts as not restored at resume.
    bool blind = false;
    // How many of `people` were not among the Contacts items at the last restore.
    qsizetype unfound = 0;

    // The apps whose items belong to people: mail, messages, calls.
    static QList<Source> byPerson();

    // Starts a hold, or renews one that never finished, just before the index is rebuilt.
    // Writes nothing when nothing was ever sent. Throws Failure.
    static void begin(const QString &folder);
    // The hold in force, if any; a hold file that can't be read or decoded gives a blind,
    // paused hold that knows nothing, so nothing private can leak.
    static std::optional<CloudHold> load(const QString &folder);
    // Removes the hold file; yes when it is gone.
    static bool end(const QString &folder);
    // Writes the private people, sorted; when that fails the old list is removed rather than
    // left to be trusted.
    static PeopleSave savePeople(const QStringList &ids, const QString &folder);
    static QString url(const QString &folder);
    static QString peopleFile(const QString &folder);

    bool save(const QString &folder) const;

    // Held apps (travelling apps with records in `before`) whose marks are not back.
    QList<Source> unrestored() const;
    // The apps the hold still waits for. While paused and the people are unsettled, the
    // by-person apps wait on Contacts rather than on their own reading.
    QList<Source> waiting(const QSet<Source> &offForPhone) const;
    bool finished() const;
    bool peopleBack() const;
    QStringList peopleToMark() const;
    QList<Source> heldByPerson() const;
    // Drops a person whose private mark the user removed; yes when the hold changed.
    bool forget(const QString &personID);
    // The ids, in order, of the source's items that the phone did not hold before.
    QStringList keepPrivate(Source source, const QStringList &ids) const;
    // Marks private again what the apps read in full need, and notes what is back.
    Restored restore(const Marks &marks, const QSet<Source> &enabled, const QSet<Source> &readInFull);
    // The apps whose showing on the phone must be turned off if the user resumes now.
    QList<Source> turnOffAtResume(const QSet<Source> &enabled, const QSet<Source> &offForPhone) const;

    QJsonObject toJson() const;
    // None unless "before" is a ledger and every other key present has its type.
    static std::optional<CloudHold> fromJson(const QJsonValue &value);

    bool operator==(const CloudHold &) const = default;
};
