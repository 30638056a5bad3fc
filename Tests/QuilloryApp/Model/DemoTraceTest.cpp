// A demo run's write-back actions touch nothing outside the demo: the stand-in stores, their
// outboxes, the tags on files and the cache stay byte for byte as they were.
#include "QuilloryApp/Support/ModelFixture.h"

#include "Fixtures/HomeTree.h"
#include "Fixtures/MailStore.h"
#include "Fixtures/MessagesStore.h"
#include "Fixtures/Programs.h"
#include "Model/DemoState.h"
#include "Model/WriteBacks.h"
#include "ScopedEnv.h"
#include "Workspace.h"

#include <QDirIterator>
#include <QMap>
#include <QStandardPaths>

#include <sys/xattr.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Every file and folder under the roots with its bytes and extended attributes.
QMap<QString, QByteArray> snapshot(const QStringList &roots)
{
    // Sorted by path, so two snapshots compare equal whatever order the folders are read in, and a
    // file added or removed shows as well as a changed one.
    QMap<QString, QByteArray> seen;
    for (const QString &root : roots) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QByteArray state;
            QFile file(path);
            // Folders keep an empty state here, and so does a file that cannot be opened; their
            // attributes are still added below.
            if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
                state = file.readAll();
            const QByteArray name = QFile::encodeName(path);
            char names[4096];
            // The l variants read a symbolic link's own attributes instead of its target's. A
            // negative length, as on a file system without attributes, skips the loop below.
            const ssize_t length = llistxattr(name.constData(), names, sizeof names);
            // The names come as one block, each closed by a zero byte. With "user.a" and "user.b"
            // the length is 14 and the offset goes 0, 7, 14, where the loop ends.
            for (ssize_t at = 0; length > 0 && at < length; at += ssize_t(strlen(names + at)) + 1) {
                char value[4096];
                const ssize_t size = lgetxattr(name.constData(), names + at, value, sizeof value);
                // A failed read gives -1; clamped to zero, it records the name with an empty
                // value.
                state += QByteArray("\n") + (names + at) + '=' + QByteArray(value, int(std::max<ssize_t>(size, 0)));
            }
            seen.insert(path, state);
        }
    }
    return seen;
}

using DemoTraceTest = ModelFixture::Test;

} // namespace

TEST_F(DemoTraceTest, RepliesTagsRevealAndMapsLeaveEveryOutsideFileAsItWas)
{
    Fixtures::HomeTree home;
    Fixtures::MessagesStore chats;
    chats.chat(QStringLiteral("+15551234567"));
    Fixtures::MailStore mail;
    mail.message({.subject = QStringLiteral("Budget"), .address = QStringLiteral("ana@example.com"), .received = Date::now(),
                  .mailbox = mail.mailbox(QStringLiteral("imap://ACC/INBOX"))});
    const QString file = home.file(QStringLiteral("Docs/a.txt"), Fixtures::daysAgo(1), "text");
    home.tag(QStringLiteral("Docs/a.txt"), {QStringLiteral("Work\n4")});
    const QString platform = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quillory-platform");
    QDir().mkpath(platform);
    // The outbox holds a line beforehand, so a run that appended to it, emptied it or replaced it
    // would be noticed.
    QFile outbox(platform + QStringLiteral("/messages-outbox.jsonl"));
    ASSERT_TRUE(outbox.open(QIODevice::WriteOnly));
    outbox.write("{\"to\":\"earlier\",\"text\":\"kept\"}\n");
    outbox.close();
    const QStringList roots{home.home(), platform, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)};
    // Were a script to run after all, the stand-in apps would write into this home.
    const ScopedEnv homeVariable("HOME", home.home());
    const Fixtures::ScriptInterpreter interpreter;
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace(workspace);

    const auto model = make({QStringLiteral("--demo")});
    spin();
    // Taken after the model has started and settled, so files made during the start do not count
    // against the actions.
    const QMap<QString, QByteArray> before = snapshot(roots);

    Item chat = ItemFactory::item(Source::messages, QStringLiteral("+15551234567"), QStringLiteral("Ana"));
    bool sent = false;
    // The reply reports its state through the callback, so the loop is run and half a second
    // passes before `sent` is checked.
    model->actions().sendMessage(chat, QStringLiteral("On my way"), [&](const ReplyState &state) { sent = state.kind == ReplyState::Kind::sent; });
    spin();
    pass(0.5);
    EXPECT_TRUE(sent);
    Item message = ItemFactory::item(Source::mail, QStringLiteral("1"), QStringLiteral("Budget"));
    message.handles = {QStringLiteral("ana@example.com")};
    model->actions().replyInMail(message, true);
    Item tagged = ItemFactory::item(Source::finder, file, QStringLiteral("a.txt"));
    tagged.url = file;
    // Adding and removing the same tag must leave two entries in the demo's record; they do not
    // cancel out.
    model->actions().addTag(QStringLiteral("Blue"), tagged);
    model->actions().removeTag(QStringLiteral("Blue"), tagged);
    model->actions().reveal(tagged);
    Item event = ItemFactory::item(Source::calendar, QStringLiteral("e1"), QStringLiteral("Lunch"));
    event.snippet = QStringLiteral("Harbour Street 4");
    model->actions().showInMaps(event);
    model->actions().call(QStringLiteral("+1 555 123 4567"));
    spin();

    EXPECT_EQ(model->demoState().demoSent, QStringList{QStringLiteral("On my way")});
    EXPECT_EQ(model->demoState().demoMail, QStringList{QStringLiteral("all:mail:1")});
    EXPECT_EQ(model->demoState().demoTagWrites.size(), 2);
    // Opened things are recorded in the order of the actions. The phone call adds no entry here.
    EXPECT_EQ(model->demoState().demoOpened, (QStringList{QStringLiteral("reveal:") + tagged.id, QStringLiteral("maps:calendar:e1")}));
    EXPECT_TRUE(workspace.calls.isEmpty());
    EXPECT_EQ(snapshot(roots), before);
}

} // namespace QUILLORY_UNITY_ID
