#pragma once

#include "Date.h"
#include "Index/Listing.h"
#include "Model/ContentChange.h"
#include "Model/Item.h"
#include "Model/Observed.h"
#include "TaskQueue.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Defaults;
class DemoState;
class Index;

// What is private and whether it shows: the private marks as the index holds them, marking and
// unmarking with the offers a changed contact card brings, and the timed unlock that shows
// private items once the owner is verified.
class PrivacyGate : public QObject {
    Q_OBJECT
public:
    // What a change of the marks reaches beyond the gate; the model wires each one.
    struct Links {
        // The connected sources.
        std::function<const QSet<Source> &()> enabled;
        // After marks were written: the counts, the pages and the phone copy follow.
        std::function<void(const ContentChange &change)> written;
        // The private people as loaded, for phone sync to keep.
        std::function<void(const QSet<QString> &people)> keptPeople;
        // A person no longer private: phone sync stops holding them.
        std::function<void(const QString &id)> unmarked;
        // A sentence for the model's problem, when the marks cannot be read.
        std::function<void(const QString &sentence)> problem;
    };
    struct UnmarkChoice {
        QString label;
        QSet<QString> to;
        bool operator==(const UnmarkChoice &) const = default;
    };
    struct KeepTooChoice {
        QString label;
        QSet<QString> ids;
        bool operator==(const KeepTooChoice &) const = default;
    };

    PrivacyGate(bool demo, Defaults &defaults, TaskQueue &tasks, Index &index, DemoState &demoState, Links links,
                QObject *parent = nullptr);

    // Marked itself, or carrying a handle of a private person.
    bool isPrivate(const Item &item) const;
    // Every list the model hands out passes through it: private items and private people's
    // items are left out.
    QList<Item> visible(QList<Item> items) const;
    // What visible() leaves out, for the index to leave out itself; nothing while nothing is
    // marked.
    Hidden hidden() const;

    // Reloads privateIDs, privateHandles and privateKeys from the index.
    void reloadPrivate();
    // Marks or unmarks; `handingTo` is the set of cards the user agreed keep a person's marks.
    void setPrivate(const Item &item, bool on, const std::optional<QSet<QString>> &handingTo = std::nullopt);
    // Each private person with the number of other items that carry their handles.
    QList<QPair<Item, int>> privatePeople() const;
    // Stands in for a private person's card that is gone.
    static Item missingPerson(const QString &id, const QStringList &kept, const QList<Item> &now, bool contactsOn);
    UnmarkChoice unmarkChoice(const Item &person) const;
    std::optional<KeepTooChoice> keepTooChoice(const Item &card) const;
    void keepPrivateToo(const QSet<QString> &ids);
    // The private items that are no person, newest first.
    QList<Item> privateItems() const;
    // Asks the user to prove they own this account.
    QCoro::Task<bool> verify(QString reason);

    // Whether private items show now.
    bool unlocked() const;
    // Shows private items for a while, once the owner is verified.
    QCoro::Task<> unlock();
    // Locks again when the unlock ends.
    void scheduleRelock();
    // Locks private items again at once.
    void relockNow();

    QUILLORY_OBSERVED(QSet<QString>, privateIDs, setPrivateIDs);
    QUILLORY_OBSERVED(QSet<QString>, privateHandles, setPrivateHandles);
    QUILLORY_OBSERVED(QSet<QString>, privateKeys, setPrivateKeys);
    QUILLORY_OBSERVED(std::optional<QString>, privateProblem, setPrivateProblem);
    QUILLORY_OBSERVED(std::optional<Date>, unlockedUntil, setUnlockedUntil);

private:
    const bool demo;
    Defaults &defaults;
    TaskQueue &tasks;
    Index &index;
    DemoState &demoState;
    Links links;
    // The pending relock.
    TaskHandle relock;
};
