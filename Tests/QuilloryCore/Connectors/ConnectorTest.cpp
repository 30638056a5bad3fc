/*
 * Checks what connectors have in common: that makeConnector gives each source the right class,
 * that access to a store on disk follows whether it can be opened, and that every source has a
 * sentence for an empty list. The first test needs no files and only compares types. The second
 * drives a small connector of its own through a missing, a present and a refused store, in that
 * order, since each step builds on the state before it. The last compares exact sentences, one of
 * which depends on a folder in the temporary home.
 */
#include "Connectors/BooksConnector.h"
#include "Connectors/CalendarConnector.h"
#include "Connectors/CallsConnector.h"
#include "Connectors/ChromiumConnector.h"
#include "Connectors/ContactsConnector.h"
#include "Connectors/DiskAccess.h"
#include "Connectors/DocumentsConnector.h"
#include "Connectors/DriveConnector.h"
#include "Connectors/FinderConnector.h"
#include "Connectors/FirefoxConnector.h"
#include "Connectors/FreeformConnector.h"
#include "Connectors/ForeignDB.h"
#include "Connectors/MailConnector.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/MessagesConnector.h"
#include "Connectors/NotesConnector.h"
#include "Connectors/PhotosConnector.h"
#include "Connectors/PodcastsConnector.h"
#include "Connectors/ReadError.h"
#include "Connectors/RemindersConnector.h"
#include "Connectors/SafariConnector.h"
#include "Connectors/StickiesConnector.h"
#include "Connectors/VoiceMemosConnector.h"
#include "Connectors/WhyEmpty.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/SqliteFile.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace QUILLORY_UNITY_ID {

namespace {

// The shape every store reader has: the store is a file under the Library folder, a store that
// does not open fails the read with noAccess.
class StoreConnector final : public DiskConnector {
public:
    // The source is only a label the base class needs; no call records are read here.
    StoreConnector() : DiskConnector(Source::calls) {}
    // Worked out on each call and not stored, so it follows the home folder that is set at that
    // moment. A test has to create its HomeTree before it asks for the path.
    QString path() const override { return DiskAccess::lib(QStringLiteral("Application Support/CallHistoryDB/CallHistory.storedata")); }
    QCoro::Task<QList<Item>> fetch() const override
    {
        // Opened only to learn whether it can be; the handle is dropped when the coroutine ends.
        const auto db = ForeignDB::open(path());
        if (!db)
            throw ReadError::noAccess();
        // This makes the function a coroutine, so the throw above is kept in the task and comes
        // out where the task is awaited, not at the call to fetch().
        co_return QList<Item>();
    }
};

} // namespace

TEST(MakeConnector, EverySourceGetsItsConnector)
{
    // Goes over the full list of sources, so a new one is made and asked for its source without a
    // change here.
    for (const Source source : SourceInfo::allCases()) {
        const std::unique_ptr<Connector> connector = makeConnector(source);
        // Ends the test at a null pointer, which the next lines would follow.
        ASSERT_TRUE(connector);
        EXPECT_EQ(connector->source(), source) << rawValue(source).toStdString();
        // typeid on a reference to a polymorphic object gives the class it was made as, not
        // Connector.
        const Connector &made = *connector;
        // There is no default branch: a source without a case here passes with only the source()
        // check above. Add a case along with each new source.
        switch (source) {
        // These share one class, so the type alone cannot tell them apart; the source() check
        // above does that.
        case Source::textedit:
        case Source::pages:
        case Source::numbers:
        case Source::keynote:
        case Source::preview:
        case Source::word:
        case Source::excel:
        case Source::powerpoint:
            EXPECT_EQ(typeid(made), typeid(DocumentsConnector)) << rawValue(source).toStdString();
            break;
        case Source::icloud:
        case Source::googledrive:
        case Source::onedrive:
        case Source::dropbox:
            EXPECT_EQ(typeid(made), typeid(DriveConnector)) << rawValue(source).toStdString();
            break;
        case Source::finder:
            EXPECT_EQ(typeid(made), typeid(FinderConnector));
            break;
        case Source::messages: EXPECT_EQ(typeid(made), typeid(MessagesConnector)); break;
        case Source::mail: EXPECT_EQ(typeid(made), typeid(MailConnector)); break;
        case Source::calls: EXPECT_EQ(typeid(made), typeid(CallsConnector)); break;
        case Source::books: EXPECT_EQ(typeid(made), typeid(BooksConnector)); break;
        case Source::podcasts: EXPECT_EQ(typeid(made), typeid(PodcastsConnector)); break;
        case Source::calendar: EXPECT_EQ(typeid(made), typeid(CalendarConnector)); break;
        case Source::reminders: EXPECT_EQ(typeid(made), typeid(RemindersConnector)); break;
        case Source::contacts: EXPECT_EQ(typeid(made), typeid(ContactsConnector)); break;
        case Source::notes: EXPECT_EQ(typeid(made), typeid(NotesConnector)); break;
        case Source::photos: EXPECT_EQ(typeid(made), typeid(PhotosConnector)); break;
        case Source::chrome:
        case Source::edge:
            EXPECT_EQ(typeid(made), typeid(ChromiumConnector)) << rawValue(source).toStdString();
            break;
        case Source::firefox:
            EXPECT_EQ(typeid(made), typeid(FirefoxConnector));
            break;
        case Source::safari:
            EXPECT_EQ(typeid(made), typeid(SafariConnector));
            break;
        case Source::stickies:
            EXPECT_EQ(typeid(made), typeid(StickiesConnector));
            break;
        case Source::voicememos:
            EXPECT_EQ(typeid(made), typeid(VoiceMemosConnector));
            break;
        case Source::freeform:
            EXPECT_EQ(typeid(made), typeid(FreeformConnector));
            break;
        }
    }
}

TEST(DiskConnector, AccessFollowsWhetherTheStoreOpens)
{
    Fixtures::HomeTree tree;
    const StoreConnector connector;
    // The home is still empty. A missing store counts as denied, asking for access gives false,
    // and the fetch throws instead of giving an empty list.
    EXPECT_EQ(connector.access(), Access::denied);
    EXPECT_FALSE(TestLoop::awaitTask(connector.requestAccess()));
    EXPECT_THROW(TestLoop::awaitTask(connector.fetch()), ReadError);

    // Writes a real database at the connector's own path. The same connector object then reports
    // granted, so access is looked up anew and not remembered from the first call.
    Fixtures::sqliteFile(connector.path(), {QStringLiteral("CREATE TABLE ZCALLRECORD(ZDATE, ZADDRESS)")});
    EXPECT_EQ(connector.access(), Access::granted);
    EXPECT_TRUE(TestLoop::awaitTask(connector.requestAccess()));
    EXPECT_TRUE(TestLoop::awaitTask(connector.fetch()).isEmpty());

    // The grant taken away again: denied, and the read fails with noAccess.
    DiskAccess::ScopedReadCheck refuse([&](const QString &path) { return path != connector.path(); });
    // The file is still there and unchanged; only the check refuses its path. Other paths stay
    // readable.
    EXPECT_EQ(connector.access(), Access::denied);
    // Caught by hand because EXPECT_THROW compares just the type, and the kind of the error
    // matters here too.
    try {
        TestLoop::awaitTask(connector.fetch());
        // Reached only when the fetch did not throw.
        ADD_FAILURE() << "no failure";
    } catch (const ReadError &error) {
        EXPECT_EQ(error.kind(), ReadError::Kind::noAccess);
    }
}

TEST(WhyEmpty, EverySourceHasASentence)
{
    // Keeps the sentences independent of the real home folder, where a synced Google Drive would
    // change the answer below.
    Fixtures::HomeTree tree;
    for (const Source source : SourceInfo::allCases())
        EXPECT_FALSE(whyEmpty(source).isEmpty()) << rawValue(source).toStdString();
    // The wording is compared in full, so a changed sentence, or a changed number of days in it,
    // has to be changed here as well.
    EXPECT_EQ(whyEmpty(Source::textedit),
              QStringLiteral("No TextEdit files in iCloud Drive. Quillory lists the ones in TextEdit's iCloud folder."));
    EXPECT_EQ(whyEmpty(Source::finder),
              QStringLiteral("No tagged files in your home folder, and nothing opened in the last 14 days."));
    EXPECT_EQ(whyEmpty(Source::pages), QStringLiteral("Spotlight finds no Pages documents on this Mac."));
    EXPECT_EQ(whyEmpty(Source::calls), QStringLiteral("No calls in the last 30 days."));
    EXPECT_EQ(whyEmpty(Source::googledrive), QStringLiteral("Google Drive isn't syncing a folder to this Mac yet."));
    // The folder alone switches the sentence, from a drive that is not syncing to one that is
    // merely empty.
    tree.folder(QStringLiteral("Library/CloudStorage/GoogleDrive-me"));
    EXPECT_EQ(whyEmpty(Source::googledrive), QStringLiteral("Nothing in Google Drive yet."));
}
} // namespace QUILLORY_UNITY_ID
