#pragma once

#include "Date.h"
#include "Model/Observed.h"
#include "TaskQueue.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Defaults;
struct Item;

// What is private and whether it shows: the private marks as the index holds them, and the
// timed unlock that shows private items once the owner is verified.
class PrivacyGate : public QObject {
    Q_OBJECT
public:
    // Asks the user to prove they own this account, for the reason given.
    using Verifier = std::function<QCoro::Task<bool>(QString reason)>;

    PrivacyGate(bool demo, Defaults &defaults, TaskQueue &tasks, Verifier verify, QObject *parent = nullptr);

    // Marked itself, or carrying a handle of a private person.
    bool isPrivate(const Item &item) const;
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
    Verifier verify;
    // The pending relock.
    TaskHandle relock;
};
