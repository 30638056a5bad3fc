#include "UserAuth.h"

#include "PamScratch.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The literal is split after \xA8 because a hex escape takes every hex digit that follows, and the
// next letter, c, is one.
const QByteArray right = QByteArrayLiteral("corr\xC3\xA8""ct horse 9!");

struct Typed {
    const char *name;
    QByteArray password;
    bool passes;
};

class PamCheckTest : public ::testing::TestWithParam<Typed> {};

// The checker gets exactly the bytes typed, for the process's own user, and only the right
// password passes: not a part of it, nor one with a line end added.
TEST_P(PamCheckTest, HandsTheTypedPasswordToThePolicyForTheOwnUser)
{
    PamScratch pam(right);
    const Typed &typed = GetParam();
    EXPECT_EQ(PamCheck::verify(typed.password, PamScratch::service(), pam.confdir()), typed.passes);
    EXPECT_EQ(pam.received(), typed.password);
    EXPECT_EQ(pam.user(), PamScratch::ownUser());
}

// left(5) keeps "corr" and the first of the two bytes of è, so "start" also sends bytes that are
// not valid UTF-8. They must arrive unchanged all the same.
INSTANTIATE_TEST_SUITE_P(Passwords, PamCheckTest,
                         ::testing::Values(Typed{"right", right, true},
                                           Typed{"wrong", QByteArrayLiteral("tr0ub4dor&3"), false},
                                           Typed{"start", right.left(5), false},
                                           Typed{"lineEnd", right + '\n', false},
                                           Typed{"empty", QByteArray(), false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PamCheck, RefusesAPasswordWithANulWithoutAsking)
{
    PamScratch pam(right);
    // Read as a C string this would end at the NUL and equal the right password, so it has to be
    // refused before PAM sees it. The nullopt below shows that the checker was not run.
    EXPECT_FALSE(PamCheck::verify(right + '\0' + "tail", PamScratch::service(), pam.confdir()));
    EXPECT_EQ(pam.received(), std::nullopt);
}

// A service without a file of its own runs the default policy.
TEST(PamCheck, ServiceWithoutItsOwnFileFallsBackToOther)
{
    PamScratch pam(right);
    pam.writeService(QStringLiteral("other"));
    EXPECT_TRUE(PamCheck::verify(right, QStringLiteral("quillory"), pam.confdir()));
    EXPECT_FALSE(PamCheck::verify("wrong", QStringLiteral("quillory"), pam.confdir()));
    EXPECT_EQ(pam.received(), QByteArray("wrong"));
}

TEST(UserAuth, MachineOwnCannotVerify)
{
    UserAuth &machine = UserAuth::current();
    EXPECT_FALSE(machine.canEvaluate());
    EXPECT_FALSE(TestLoop::awaitTask(machine.evaluate(QStringLiteral("show private items"))));
}

TEST(UserAuth, ScopesInstallAndPutBackInOrder)
{
    UserAuth &machine = UserAuth::current();
    ScriptedUserAuth outer, inner;
    {
        ScopedUserAuth outerScope(outer);
        // Compared by address: each scope has to bring back the object that was current when it
        // was made.
        EXPECT_EQ(&UserAuth::current(), &outer);
        {
            ScopedUserAuth innerScope(inner);
            EXPECT_EQ(&UserAuth::current(), &inner);
        }
        EXPECT_EQ(&UserAuth::current(), &outer);
    }
    EXPECT_EQ(&UserAuth::current(), &machine);
}

TEST(ScriptedUserAuth, AnswersInTurnThenNoAndRecordsTheReasons)
{
    ScriptedUserAuth auth;
    auth.answers = {true, false};
    EXPECT_TRUE(TestLoop::awaitTask(auth.evaluate(QStringLiteral("show private items"))));
    EXPECT_FALSE(TestLoop::awaitTask(auth.evaluate(QStringLiteral("show Quillory"))));
    // The two answers are used up by now, so a third question gets no.
    EXPECT_FALSE(TestLoop::awaitTask(auth.evaluate(QStringLiteral("show Quillory"))));
    EXPECT_EQ(auth.reasons, QStringList({"show private items", "show Quillory", "show Quillory"}));
    EXPECT_TRUE(auth.answers.isEmpty());
}

TEST(ScriptedUserAuth, UnavailableShowsNothingAndKeepsItsAnswers)
{
    ScriptedUserAuth auth;
    auth.available = false;
    auth.answers = {true};
    EXPECT_FALSE(auth.canEvaluate());
    EXPECT_FALSE(TestLoop::awaitTask(auth.evaluate(QStringLiteral("show private items"))));
    // While unavailable, evaluate() neither records a reason nor takes an answer from the list.
    EXPECT_TRUE(auth.reasons.isEmpty());
    EXPECT_EQ(auth.answers, QList<bool>{true});
}

} // namespace
} // namespace QUILLORY_UNITY_ID
