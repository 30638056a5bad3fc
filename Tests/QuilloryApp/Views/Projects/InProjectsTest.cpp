// The In-projects block under an item: the projects holding it, private ones only during the
// unlock, nothing at all for an item in no project, and a chip that opens its project.
#include "Model/ItemQueries.h"
#include "Views/Main/ModelParts.h"
#include "Views/Projects/InProjects.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/Navigation.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Views/Parts/SectionHead.h"

#include <QPushButton>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

using InProjectsTest = PageFixture::Test;

// Keeps the order of the projects, so comparing the result with a list checks the order as well as
// the names.
QStringList names(const QList<Project> &projects)
{
    QStringList names;
    for (const Project &project : projects)
        names.append(project.name);
    return names;
}

TEST_F(InProjectsTest, ListsTheProjectsHoldingTheItemPrivateOnesOnlyWhileUnlocked)
{
    // value() throws if the demo data no longer holds this note, which ends the test here.
    const Item shelf = model->items().item(QStringLiteral("notes:demo-shelf")).value();
    const Project japan = model->projectBook().project(QStringLiteral("project:demo-japan")).value();
    // The shelf note is in Kitchen before this call, so adding it to the Japan project gives two
    // projects to list.
    model->projectBook().addToProject(QStringList{shelf.id}, japan.id, QStringLiteral("You"));
    InProjects block(ModelParts::inProjects(*model), shelf);
    // The one block stays alive through the changes below. It is read again after each spin(), so
    // it has to follow the model without being rebuilt.
    spin();
    EXPECT_EQ(names(block.shown()).size(), 2);
    EXPECT_FALSE(block.isHidden());
    EXPECT_EQ(block.findChild<SectionHead *>()->content().label, QStringLiteral("In projects"));
    EXPECT_EQ(block.findChild<SectionHead *>()->content().count, 2);

    // The gate is still locked here, so marking Japan private takes it off the list and leaves
    // Kitchen alone.
    model->projectBook().setProjectPrivate(japan, true);
    spin();
    EXPECT_EQ(names(block.shown()), QStringList{QStringLiteral("Kitchen")});
    // Unlocking for 600 seconds from the fixture's instant brings Japan back while it stays marked
    // private, so the count goes from 1 to 2 again.
    model->privacy().setUnlockedUntil(instant.adding(600));
    spin();
    EXPECT_EQ(names(block.shown()).size(), 2);

    const Item alone = model->items().all(Source::contacts).first();
    // A precondition on the demo data: if this contact were put in a project, the test would stop
    // here and not fail on the empty list below.
    ASSERT_TRUE(model->index().projectIDs(alone.id).isEmpty());
    InProjects none(ModelParts::inProjects(*model), alone);
    EXPECT_TRUE(none.shown().isEmpty());
    EXPECT_TRUE(none.isHidden());
}

TEST_F(InProjectsTest, AChipOpensItsProjectAndClearsTheSearch)
{
    // Set before the click, so the empty search at the end can only come from opening the project.
    model->navigation().setSearch(QStringLiteral("shelf"));
    InProjects block(ModelParts::inProjects(*model), model->items().item(QStringLiteral("notes:demo-shelf")).value());
    // The block has no parent window here, so it is shown by hand before a chip is clicked.
    block.show();
    auto *chip = block.findChild<QPushButton *>(QStringLiteral("projectChip"));
    ASSERT_TRUE(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(model->navigation().selection(), Pane::project(QStringLiteral("project:demo-kitchen")));
    EXPECT_EQ(model->navigation().search(), QString());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
