// The quick add box and the row of "New" chips, offscreen on the demo model.
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Model/DemoState.h"
#include "Model/Navigation.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/AddLine/CreateRow.h"
#include "Views/AddLine/LineField.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/Chip.h"
#include "Views/Parts/ProminentButton.h"
#include "Workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

// Each test starts from a model made with "--demo" whose pending events have been given a turn,
// and builds its own boxes or rows on top of it.
class QuickAddTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so the base part has to be called by hand, and
        // before the model is made.
        ModelFixture::Test::SetUp();
        model = make({QStringLiteral("--demo")});
        spin();
    }

    // Found by object name as well as type. The tests use the result unchecked, so a box passed
    // here must hold a button named "lineButton".
    static ProminentButton *button(const QWidget &box)
    {
        return box.findChild<ProminentButton *>(QStringLiteral("lineButton"));
    }

    // The chips and dividers of a variant of the row, in order: a chip by its title (or its
    // bundle identifier when untitled), a divider as "|".
    static QStringList sequence(const QWidget &variant) { return sequence(*variant.layout()); }
    // Walks the layout, not what is visible, so a variant can be read even while the row shows the
    // other one. Nested layouts are flattened in place; spacers and other widgets are skipped.
    static QStringList sequence(QLayout &layout)
    {
        QStringList seen;
        for (int i = 0; i < layout.count(); ++i) {
            QWidget *widget = layout.itemAt(i)->widget();
            if (auto *chip = qobject_cast<Chip *>(widget))
                seen.append(chip->title().value_or(chip->bundleID()));
            else if (widget && widget->objectName() == QStringLiteral("divider"))
                seen.append(QStringLiteral("|"));
            else if (QLayout *inner = layout.itemAt(i)->layout())
                seen += sequence(*inner);
        }
        return seen;
    }

    // Outlives the boxes and rows, which are locals of a test body and are destroyed before the
    // fixture.
    std::unique_ptr<AppModel> model;
};

TEST_F(QuickAddTest, AProjectBoxNeverAsks)
{
    const Project project{QStringLiteral("project:1"), QStringLiteral("Kitchen")};
    QuickAdd box(ModelParts::quickAdd(*model), true, project);
    QuickAdd free(ModelParts::quickAdd(*model), true, std::nullopt);
    EXPECT_EQ(box.field()->placeholderText(), QStringLiteral("Add to Kitchen: a reminder, an event, a note, a link"));
    EXPECT_EQ(free.field()->placeholderText(), QStringLiteral("Add or ask anything"));
    // Both boxes get the same question, so only the project can account for the different button
    // labels.
    box.line().setText(QStringLiteral("What's on today?"));
    free.line().setText(QStringLiteral("What's on today?"));
    EXPECT_EQ(button(box)->text(), QStringLiteral("Add"));
    EXPECT_EQ(button(free)->text(), QStringLiteral("Ask"));
    EXPECT_EQ(model->bar().text(), QString()) << "each box keeps a line of its own";
    // The label alone would not prove it: saving the question from the project box must also leave
    // the ask box without a turn.
    box.field()->save();
    EXPECT_TRUE(model->ask().turns().isEmpty());
}

TEST_F(QuickAddTest, AddAndReturnGiveTheSameResult)
{
    QuickAdd box(ModelParts::quickAdd(*model), true, std::nullopt);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Types the same text, submits it by the given means and returns the flash that reports the
    // result. The checks inside are EXPECT because ASSERT cannot be used in a function that
    // returns a value; after a timeout without a flash the result is empty and the prefix check
    // below fails.
    const auto addWith = [&](const std::function<void()> &go) {
        box.line().setText(QStringLiteral("Buy milk tomorrow"));
        go();
        EXPECT_TRUE(until([&] { return !box.line().saving() && box.line().flash(); }));
        const QString result = box.line().flash().value_or(QString());
        // Cleared so that the next call waits for its own flash and cannot be satisfied by the one
        // left from this call.
        box.line().setFlash(std::nullopt);
        return result;
    };
    const QString clicked = addWith([&] { QTest::mouseClick(button(box), Qt::LeftButton); });
    const QString returned = addWith([&] { QTest::keyClick(box.field(), Qt::Key_Return); });
    EXPECT_TRUE(clicked.startsWith(QStringLiteral("Added to Reminders"))) << clicked.toStdString();
    EXPECT_EQ(clicked, returned);
    EXPECT_TRUE(box.line().text().isEmpty());

    // Saving disables the button; blanks show none.
    box.line().setText(QStringLiteral("Buy bread"));
    box.line().setSaving(true);
    EXPECT_FALSE(button(box)->isEnabled());
    box.line().setSaving(false);
    box.line().setText(QStringLiteral("   "));
    EXPECT_FALSE(button(box)->isVisibleTo(&box));
}

TEST_F(QuickAddTest, TheRowFallsBackToIconsWhenNarrow)
{
    RecordingWorkspace everyApp;
    // Put in place before the row is built, and declared after the workspace it is given so that
    // it is destroyed first.
    ScopedWorkspace scoped(everyApp);
    std::optional<Dest> picked;
    CreateRow row(ModelParts::sourceMenu(*model), [&](Dest dest) { picked = dest; });
    row.resize(row.sizeHint());
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_TRUE(row.named());
    EXPECT_EQ(sequence(*row.variant(true)),
              (QStringList{"Event", "Reminder", "Note", "Sticky", "|", "Pages", "Numbers", "Keynote", "TextEdit", "Word", "Excel",
                           "PowerPoint", "|", "Mail", "Message"}));

    // Ten pixels above the minimum is too narrow for the names, so the row switches to its other
    // variant.
    row.resize(row.minimumSizeHint().width() + 10, row.height());
    EXPECT_FALSE(row.named());
    const QStringList icons = sequence(*row.variant(false));
    EXPECT_EQ(icons.mid(0, 5), (QStringList{"Event", "Reminder", "Note", "Sticky", "|"}));
    // Index 5 is the first chip after the divider. Its title is gone in this variant, so
    // sequence() reports the bundle identifier, while the four chips before it keep their titles.
    EXPECT_EQ(icons.value(5), bundleID(Source::pages));
    QStringList tips;
    for (Chip *chip : row.variant(false)->findChildren<Chip *>())
        if (!chip->toolTip().isEmpty())
            tips.append(chip->toolTip());
    EXPECT_TRUE(tips.contains(QStringLiteral("New Pages document")));
    EXPECT_TRUE(tips.contains(QStringLiteral("New email")));
    EXPECT_TRUE(tips.contains(QStringLiteral("New message")));

    // The Sticky chip still has a title to be found by and reports its Dest to the callback. The
    // message chip is found by its tooltip and opens a URL through the model instead.
    for (Chip *chip : row.variant(false)->findChildren<Chip *>())
        if (chip->title() == QStringLiteral("Sticky"))
            chip->click();
    EXPECT_EQ(picked, Dest::sticky);
    for (Chip *chip : row.variant(false)->findChildren<Chip *>())
        if (chip->toolTip() == QStringLiteral("New message"))
            chip->click();
    EXPECT_EQ(model->demoState().demoOpened.value(0), QStringLiteral("url:sms:"));
}

TEST_F(QuickAddTest, WithoutDocumentAppsTheDividersMeetAndShowAllNeedsAConnectedApp)
{
    // The machine the model stands for has no document app.
    QSet<QString> missing;
    for (Source source : CreateRow::documentApps())
        missing.insert(bundleID(source));
    // The local variable hides the fixture's function of the same name, hence the explicit this.
    AppModel::Environment environment = this->environment();
    // The set is captured by value because the model belongs to the fixture and outlives this test
    // body.
    environment.locate = [missing](const QString &app) { return !missing.contains(app); };
    // Assigning alone would build the new model while the old one still existed.
    model.reset();
    model = std::make_unique<AppModel>(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}), environment);
    spin();
    CreateRow row(ModelParts::sourceMenu(*model), [](Dest) {});
    // The seven document chips are gone but both dividers stay, so they stand side by side.
    EXPECT_EQ(sequence(*row.variant(true)), (QStringList{"Event", "Reminder", "Note", "Sticky", "|", "|", "Mail", "Message"}));

    // Entries can be present but not shown, so only the shown ones count as the menu's content.
    const auto titles = [](const QList<MenuEntry> &entries) {
        QStringList shown;
        for (const MenuEntry &entry : entries)
            if (entry.shown)
                shown.append(entry.title);
        return shown;
    };
    ASSERT_TRUE(model->sources().enabled().contains(Source::notes));
    EXPECT_EQ(titles(row.newMenu(QStringLiteral("note"), Dest::notes, Source::notes)),
              (QStringList{"New note here", "Open Notes", "Show all Notes"}));
    // The menu is asked for again after the change, since the entries already returned are a list
    // of their own.
    ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{Source::notes});
    EXPECT_EQ(titles(row.newMenu(QStringLiteral("note"), Dest::notes, Source::notes)), (QStringList{"New note here", "Open Notes"}));

    ModelSeam::setEnabled(*model, model->sources().enabled() + QSet<Source>{Source::stickies});
    // A search is set first so that the last check can see the action clear it. If no entry had
    // the title, "tea" would remain and the check would fail.
    model->navigation().setSearch(QStringLiteral("tea"));
    for (const MenuEntry &entry : row.newMenu(QStringLiteral("sticky"), Dest::sticky, Source::stickies))
        if (entry.title == QStringLiteral("Show all Stickies"))
            entry.action();
    EXPECT_EQ(model->navigation().selection(), Pane::app(Source::stickies));
    EXPECT_EQ(model->navigation().search(), QString());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
