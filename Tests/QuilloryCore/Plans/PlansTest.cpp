/*
 * Checks that a plan counts its steps, knows when it can be undone, and goes to JSON text and back
 * unchanged. The small builders `step`, `plan` and `fullPlan` supply the values. Tests that
 * compare whole texts overwrite the generated step ids, since those differ at each call. The
 * refusal test encodes the full plan, changes one thing in the parsed JSON and decodes it again,
 * so each refusal has a single cause. The tests share no mutable state and can run in any order.
 */
#include "Plans/Plans.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace QUILLORY_UNITY_ID {

namespace {

// The item is always notes:1 and `others` counts the further ids, so `step(op, 3)` names four
// items in all. `make` takes no state, so it is set afterwards.
PlanStep step(PlanOp op, int others = 0, StepState state = StepState::waiting)
{
    QStringList ids;
    for (int i = 0; i < others; ++i)
        ids.append(QStringLiteral("notes:x-coredata://store/ICNote/p%1").arg(i));
    PlanStep made = PlanStep::make(op, "notes:1", ids, Source::notes, "Title", "Notes ▸ Inbox", "Move", "Trips");
    made.state = state;
    return made;
}

// The id and date are fixed so that stored text can be compared with a literal. The date ends in
// .5, which a double holds exactly, and `ran` stays unset until a test fills it.
Plan plan(QList<PlanStep> steps, PlanState state = PlanState::draft)
{
    Plan made = Plan::make("plan:1", "Gather", "You", Date{800000000.5}, steps);
    made.state = state;
    return made;
}

// A plan with every field filled, including texts the writer must escape.
Plan fullPlan()
{
    PlanStep merge = PlanStep::make(PlanOp::merge, "notes:a/b", {"notes:c", "file:///Users/me/x.txt"}, Source::notes,
                                    "Trip “Kyoto” ▸ 日本 😀", "Notes ▸ Trips", "Merge into one", "Archive");
    // Replaces the fresh id that `make` gives, so the encoded text is the same on each run.
    merge.id = "5F0C2D1E-0000-4000-8000-000000000001";
    merge.state = StepState::done;
    merge.why = "tab\there, quote \" and back\\slash";
    merge.made = "notes:new";
    merge.from = {"Trips", "Inbox/Old"};
    merge.prior = "line one\nline two\u0001";
    // Leaves texts and lists empty, so the round trip also shows that empty values are kept apart
    // from missing ones.
    PlanStep add = PlanStep::make(PlanOp::addToProject, "safari:rl:https://example.com/a?b=c", {}, Source::safari,
                                  "", "", "", "project:X");
    add.id = "5F0C2D1E-0000-4000-8000-000000000002";
    Plan full = Plan::make("plan:https://x/y", "Tidy “notes”", "Claude", Date{787654321.123456789}, {merge, add});
    full.ran = Date{787654399.000001};
    full.state = PlanState::stopped;
    return full;
}

} // namespace

TEST(PlansTest, DerivedCounts)
{
    const Plan empty = plan({});
    EXPECT_EQ(empty.size(), 0);
    EXPECT_FALSE(empty.hasMerges());
    EXPECT_EQ(empty.done(), 0);
    EXPECT_EQ(empty.waiting(), 0);
    EXPECT_FALSE(empty.canUndo());

    // A merge touches its own item and the three others, 1 + 3 = 4. Adding to a project touches
    // none, whatever it lists.
    EXPECT_EQ(step(PlanOp::merge, 3).touches(), 4);
    EXPECT_EQ(step(PlanOp::addToProject, 3).touches(), 0);
    EXPECT_EQ(step(PlanOp::archive).touches(), 1);
    const Plan mixed = plan({step(PlanOp::merge, 3), step(PlanOp::addToProject, 3), step(PlanOp::archive)});
    // Size counts the items named, not those touched: 4 + 4 + 1 = 9, where the touched items would
    // come to 4 + 0 + 1 = 5.
    EXPECT_EQ(mixed.size(), 9);
    EXPECT_TRUE(mixed.hasMerges());
    // Waiting counts steps, so three steps give 3 although they name nine items.
    EXPECT_EQ(mixed.waiting(), 3);

    // Undo needs two things at once: a plan that is stopped or done, and a step that is done. The
    // rows break one condition at a time.
    struct Case {
        PlanState state;
        StepState stepState;
        bool canUndo;
    } cases[] = {
        {PlanState::draft, StepState::done, false},     {PlanState::running, StepState::done, false},
        {PlanState::stopped, StepState::waiting, false}, {PlanState::stopped, StepState::done, true},
        {PlanState::done, StepState::done, true},        {PlanState::undone, StepState::done, false},
        {PlanState::cancelled, StepState::done, false},
    };
    for (const Case &c : cases) {
        // The first step stays waiting throughout, so the true rows also show that one done step
        // among others is enough.
        const Plan p = plan({step(PlanOp::archive), step(PlanOp::archive, 0, c.stepState)}, c.state);
        EXPECT_EQ(p.canUndo(), c.canUndo) << rawValue(c.state).toStdString();
    }
}

TEST(PlansTest, EqualityCoversEveryStepField)
{
    const Plan a = fullPlan();
    Plan b = a;
    EXPECT_EQ(a, b);
    b.steps[1].why = "changed";
    EXPECT_NE(a, b);
    // Hashes of unequal values may collide in principle. For this pair they must differ, which
    // shows that a step's `why` takes part in the plan's hash.
    EXPECT_NE(qHash(a), qHash(b));
}

TEST(PlansTest, NewStepsAndPlansStartFresh)
{
    const PlanStep s = step(PlanOp::moveToFolder);
    // A UUID written with its four hyphens and without braces has 36 characters, 32 hex digits and
    // 4 hyphens.
    EXPECT_EQ(s.id.size(), 36);
    EXPECT_EQ(s.id, s.id.toUpper());
    EXPECT_NE(s.id, step(PlanOp::moveToFolder).id);
    EXPECT_EQ(s.state, StepState::waiting);
    EXPECT_TRUE(s.why.isEmpty() && s.made.isEmpty() && s.prior.isEmpty() && s.from.isEmpty());
    const Plan p = plan({s});
    EXPECT_EQ(p.state, PlanState::draft);
    EXPECT_FALSE(p.ran.has_value());
}

// Compares the whole text, so key order, number format and escaping are all part of the stored
// form. A change to any of them fails here even if the reader would still cope.
TEST(PlansTest, StoredFormIsExact)
{
    Plan p = plan({});
    // An unset `ran` leaves its key out instead of writing null.
    EXPECT_EQ(Plans::encode(p), R"({"id":"plan:1","title":"Gather","by":"You","created":800000000.5,)"
                                R"("state":"draft","steps":[]})");

    PlanStep s = PlanStep::make(PlanOp::moveToList, "reminders:R/1", {"a"}, Source::reminders, "Milk ▸ “2”",
                                "Reminders ▸ Inbox", "Move to Shop", "Shop");
    s.id = "ID";
    p.steps = {s};
    p.ran = Date{1};
    p.state = PlanState::done;
    // A whole-number date is written as 1 without a fraction, a slash is escaped as \/, and
    // characters beyond ASCII stand as themselves.
    EXPECT_EQ(Plans::encode(p),
              QString::fromUtf8(
                  R"({"id":"plan:1","title":"Gather","by":"You","created":800000000.5,"ran":1,"state":"done",)"
                  R"("steps":[{"id":"ID","op":"moveToList","item":"reminders:R\/1","others":["a"],)"
                  R"("source":"reminders","title":"Milk ▸ “2”","before":"Reminders ▸ Inbox",)"
                  R"("after":"Move to Shop","target":"Shop","state":"waiting","why":"","made":"",)"
                  R"("from":[],"prior":""}]})"));
}

TEST(PlansTest, RoundTripsByteForByteAndValueForValue)
{
    const Plan full = fullPlan();
    const QString text = Plans::encode(full);
    // Encoding reports failure as an empty text, so this stops the test before the later checks
    // read nothing.
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("file:\\/\\/\\/Users")));
    EXPECT_TRUE(text.contains(QStringLiteral("😀")));
    const std::optional<Plan> back = Plans::decode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, full);
    EXPECT_EQ(Plans::encode(*back), text);

    // Dates come back as the very same doubles.
    QRandomGenerator random(7);
    // The generator has a fixed seed, so a failing value comes up again on the next run.
    for (int i = 0; i < 2000; ++i) {
        Plan p = plan({});
        // Spreads `created` over about -2e9 to 2e9, so dates before the zero point are covered
        // too.
        p.created = Date{(random.generateDouble() - 0.5) * 4e9};
        // Values below 0.001 make the writer handle very small numbers.
        p.ran = Date{random.generateDouble() * 1e-3};
        const auto read = Plans::decode(Plans::encode(p));
        ASSERT_TRUE(read.has_value());
        // Compares without tolerance, so the text must carry enough digits to restore the exact
        // double, up to 17 significant ones.
        EXPECT_EQ(read->created.seconds, p.created.seconds);
        EXPECT_EQ(read->ran->seconds, p.ran->seconds);
    }
}

TEST(PlansTest, ReadsAnyKeyOrderUnescapedSlashesAndNullRan)
{
    // A null `ran` reads like a missing one, and the unknown key `extra` is passed over instead of
    // refusing the plan.
    const QString text = QString::fromUtf8(
        R"({"steps":[],"state":"cancelled","ran":null,"created":12,"by":"a/b","title":"t","id":"plan:2","extra":1})");
    const auto read = Plans::decode(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->by, "a/b");
    EXPECT_EQ(read->state, PlanState::cancelled);
    EXPECT_FALSE(read->ran.has_value());
    EXPECT_EQ(read->created, Date{12});
}

TEST(PlansTest, RefusesEveryMalformedPlan)
{
    const QJsonObject good = QJsonDocument::fromJson(Plans::encode(fullPlan()).toUtf8()).object();
    // Shows that the unchanged object still decodes after a pass through QJsonDocument. Without
    // this, the refusals below could come from the rewriting and not from the change.
    ASSERT_TRUE(Plans::decode(QString::fromUtf8(QJsonDocument(good).toJson())).has_value());

    // Qt's JSON getters return copies, so the changed step must be put back into the array and the
    // array back into the object. `good` itself is never altered.
    const auto withStep = [&](const std::function<void(QJsonObject &)> &change) {
        QJsonObject object = good;
        QJsonArray steps = object["steps"].toArray();
        QJsonObject first = steps[0].toObject();
        change(first);
        steps[0] = first;
        object["steps"] = steps;
        return QString::fromUtf8(QJsonDocument(object).toJson());
    };
    const auto withPlan = [&](const std::function<void(QJsonObject &)> &change) {
        QJsonObject object = good;
        change(object);
        return QString::fromUtf8(QJsonDocument(object).toJson());
    };

    for (const char *key : {"id", "op", "item", "others", "source", "title", "before", "after", "target", "state",
                            "why", "made", "from", "prior"})
        EXPECT_FALSE(Plans::decode(withStep([&](QJsonObject &s) { s.remove(key); }))) << key;
    // `ran` is not in this list because a plan that has not run has no such key.
    for (const char *key : {"id", "title", "by", "created", "state", "steps"})
        EXPECT_FALSE(Plans::decode(withPlan([&](QJsonObject &p) { p.remove(key); }))) << key;

    // The names of sources and states are matched by case, so "Notes" and "Done" are refused where
    // "notes" and "done" would be read.
    const QList<std::pair<const char *, std::function<void(QJsonObject &)>>> badSteps = {
        {"unknown op", [](QJsonObject &s) { s["op"] = "delete"; }},
        {"unknown source", [](QJsonObject &s) { s["source"] = "Notes"; }},
        {"unknown state", [](QJsonObject &s) { s["state"] = "Done"; }},
        {"number for text", [](QJsonObject &s) { s["why"] = 3; }},
        {"text for list", [](QJsonObject &s) { s["from"] = "Trips"; }},
        {"number in list", [](QJsonObject &s) { s["others"] = QJsonArray{"a", 2}; }},
        {"null prior", [](QJsonObject &s) { s["prior"] = QJsonValue::Null; }},
    };
    for (const auto &[name, change] : badSteps)
        EXPECT_FALSE(Plans::decode(withStep(change))) << name;

    const QList<std::pair<const char *, std::function<void(QJsonObject &)>>> badPlans = {
        {"text date", [](QJsonObject &p) { p["created"] = "2026-01-01"; }},
        {"text ran", [](QJsonObject &p) { p["ran"] = "soon"; }},
        {"unknown state", [](QJsonObject &p) { p["state"] = "paused"; }},
        {"step not an object", [](QJsonObject &p) { p["steps"] = QJsonArray{1}; }},
        {"steps not a list", [](QJsonObject &p) { p["steps"] = QJsonObject{}; }},
    };
    for (const auto &[name, change] : badPlans)
        EXPECT_FALSE(Plans::decode(withPlan(change))) << name;

    // Covers valid JSON that is not an object, such as null and [], as well as text that does not
    // parse.
    for (const char *text : {"", "null", "[]", "{", "not json"})
        EXPECT_FALSE(Plans::decode(QString::fromUtf8(text))) << text;
}

TEST(PlansTest, EncodingFailsWholeOnTextThatIsNotUnicode)
{
    Plan p = plan({step(PlanOp::archive)});
    // 0xD800 is the first half of a surrogate pair. With "x" after it the pair is never completed,
    // so the title has no valid UTF-8 form.
    p.steps[0].title = QString(QChar(0xD800)) + "x";
    EXPECT_EQ(Plans::encode(p), QString());
    // Mends the title so that the date alone can cause the next failure. JSON has no way to write
    // NaN.
    p.steps[0].title = "fine";
    p.created = Date{std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(Plans::encode(p), QString());
}

TEST(PlansTest, EnumerationsReadOnlyTheirCaseNames)
{
    for (PlanOp op : PlanOpInfo::allCases())
        EXPECT_EQ(PlanOpInfo::fromRaw(rawValue(op)), op);
    // A new enumeration case changes these counts, so they must be updated together with it.
    EXPECT_EQ(PlanOpInfo::allCases().size(), 6);
    EXPECT_EQ(StepStateInfo::allCases().size(), 5);
    EXPECT_EQ(PlanStateInfo::allCases().size(), 6);
    EXPECT_EQ(rawValue(PlanState::cancelled), "cancelled");
    EXPECT_FALSE(StepStateInfo::fromRaw("Waiting"));
    EXPECT_EQ(Plans::archive, "Archive");
}
} // namespace QUILLORY_UNITY_ID
