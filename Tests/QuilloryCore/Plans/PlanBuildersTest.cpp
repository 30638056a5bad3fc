#include "Plans/Plans.h"

#include "Clock.h"
#include "Fixtures/ItemFactory.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

Item withKind(Item item, const QString &kind, const QString &container = QString())
{
    item.kind = kind;
    item.container = container;
    return item;
}

TEST(PlanBuilders, CopyToNotesTakesUnlockedStickiesAndTextFilesInTheirOrder)
{
    VirtualClock clock{Date{812345678.25}};
    ScopedClock scoped{clock};
    const QList<Item> items{
        withKind(ItemFactory::item(Source::stickies, "a", "Call back"), "sticky", "Stickies"),
        withKind(ItemFactory::item(Source::stickies, "b", "Secret"), "locked", "Stickies"),
        withKind(ItemFactory::item(Source::textedit, "c", "Packing list.txt"), "doc", "TextEdit in iCloud"),
        withKind(ItemFactory::item(Source::notes, "d", "A note"), "note", "Home"),
        withKind(ItemFactory::item(Source::textedit, "e", "offer.txt"), "doc"),
    };
    const Plan plan = Plans::copyToNotes(items, "From Stickies", "You");

    EXPECT_EQ(plan.title, QStringLiteral("Copy 3 into Notes \u25B8 From Stickies"));
    EXPECT_EQ(plan.by, QStringLiteral("You"));
    EXPECT_EQ(plan.created, clock.now());
    EXPECT_EQ(plan.state, PlanState::draft);
    EXPECT_FALSE(plan.ran);
    EXPECT_TRUE(QRegularExpression("^plan:[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(plan.id).hasMatch())
        << plan.id.toStdString();
    EXPECT_NE(Plans::copyToNotes(items, "From Stickies", "You").id, plan.id);

    struct Expected {
        QString item;
        Source source;
        QString title;
        QString before;
        QString after;
    };
    const QList<Expected> expected{
        // A sticky's container is the app's own name: the app alone stands for where it is.
        {"stickies:a", Source::stickies, "Call back", "Stickies", "Notes \u25B8 From Stickies; the sticky stays"},
        {"textedit:c", Source::textedit, "Packing list.txt", "TextEdit \u25B8 TextEdit in iCloud",
         "Notes \u25B8 From Stickies; the file to Archive"},
        {"textedit:e", Source::textedit, "offer.txt", "TextEdit", "Notes \u25B8 From Stickies; the file to Archive"},
    };
    ASSERT_EQ(plan.steps.size(), expected.size());
    QSet<QString> stepIDs;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const PlanStep &step = plan.steps[i];
        SCOPED_TRACE(step.item.toStdString());
        EXPECT_EQ(step.op, PlanOp::copyToNotes);
        EXPECT_EQ(step.item, expected[i].item);
        EXPECT_TRUE(step.others.isEmpty());
        EXPECT_EQ(step.source, expected[i].source);
        EXPECT_EQ(step.title, expected[i].title);
        EXPECT_EQ(step.before, expected[i].before);
        EXPECT_EQ(step.after, expected[i].after);
        EXPECT_EQ(step.target, QStringLiteral("From Stickies"));
        EXPECT_EQ(step.state, StepState::waiting);
        EXPECT_TRUE(step.why.isEmpty() && step.made.isEmpty() && step.from.isEmpty() && step.prior.isEmpty());
        stepIDs.insert(step.id);
    }
    EXPECT_EQ(stepIDs.size(), expected.size());
}

TEST(PlanBuilders, CopyToNotesWithNothingToCopyIsAPlanWithoutSteps)
{
    for (const QList<Item> &items : {QList<Item>{}, QList<Item>{withKind(ItemFactory::item(Source::stickies, "x", "Locked"), "locked"),
                                                               ItemFactory::item(Source::notes, "y", "Note")}}) {
        const Plan plan = Plans::copyToNotes(items, "Inbox", "Agent");
        EXPECT_EQ(plan.title, QStringLiteral("Copy 0 into Notes \u25B8 Inbox"));
        EXPECT_EQ(plan.by, QStringLiteral("Agent"));
        EXPECT_TRUE(plan.steps.isEmpty());
    }
}

} // namespace
