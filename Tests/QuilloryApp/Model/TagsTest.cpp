// The tags of file items, written to scratch files; the tags in use; revealing a file; and the
// demo's tags, which touch no file.
#include "QuilloryApp/Support/ModelFixture.h"

#include "Fixtures/HomeTree.h"
#include "Model/DemoState.h"
#include "Model/WriteBacks.h"
#include "Workspace.h"

namespace QUILLORY_UNITY_ID {

namespace {

using Tag = FinderTags::Tag;

// The path goes in twice, as the key given to the factory and as the url. The title is cut from
// the path string alone, so an item can still be built for a file that has been removed.
Item file(const QString &path, const QString &kind = QStringLiteral("tagged"))
{
    Item made = ItemFactory::item(Source::finder, path, QFileInfo(path).fileName());
    made.url = path;
    made.kind = kind;
    return made;
}

class TagsTest : public ModelFixture::Test {
protected:
    // Declared before scopedWorkspace, which is built from it: members are destroyed in reverse
    // order, so the recorder outlives the scope that refers to it.
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
};

} // namespace

TEST_F(TagsTest, AddingAndRemovingKeepTheStoredColoursAndWriteOnlyAChange)
{
    Fixtures::HomeTree tree;
    const QString path = tree.file(QStringLiteral("Docs/a.txt"), Fixtures::daysAgo(1));
    // A stored tag is its name, a line break and a colour number, so "Work\n4" reads back as Work
    // with colour 4. A name stored without a number reads as colour 0.
    tree.tag(QStringLiteral("Docs/a.txt"), {QStringLiteral("Work\n4")});
    seed({file(path)});
    const auto model = make();
    const Item a = file(path);

    int revision = model->revision();
    // Blue is given by name alone and still comes back with colour 4, while Work must keep the 4
    // it was stored with when the list is rewritten.
    model->actions().addTag(QStringLiteral("Blue"), a);
    EXPECT_EQ(model->actions().tags(a), (QList<Tag>{{QStringLiteral("Work"), 4}, {QStringLiteral("Blue"), 4}}));
    EXPECT_EQ(model->revision(), revision + 1);

    revision = model->revision();
    // A tag that differs in case, one with spaces around it and a blank one all count as no
    // change. The unmoved revision stands for "no write".
    for (const char *same : {"blue", "  BLUE ", "   "})
        model->actions().addTag(QString::fromUtf8(same), a);
    model->actions().removeTag(QStringLiteral("Red"), a);
    EXPECT_EQ(model->revision(), revision) << "nothing changed, so nothing is written";

    model->actions().removeTag(QStringLiteral("wORK"), a);
    EXPECT_EQ(model->actions().tags(a), (QList<Tag>{{QStringLiteral("Blue"), 4}}));
    EXPECT_EQ(model->problem(), std::nullopt);

    // A relative path, or an item whose url the test leaves unset, must not reach the tags of
    // a.txt.
    model->actions().setTags({QStringLiteral("X")}, file(QStringLiteral("relative/a.txt")));
    model->actions().setTags({QStringLiteral("X")}, ItemFactory::item(Source::finder, QStringLiteral("none")));
    EXPECT_EQ(model->actions().tags(a), (QList<Tag>{{QStringLiteral("Blue"), 4}}));
}

TEST_F(TagsTest, TheTagsInUseComeMostUsedFirstOneTagPerNameInAnyCase)
{
    Fixtures::HomeTree tree;
    QList<Item> files;
    const auto tagged = [&](const char *name, const QStringList &stored) {
        const QString path = tree.file(QStringLiteral("Docs/") + QLatin1String(name), Fixtures::daysAgo(1));
        tree.tag(QStringLiteral("Docs/") + QLatin1String(name), stored);
        files << file(path);
    };
    // Counted without regard to case, home is on three files, alpha and beta on two and zeta on
    // one. Alpha comes before Beta on the tie, and it shows the spelling and colour 6 of 2.txt,
    // not the plain "alpha" of 3.txt.
    tagged("1.txt", {QStringLiteral("Home"), QStringLiteral("zeta")});
    tagged("2.txt", {QStringLiteral("home"), QStringLiteral("Alpha\n6")});
    tagged("3.txt", {QStringLiteral("HOME"), QStringLiteral("alpha"), QStringLiteral("Beta")});
    tagged("4.txt", {QStringLiteral("Beta")});
    seed(files);
    const auto model = make();
    EXPECT_EQ(model->actions().knownTags(), (QList<Tag>{{QStringLiteral("Home"), 0},
                                              {QStringLiteral("Alpha"), 6},
                                              {QStringLiteral("Beta"), 0},
                                              {QStringLiteral("zeta"), 0}}));
}

TEST_F(TagsTest, AFileThatIsGoneIsToldByName)
{
    Fixtures::HomeTree tree;
    const QString path = tree.file(QStringLiteral("Docs/a.txt"), Fixtures::daysAgo(1));
    const auto model = make();
    model->actions().reveal(file(path));
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("reveal ") + path});

    QFile::remove(path);
    model->actions().addTag(QStringLiteral("Work"), file(path));
    EXPECT_EQ(model->problem(), QStringLiteral("Finder couldn't tag \"a.txt\". The file isn't there any more."));
    // The second reveal stops at the missing file: it sets the problem and never reaches the
    // workspace, so the one call recorded is still the earlier one.
    model->actions().reveal(file(path));
    EXPECT_EQ(model->problem(), QStringLiteral("\"a.txt\" isn't there any more."));
    EXPECT_EQ(workspace.calls.size(), 1);
}

TEST_F(TagsTest, TheDemoKeepsItsTagsToItselfAndRecordsEachWrite)
{
    const auto model = make({QStringLiteral("--demo")});
    std::optional<Item> demoFile;
    for (const Item &item : model->index().all(Source::finder)) {
        if (item.kind != QLatin1String("recent") && !item.container.isEmpty()) {
            demoFile = item;
            break;
        }
    }
    ASSERT_TRUE(demoFile);
    // A demo item carries its tag names in its container, joined by a comma and a space.
    const QStringList names = demoFile->container.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    QStringList read;
    for (const Tag &tag : model->actions().tags(*demoFile))
        read << tag.name;
    EXPECT_EQ(read, names) << "an untouched demo file shows the tags of its item";

    const int revision = model->revision();
    model->actions().addTag(QStringLiteral("Urgent"), *demoFile);
    // The record holds the whole new list, not just the added tag: names A and B would give the
    // url, then "=A,B,Urgent".
    EXPECT_EQ(model->demoState().demoTagWrites, QStringList{*demoFile->url + QLatin1Char('=') + (names + QStringList{QStringLiteral("Urgent")}).join(QLatin1Char(','))});
    EXPECT_EQ(model->actions().tags(*demoFile).last().name, QStringLiteral("Urgent"));
    EXPECT_EQ(model->revision(), revision + 1);

    model->actions().reveal(*demoFile);
    // A demo reveal is recorded by item id and stays away from the workspace.
    EXPECT_EQ(model->demoState().demoOpened, QStringList{QStringLiteral("reveal:") + demoFile->id});
    EXPECT_TRUE(workspace.calls.isEmpty());
}

} // namespace QUILLORY_UNITY_ID
