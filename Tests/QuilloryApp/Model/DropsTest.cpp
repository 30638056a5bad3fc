// Drops onto projects: what a drop is taken for, how each dragged thing is read and what it
// adds, as one undo step.
#include "ProjectsFixture.h"

#include "Model/DropProvider.h"
#include "Model/MimeDropProvider.h"
#include "Model/ProjectBook.h"

#include <QMimeData>

#include <thread>

namespace QUILLORY_UNITY_ID {

using namespace ProjectsFixture;

namespace {

// A dragged thing whose reading the test scripts.
class FakeProvider final : public DropProvider {
public:
    // How a load gives its answer: inside the call itself, in a later turn of the event loop, on
    // another thread, first as empty and then with the value, or not at all.
    enum class Answer { now, later, fromAnotherThread, twice, never };

    static std::shared_ptr<FakeProvider> item(const QByteArray &data) { return make(itemType, data); }
    static std::shared_ptr<FakeProvider> url(const QUrl &url)
    {
        auto provider = std::make_shared<FakeProvider>();
        provider->address = url;
        return provider;
    }
    static std::shared_ptr<FakeProvider> text(const QString &text)
    {
        auto provider = std::make_shared<FakeProvider>();
        provider->words = text;
        return provider;
    }
    static std::shared_ptr<FakeProvider> image() { return make(QStringLiteral("public.png"), QByteArray("\x89PNG")); }

    // The address type is offered only when there is an address, and text is reported by
    // canLoadText instead. What image() makes therefore conforms to public.png and nothing else.
    bool conformsTo(const QString &type) const override { return type == dataType || (type == urlType && address); }
    bool canLoadText() const override { return words.has_value(); }
    void loadData(const QString &type, Done<QByteArray> done) override
    {
        // `fails` empties the answer but leaves conformsTo alone, so a failing provider still
        // looks readable and is found out only on loading.
        give(type == dataType && !fails ? data : std::nullopt, std::move(done));
    }
    void loadURL(Done<QUrl> done) override { give(fails ? std::nullopt : address, std::move(done)); }
    void loadText(Done<QString> done) override { give(fails ? std::nullopt : words, std::move(done)); }

    Answer answer = Answer::later;
    bool fails = false;
    // Counted at the start of a load, before the answer, so a load that hangs is counted too.
    int loads = 0;

private:
    static std::shared_ptr<FakeProvider> make(const QString &type, const QByteArray &bytes)
    {
        auto provider = std::make_shared<FakeProvider>();
        provider->dataType = type;
        provider->data = bytes;
        return provider;
    }

    // Every load ends here. The completion and the value are captured by copy, since the answer
    // may run after this call has returned.
    template <class T>
    void give(std::optional<T> value, Done<T> done)
    {
        ++loads;
        switch (answer) {
        case Answer::now:
            done(value);
            break;
        case Answer::later:
            // Posted to the application object, so the answer runs on that object's thread once
            // its event loop turns again.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [done, value] { done(value); }, Qt::QueuedConnection);
            break;
        case Answer::fromAnotherThread:
            // The detached thread holds its own copies and touches no member of the provider, so
            // it may outlive it.
            std::thread([done, value] { done(value); }).detach();
            break;
        case Answer::twice:
            // The first answer has to be the one that counts; taking the second would add the item
            // after all.
            done(std::nullopt);
            done(value);
            break;
        case Answer::never:
            // Wrapped in a function without arguments, as the completion's type differs for data,
            // address and text.
            kept = [done] { done(std::nullopt); };
            break;
        }
    }

    QString dataType;
    std::optional<QByteArray> data;
    std::optional<QUrl> address;
    std::optional<QString> words;
    // Holds the completion of a load that never answers, as a stuck provider would.
    std::function<void()> kept;
};

class DropsTest : public ProjectsFixture::Test {
protected:
    std::unique_ptr<AppModel> openWith(const QList<Item> &items)
    {
        auto model = open(items);
        garden = model->projectBook().createProject(QStringLiteral("Garden"), {}).id;
        // Emptying the undo list after the project is made leaves the drops as its only entries,
        // which the canUndo checks rely on.
        undo.removeAllActions();
        return model;
    }

    // Drops and waits for the drop's task to end.
    bool drop(AppModel &model, const QList<std::shared_ptr<DropProvider>> &providers)
    {
        // Tasks running beforehand are left out of the wait: the count has only to fall back to
        // this number, or below it.
        const int before = model.tasks().unfinished();
        if (!model.projectBook().takeDrop(providers, garden))
            return false;
        EXPECT_TRUE(until([&] { return model.tasks().unfinished() <= before; })) << "the drop did not end";
        return true;
    }

    QString garden;
};

} // namespace

TEST_F(DropsTest, OneUndoTakesAWholeDropBack)
{
    const auto model = openWith({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds")),
                                 titled(Source::notes, QStringLiteral("n2"), QStringLiteral("Soil"))});
    // One thing of each kind: an id as data, a web address, and an id as plain text. They must be
    // added in the order of the drag.
    ASSERT_TRUE(drop(*model, {FakeProvider::item("notes:n1"), FakeProvider::url(QUrl(QStringLiteral("https://example.com/beds"))),
                              FakeProvider::text(QStringLiteral("notes:n2"))}));
    const QList<Member> members = model->index().members(garden);
    EXPECT_EQ(itemsOf(members), (QStringList{"notes:n1", "link:https://example.com/beds", "notes:n2"}));
    EXPECT_EQ(members.first().title, QStringLiteral("Seeds"));
    EXPECT_EQ(members.first().source, QStringLiteral("notes"));
    for (const Member &member : members)
        EXPECT_EQ(member.by, QStringLiteral("You"));

    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add to Project"));
    undo.undo();
    EXPECT_TRUE(model->index().members(garden).isEmpty());
    // With one step undone nothing is left, so the three things made a single entry.
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(model->index().members(garden).size(), 3);
}

TEST_F(DropsTest, ADragWithNoItemAddressOrTextIsRefused)
{
    const auto model = openWith({});
    const int before = model->tasks().unfinished();
    EXPECT_FALSE(model->projectBook().takeDrop({FakeProvider::image()}, garden));
    EXPECT_FALSE(model->projectBook().takeDrop({}, garden));
    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    EXPECT_FALSE(model->projectBook().takeDrop(MimeDropProvider::providers(picture), garden));
    EXPECT_EQ(model->tasks().unfinished(), before) << "no task started";

    // With something readable beside it, the drop is taken and the picture skipped.
    const std::shared_ptr<FakeProvider> image = FakeProvider::image();
    EXPECT_TRUE(drop(*model, {image, FakeProvider::text(QStringLiteral("https://example.com"))}));
    // The picture is passed over by its type, without being loaded.
    EXPECT_EQ(image->loads, 0);
    EXPECT_EQ(memberItems(*model, garden), QStringList{"link:https://example.com"});
}

TEST_F(DropsTest, AFileIsTheItemADocumentReaderMadeOfItElseAFile)
{
    const auto model = openWith({titled(Source::pages, QStringLiteral("/home/u/Plan.pages"), QStringLiteral("Plan")),
                                 titled(Source::finder, QStringLiteral("/home/u/Plan.pages"), QStringLiteral("Plan (Finder)")),
                                 titled(Source::finder, QStringLiteral("/home/u/photo.heic"), QStringLiteral("photo.heic"))});
    // The same path can be indexed by a document reader and by the Finder; the reader's item wins.
    // A file that is not indexed becomes a "file:" member whose source follows its ending:
    // Draft.pages gives pages, My Notes.md gives textedit.
    const struct {
        const char *path;
        const char *item;
        const char *source;
    } cases[] = {
        {"/home/u/Plan.pages", "pages:/home/u/Plan.pages", "pages"},
        {"/home/u/photo.heic", "finder:/home/u/photo.heic", "finder"},
        {"/home/u/Draft.pages", "file:/home/u/Draft.pages", "pages"},
        {"/home/u/My Notes.md", "file:/home/u/My Notes.md", "textedit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(drop(*model, {FakeProvider::url(QUrl::fromLocalFile(QString::fromUtf8(c.path)))}));
        // Each drop appends, so the last member is the one just added.
        const Member added = model->index().members(garden).last();
        EXPECT_EQ(added.item, QString::fromUtf8(c.item));
        EXPECT_EQ(added.source, QString::fromUtf8(c.source));
    }
}

TEST_F(DropsTest, TheSamePageDroppedTwiceIsAddedOnceInOneStep)
{
    const auto model = openWith({});
    // The member's id keeps the address encoded, with its %20 and query, while the title is just
    // the host.
    const QUrl page(QStringLiteral("https://example.com/a%20b?q=1"));
    ASSERT_TRUE(drop(*model, {FakeProvider::url(page)}));
    ASSERT_TRUE(drop(*model, {FakeProvider::url(page)}));
    EXPECT_EQ(memberItems(*model, garden), QStringList{"link:https://example.com/a%20b?q=1"});
    EXPECT_EQ(model->index().members(garden).first().title, QStringLiteral("example.com"));
    // The second drop added nothing and must leave no empty step behind: a single undo clears both
    // the project and the undo list.
    undo.undo();
    EXPECT_TRUE(model->index().members(garden).isEmpty());
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(DropsTest, DroppedTextAddsAnIndexedIdOrAnAddressAndNothingElse)
{
    const auto model = openWith({titled(Source::notes, QStringLiteral("x-coredata://A/ICNote/p12"), QStringLiteral("Beds"))});
    // The text is trimmed and must then be, as a whole, an indexed id or a web address. An address
    // inside a sentence, one with a space in it, an ftp address and an id the index lacks add
    // nothing.
    const struct {
        const char *text;
        const char *added;
    } cases[] = {
        {"  notes:x-coredata://A/ICNote/p12 \n", "notes:x-coredata://A/ICNote/p12"},
        {"\thttps://example.com/soil\r\n", "link:https://example.com/soil"},
        {"Read https://example.com/soil tonight", nullptr},
        {"https://example.com/a page", nullptr},
        {"ftp://example.com/file", nullptr},
        {"notes:missing", nullptr},
        {" \n ", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList before = memberItems(*model, garden);
        // The drop is accepted even where nothing gets added, because the words are known only
        // after loading.
        ASSERT_TRUE(drop(*model, {FakeProvider::text(QString::fromUtf8(c.text))}));
        QStringList expected = before;
        if (c.added)
            expected.append(QString::fromUtf8(c.added));
        EXPECT_EQ(memberItems(*model, garden), expected);
    }
}

TEST_F(DropsTest, ThingsThatCannotBeReadAreSkippedAndTheRestKeepTheirOrder)
{
    const auto model = openWith({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds")),
                                 titled(Source::notes, QStringLiteral("n2"), QStringLiteral("Soil")),
                                 titled(Source::notes, QStringLiteral("n3"), QStringLiteral("Rake"))});
    const auto failing = FakeProvider::item("notes:n1");
    failing->fails = true;
    const auto stuck = FakeProvider::item("notes:n1");
    stuck->answer = FakeProvider::Answer::never;
    const auto threaded = FakeProvider::text(QStringLiteral("notes:n3"));
    threaded->answer = FakeProvider::Answer::fromAnotherThread;
    const auto twice = FakeProvider::item("notes:n2");
    twice->answer = FakeProvider::Answer::twice;
    const auto now = FakeProvider::url(QUrl(QStringLiteral("https://example.com/now")));
    now->answer = FakeProvider::Answer::now;
    // The bytes ff fe are not valid UTF-8, so no id can be read from them.
    const auto broken = FakeProvider::item(QByteArray("notes:\xff\xfe"));

    const int before = model->tasks().unfinished();
    // takeDrop is called directly, since drop() would wait for the end and the state halfway has
    // to be seen.
    ASSERT_TRUE(model->projectBook().takeDrop({failing, threaded, stuck, twice, now, broken}, garden));
    // Once the stuck load has begun, the two things before it are finished and the three after it
    // are still waiting.
    ASSERT_TRUE(until([&] { return stuck->loads == 1; }));
    spin();
    EXPECT_EQ(twice->loads, 0) << "one thing is read at a time";
    EXPECT_TRUE(model->index().members(garden).isEmpty()) << "nothing is added before every thing is read";
    // Past the limit the stuck load is given up and reading goes on with the next thing.
    pass(dropLoadLimit);
    ASSERT_TRUE(until([&] { return model->tasks().unfinished() <= before; }));
    // The second answer of `twice` came too late to count.
    EXPECT_EQ(memberItems(*model, garden), (QStringList{"notes:n3", "link:https://example.com/now"}));
    undo.undo();
    EXPECT_TRUE(model->index().members(garden).isEmpty());
}

TEST_F(DropsTest, AQtDragIsReadAsTheThingsItCarries)
{
    const auto model = openWith({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds"))});
    {
        // A row of our own lists; its plain-text copy is not added as well.
        QMimeData row;
        row.setData(DropProvider::itemType, QByteArray("notes:n1"));
        row.setText(QStringLiteral("Seeds"));
        EXPECT_EQ(MimeDropProvider::providers(row).size(), 1);
        ASSERT_TRUE(drop(*model, MimeDropProvider::providers(row)));
    }
    {
        QMimeData links;
        links.setUrls({QUrl(QStringLiteral("https://example.com/one")), QUrl(QStringLiteral("https://example.com/two"))});
        // The addresses win over the text beside them, so each link comes in once.
        links.setText(QStringLiteral("https://example.com/one\nhttps://example.com/two"));
        ASSERT_TRUE(drop(*model, MimeDropProvider::providers(links)));
    }
    {
        QMimeData words;
        words.setText(QStringLiteral("https://example.com/three"));
        ASSERT_TRUE(drop(*model, MimeDropProvider::providers(words)));
    }
    EXPECT_EQ(memberItems(*model, garden), (QStringList{"notes:n1", "link:https://example.com/one", "link:https://example.com/two",
                                                        "link:https://example.com/three"}));

    // What the drag held is kept after its data is gone.
    QList<std::shared_ptr<DropProvider>> providers;
    {
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/u/list.txt"))});
        providers = MimeDropProvider::providers(file);
    }
    ASSERT_TRUE(drop(*model, providers));
    EXPECT_EQ(memberItems(*model, garden).last(), QStringLiteral("file:/home/u/list.txt"));
}
} // namespace QUILLORY_UNITY_ID
