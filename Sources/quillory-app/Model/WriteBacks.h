#pragma once

#include "Connectors/FinderTags.h"
#include "MainTask.h"
#include "Model/ContentChange.h"
#include "Model/Item.h"
#include "Model/ItemActions.h"
#include "Model/Observed.h"
#include "Model/ReplyState.h"
#include "TaskQueue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class DemoState;
class Index;

// What the app writes back to the world for the user: opening items, apps and links, places
// in Maps, Finder tags and reveal, replies to Messages chats and Mail, and calls. A demo run
// performs none of it and records it in the demo state instead.
class WriteBacks : public QObject, public ItemActions {
    Q_OBJECT
public:
    // What a write-back reaches beyond this part; the model wires each one.
    struct Links {
        // Whether quick hide is on: nothing is sent while it is.
        std::function<bool()> hidden;
        // The model's one problem sentence.
        std::function<void(const QString &sentence)> problem;
        // After the index or a file changed: the pages read again.
        std::function<void(const ContentChange &change)> written;
        // Recounts every source.
        std::function<void()> recount;
        // A store changed under a source: it is imported again shortly.
        std::function<void(Source source)> changed;
        // Reads a source again now.
        std::function<QCoro::Task<>(Source source)> readAgain;
    };

    WriteBacks(bool demo, Index &index, TaskQueue &tasks, DemoState &demoState, Links links, QObject *parent = nullptr);

    void open(const Item &item) override;
    void open(const QString &bundleID) override;
    void openURL(const QString &text) override;
    void showInMaps(const Item &item) override;
    void reveal(const Item &item) override;
    void call(const QString &handle) override;
    void replyInMail(const Item &item, bool all) override;

    // Sends a line to the Messages chat of the item and watches Messages' store until it shows
    // the line sent or failed, at most 15 s; `done` gets the state the send ended in (idle when
    // there was nothing to send). A demo run writes the line into its chat instead.
    TaskHandle sendMessage(const Item &item, const QString &text, std::function<void(const ReplyState &)> done);

    // ---- Finder tags ----
    QList<FinderTags::Tag> tags(const Item &item) const;
    // Every tag on the Finder items, most used first; names that differ only in letter case
    // are one tag, as first met.
    QList<FinderTags::Tag> knownTags() const;
    void addTag(const QString &name, const Item &item);
    void removeTag(const QString &name, const Item &item);
    // Replaces the file's tags; a failure shows in problem.
    void setTags(const QStringList &names, const Item &item);

    // The id of the Mail message whose reply is being looked for; none while no reply is.
    QUILLORY_OBSERVED(std::optional<QString>, mailBusy, setMailBusy);

private:
    // Shows a Mail message (the arguments of its show script) in Mail, else opens Mail.
    MainTask openMail(Item item, QStringList arguments);
    // The demo's send: the line goes into the demo chat and is recorded.
    ReplyState demoSend(const Item &item, const QString &text);
    // A new email to the sender, when Mail cannot find the message to reply to.
    void newReply(const Item &item, const QString &address);

    const bool demo;
    Index &index;
    TaskQueue &tasks;
    DemoState &demoState;
    Links links;
};
