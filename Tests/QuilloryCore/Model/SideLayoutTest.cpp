/*
 * Checks a sidebar layout that keeps folders, a flat order of keys and a map from each key to its
 * folder. Rows are worked out from these three together with the caller's keys and the set of
 * visible ones, so stale or looping entries must be tolerated whenever rows are drawn. Most edits
 * start from sample(), go through move() or put(), and are compared as short "key/depth" texts
 * made by drawn() and shown(). The last tests cover pruning and the stored JSON form.
 */
#include "Model/SideLayout.h"
#include "Fixtures/QtPrinters.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

using Row = SideLayout::Row;

const QString F = QStringLiteral("folder:F");
const QString G = QStringLiteral("folder:G");
const QString E = QStringLiteral("folder:E");
// Not part of sample(); a test that wants this folder adds it to the layout itself.
const QString S = QStringLiteral("folder:S");

QString k(const char *key)
{
    // Takes each byte as one character, so pass ASCII only. The path with the › sign is written as
    // a QStringLiteral for that reason.
    return QString::fromLatin1(key);
}

QStringList keys(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(k(name));
    return list;
}

// Top level: a, F (open: b, c), G (closed: d), e, E (open, empty).
SideLayout sample()
{
    SideLayout layout;
    layout.folders = {{F, k("Work"), true}, {G, k("Home"), false}, {E, k("Empty"), true}};
    // The order is one flat list in which folders and keys stand side by side. Nesting comes from
    // parent alone: e follows d here but has no parent entry, so it is at the top level.
    layout.order = {k("a"), F, k("b"), k("c"), G, k("d"), k("e"), E};
    layout.parent = {{k("b"), F}, {k("c"), F}, {k("d"), G}};
    return layout;
}

const QStringList all = keys({"a", "b", "c", "d", "e"});
// Copies from all, so it must stay below it: objects in one file are initialised from top to
// bottom.
const QSet<QString> everything(all.begin(), all.end());

QList<Row> drawn(const SideLayout &layout)
{
    return layout.rows(all, everything);
}

// The rows as "key/depth" texts, for readable comparisons.
QStringList shown(const QList<Row> &rows)
{
    QStringList texts;
    // Keeps what follows the last colon, so "folder:F" at depth 0 reads "F/0", and a key without a
    // colon stays whole.
    for (const Row &row : rows)
        texts.append(row.key.section(QLatin1Char(':'), -1) + QLatin1Char('/') + QString::number(row.depth));
    return texts;
}

TEST(SideLayoutTest, EmptyLayoutListsVisibleKeysInTheCallersOrder)
{
    const SideLayout layout;
    const QStringList some = keys({"c", "a", "b", "a"});
    // b is hidden and the second a is a repeat, so two rows remain. Ranking below knows nothing of
    // visibility and keeps b.
    EXPECT_EQ(shown(layout.rows(some, {k("a"), k("c")})), keys({"c/0", "a/0"}));
    EXPECT_EQ(layout.ranked(some), keys({"c", "a", "b"}));
}

TEST(SideLayoutTest, RankingPutsOrderedKeysFirstAndIgnoresStaleOnes)
{
    SideLayout layout;
    layout.folders = {{F, k("Work"), true}};
    // "gone" is unknown to the caller and the second c is a repeat, which leaves c, a. Then come
    // the caller's remaining keys b, d, and last the folder that the order does not mention.
    layout.order = keys({"c", "gone", "a", "c"});
    EXPECT_EQ(layout.ranked(keys({"a", "b", "c", "d"})), (QStringList{k("c"), k("a"), k("b"), k("d"), F}));
}

TEST(SideLayoutTest, BrokenParentsPutKeysAtTheTopLevel)
{
    SideLayout layout;
    layout.folders = {{F, k("F"), true}, {G, k("G"), true}, {S, k("S"), true}};
    // Three kinds of broken parent: a folder that does not exist, a folder inside itself, and F
    // and G inside each other. b has a real folder, but the chain above F never reaches the top,
    // so b must surface too or it would vanish from the rows.
    layout.parent = {{k("a"), k("folder:gone")}, {S, S}, {F, G}, {G, F}, {k("b"), F}};
    EXPECT_EQ(layout.home(k("a")), std::nullopt);
    EXPECT_EQ(layout.home(S), std::nullopt);
    EXPECT_EQ(layout.home(F), std::nullopt);
    EXPECT_EQ(layout.home(k("b")), std::nullopt);
    EXPECT_FALSE(layout.isInside(F, G));
    EXPECT_TRUE(layout.isInside(F, F));
    EXPECT_EQ(shown(layout.rows(keys({"a", "b"}), {k("a"), k("b")})), keys({"a/0", "b/0", "F/0", "G/0", "S/0"}));
    // The walk upwards has to end although F and G point at each other.
    EXPECT_EQ(layout.path(F), k("F"));
}

TEST(SideLayoutTest, RowsShowFoldersByWhatTheyHold)
{
    SideLayout layout = sample();
    EXPECT_EQ(shown(drawn(layout)), keys({"a/0", "F/0", "b/1", "c/1", "G/0", "e/0", "E/0"}));
    // A folder whose keys are all hidden goes; a closed one with a visible key stays, shut.
    EXPECT_EQ(shown(layout.rows(all, {k("a"), k("d")})), keys({"a/0", "G/0", "E/0"}));
    // A folder holding only an empty folder is listed, with it.
    layout.folders.append({S, k("Shell"), true});
    // E stands in the order and S does not, so E ranks before its own folder. The rows must still
    // draw S first, with E beneath it.
    layout.parent.insert(E, S);
    EXPECT_EQ(shown(layout.rows(all, {k("a")})), keys({"a/0", "S/0", "E/1"}));
}

TEST(SideLayoutTest, DragAndDrop)
{
    // The target is a gap between the rows as drawn before the move, with the dragged row still
    // counted. The rows are a, F, b, c, G, e, E, so gap 2 lies between F and b: dropping a there
    // makes it the first child of F. Gap 7 is the end.
    struct Case {
        const char *name;
        QString key;
        qsizetype to;
        bool changed;
        QStringList rows;
    } cases[] = {
        {"below an open folder: its first child", k("e"), 2, true, keys({"a/0", "F/0", "e/1", "b/1", "c/1", "G/0", "E/0"})},
        {"from above, below an open folder", k("a"), 2, true, keys({"F/0", "a/1", "b/1", "c/1", "G/0", "e/0", "E/0"})},
        {"below an open empty folder: into it", k("a"), 7, true, keys({"F/0", "b/1", "c/1", "G/0", "e/0", "E/0", "a/1"})},
        {"below a closed folder: before the next row", k("a"), 5, true, keys({"F/0", "b/1", "c/1", "G/0", "a/0", "e/0", "E/0"})},
        {"out of a folder to the top", k("b"), 0, true, keys({"b/0", "a/0", "F/0", "c/1", "G/0", "e/0", "E/0"})},
        {"a folder takes its rows along", F, 0, true, keys({"F/0", "b/1", "c/1", "a/0", "G/0", "e/0", "E/0"})},
        {"onto its own place", F, 2, false, keys({"a/0", "F/0", "b/1", "c/1", "G/0", "e/0", "E/0"})},
        {"onto its own place in a folder", k("b"), 2, false, keys({"a/0", "F/0", "b/1", "c/1", "G/0", "e/0", "E/0"})},
        {"below a folder's last row: out of it", k("c"), 4, true, keys({"a/0", "F/0", "b/1", "c/0", "G/0", "e/0", "E/0"})},
        {"not among the rows", k("d"), 0, false, keys({"a/0", "F/0", "b/1", "c/1", "G/0", "e/0", "E/0"})},
        {"past the end counts as the end", k("a"), 99, true, keys({"F/0", "b/1", "c/1", "G/0", "e/0", "E/0", "a/1"})},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh sample, so no case depends on an earlier one.
        SideLayout layout = sample();
        // The rows on screen are passed along because the gap is counted in them; the full key
        // list lets hidden keys such as d keep their place.
        EXPECT_EQ(layout.move(c.key, c.to, drawn(layout), all), c.changed) << c.name;
        EXPECT_EQ(shown(drawn(layout)), c.rows) << c.name;
    }

    // Below the last row, when that is no open folder: the end of the top level.
    SideLayout layout = sample();
    layout.setOpen(E, false);
    EXPECT_TRUE(layout.move(k("b"), 7, drawn(layout), all));
    EXPECT_EQ(shown(drawn(layout)), keys({"a/0", "F/0", "c/1", "G/0", "e/0", "E/0", "b/0"}));
}

TEST(SideLayoutTest, PutRefusesLoopsAndUndoesNoOps)
{
    SideLayout layout = sample();
    // With E inside F, the calls below can try both a loop and a move to where a folder already
    // is.
    layout.parent.insert(E, F);
    // Stale entries that a no-op must leave exactly as they are.
    layout.order.prepend(k("gone"));
    layout.parent.insert(k("old"), k("folder:removed"));
    const SideLayout before = layout;
    const QString text = layout.encoded();

    // In turn: F into itself, F into its own child E, a into an unknown folder, E to the end of F
    // where it already stands, and a before F where it already stands. All must return false.
    EXPECT_FALSE(layout.put(F, F, std::nullopt, all));
    EXPECT_FALSE(layout.put(F, E, std::nullopt, all));
    EXPECT_FALSE(layout.put(k("a"), k("folder:none"), std::nullopt, all));
    EXPECT_FALSE(layout.put(E, F, std::nullopt, all));
    EXPECT_FALSE(layout.put(k("a"), std::nullopt, F, all));
    EXPECT_EQ(layout, before);
    // The stored text is compared as well, so a refused edit cannot quietly clean up the stale
    // entries.
    EXPECT_EQ(layout.encoded(), text);

    EXPECT_TRUE(layout.put(k("a"), G, k("d"), all));
    EXPECT_EQ(layout.home(k("a")), G);
    EXPECT_FALSE(layout.order.contains(k("gone"))) << "a real edit writes the normalised order";
    EXPECT_TRUE(layout.put(k("a"), std::nullopt, std::nullopt, all));
    // The top level is the absence of an entry, not an entry with an empty value.
    EXPECT_FALSE(layout.parent.contains(k("a")));
    EXPECT_EQ(layout.ranked(all).last(), k("a"));
}

TEST(SideLayoutTest, FoldersAreAddedRemovedRenamedAndOpened)
{
    SideLayout layout = sample();
    // An unknown container puts the folder at the top level instead of failing. The name is stored
    // with its spaces, whereas rename() trims.
    const QString top = layout.addFolder(k(" Later "), k("folder:none"), all);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^folder:[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(top)
                    .hasMatch());
    EXPECT_EQ(layout.folder(top), (SideLayout::Folder{top, k(" Later "), true}));
    EXPECT_EQ(layout.home(top), std::nullopt);
    const QString inner = layout.addFolder(k("Inner"), F, all);
    // A new folder goes to the end of its container, here after b and c.
    EXPECT_EQ(shown(drawn(layout)).mid(0, 5), (QStringList{k("a/0"), k("F/0"), k("b/1"), k("c/1"), inner.section(':', -1) + k("/1")}));
    EXPECT_EQ(layout.rows(all, everything).last(), (Row{top, 0}));

    // Removing F leaves b, c and Inner (with its contents) in F's place and container.
    EXPECT_TRUE(layout.put(k("e"), inner, std::nullopt, all));
    layout.removeFolder(F, all);
    EXPECT_FALSE(layout.folder(F));
    EXPECT_EQ(layout.home(inner), std::nullopt);
    EXPECT_EQ(layout.home(k("e")), inner);
    EXPECT_EQ(shown(drawn(layout)).mid(0, 5),
              (QStringList{k("a/0"), k("b/0"), k("c/0"), inner.section(':', -1) + k("/0"), k("e/1")}));
    layout.removeFolder(k("folder:none"), all);

    // A name that is blank once trimmed is ignored, so a folder cannot lose its name this way.
    layout.rename(G, k("  \n "));
    EXPECT_EQ(layout.folder(G)->name, k("Home"));
    layout.rename(G, k("\n Garden\t"));
    EXPECT_EQ(layout.folder(G)->name, k("Garden"));
    layout.setOpen(G, true);
    EXPECT_TRUE(layout.folder(G)->open);
    const SideLayout before = layout;
    layout.rename(k("folder:none"), k("x"));
    layout.setOpen(k("folder:none"), false);
    EXPECT_EQ(layout, before);
}

TEST(SideLayoutTest, EditingACopyLeavesTheOriginalAsItWas)
{
    const SideLayout original = sample();
    SideLayout copy = original;
    // Qt lists share their data between copies until one is written to. Edits must therefore reach
    // the folder through the copy's own detached list, or the original would change as well.
    copy.setOpen(F, false);
    copy.rename(G, k("Garden"));
    EXPECT_TRUE(original.folder(F)->open);
    EXPECT_EQ(original.folder(G)->name, k("Home"));
    EXPECT_FALSE(copy.folder(F)->open);
    EXPECT_EQ(copy.folder(G)->name, k("Garden"));
}

TEST(SideLayoutTest, DestinationsAndPaths)
{
    SideLayout layout;
    const QString w2 = QStringLiteral("folder:W2"), w10 = QStringLiteral("folder:W10");
    // "Work 10" is listed before "Work 2" so that the expected result can only come from sorting.
    // Case does not set "work" apart, and the digits compare as numbers, 2 before 10.
    layout.folders = {{F, k("work"), true}, {w10, k("Work 10"), true}, {w2, k("Work 2"), true}, {S, k("Sub"), true},
                      {G, k("Deep"), true}};
    layout.parent = {{S, F}, {G, S}, {k("a"), S}};
    EXPECT_EQ(layout.path(G), QStringLiteral("work › Sub › Deep"));
    EXPECT_EQ(layout.path(k("a")), QString());

    // S itself and G inside it are left out, since either target would make a loop. F stays on
    // offer although S is already in it.
    const auto forFolder = layout.destinations(S, all);
    QStringList paths;
    for (const auto &target : forFolder)
        paths.append(target.path);
    EXPECT_EQ(paths, (QStringList{k("work"), k("Work 2"), k("Work 10")}));

    // A plain key cannot cause a loop, so all five folders are offered, including the one it is
    // in.
    const auto forKey = layout.destinations(k("a"), all);
    EXPECT_EQ(forKey.size(), 5);
    EXPECT_TRUE(std::any_of(forKey.begin(), forKey.end(), [&](const auto &target) { return target.key == S; }));
}

TEST(SideLayoutTest, PruneForgetsGoneKeysButKeepsFolders)
{
    SideLayout layout = sample();
    layout.order.append(k("gone"));
    layout.parent.insert(k("gone"), F);
    layout.parent.insert(k("a"), k("folder:removed"));
    // d and e are missing from this list too, so they go along with "gone". The entry for a
    // survives although its folder does not exist, because pruning looks at the key and not at the
    // parent.
    layout.prune(keys({"a", "b", "c"}));
    EXPECT_EQ(layout.order, (QStringList{k("a"), F, k("b"), k("c"), G, E}));
    EXPECT_EQ(layout.parent, (QHash<QString, QString>{{k("b"), F}, {k("c"), F}, {k("a"), k("folder:removed")}}));
    EXPECT_EQ(layout.folders.size(), 3);
}

TEST(SideLayoutTest, JsonForm)
{
    const SideLayout layout = sample();
    EXPECT_EQ(SideLayout::decode(layout.encoded()), layout);
    // Pins the exact text, with all three members written even when empty; decode() refuses text
    // that lacks one.
    EXPECT_EQ(SideLayout().encoded(), QStringLiteral(R"({"folders":[],"order":[],"parent":{}})"));
    EXPECT_EQ(SideLayout::decode(SideLayout().encoded()), SideLayout());

    // Unknown members, "x" in a folder and "more" at the top, are skipped without spoiling the
    // rest.
    const QString good = QStringLiteral(R"({"folders":[{"key":"folder:F","name":"Work","open":false,"x":1}],)"
                                        R"("order":["a","folder:F"],"parent":{"a":"folder:F"},"more":true})");
    const SideLayout read = SideLayout::decode(good);
    EXPECT_EQ(read.folders, (QList<SideLayout::Folder>{{F, k("Work"), false}}));
    EXPECT_EQ(read.parent.value(k("a")), F);

    // One missing member or wrong type discards everything: the result is an empty layout, never a
    // half-read one. The third text fails merely because its folder has no "open".
    const char *bad[] = {
        "{}",
        R"({"folders":[],"order":[]})",
        R"({"folders":[{"key":"folder:F","name":"Work"}],"order":[],"parent":{}})",
        R"({"folders":[],"order":[1],"parent":{}})",
        R"({"folders":[],"order":[],"parent":{"a":2}})",
        "[]",
        "not json",
    };
    EXPECT_EQ(SideLayout::decode(std::nullopt), SideLayout());
    for (const char *text : bad)
        EXPECT_EQ(SideLayout::decode(QString::fromUtf8(text)), SideLayout()) << text;
}

} // namespace
} // namespace QUILLORY_UNITY_ID
