/*
 * Drives the password dialog as a user would: evaluate() is started against a scratch PAM setup
 * holding one known password, its dialog is found among the application's windows, keys and clicks
 * go in, and the awaited result is compared with what was done. PamScratch also tells which bytes
 * the check received, so a refused password can be told from a dismissed dialog. The task has to
 * be started before the dialog is looked for, and awaited after it has been answered.
 */
#include "Shell/PasswordAuth.h"

#include "PamScratch.h"
#include "TestLoop.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

// The è is written as its two UTF-8 bytes, so the encoding is checked too. The literal is split
// after them because a hex escape takes every hex digit that follows, and the c of "ct" is one.
const QByteArray right = QByteArrayLiteral("corr\xC3\xA8""ct horse 9!");

QDialog *shownDialog()
{
    // A closed dialog can stay in this list until it is deleted, so visibility is asked as well as
    // the name; null means that no such dialog is up.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("passwordAuth") && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

// As typed on a keyboard; QTest's own key clicks know ASCII only.
void type(QLineEdit *field, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void press(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(which), Qt::LeftButton);
}

struct Answer {
    const char *name;
    QString typed;
    std::function<void(QDialog *)> finish;
    bool passes;
    bool checked; // whether the password reached PAM
};

class PasswordAuthTest : public ::testing::TestWithParam<Answer> {};

TEST_P(PasswordAuthTest, AnswersWhatTheCheckAndTheUserSay)
{
    const Answer &answer = GetParam();
    PamScratch pam(right);
    PasswordAuth auth(PamScratch::service(), pam.confdir());
    ASSERT_TRUE(auth.canEvaluate());

    // No event loop runs between this call and the search below, so evaluate() must have shown its
    // dialog by the time it first suspends.
    QCoro::Task<bool> task = auth.evaluate(QStringLiteral("show private items"));
    QDialog *dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("reason"))->text(),
              QStringLiteral("Quillory is trying to show private items."));
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("password"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    type(field, answer.typed);
    answer.finish(dialog);

    EXPECT_EQ(TestLoop::awaitTask(std::move(task)), answer.passes);
    EXPECT_EQ(shownDialog(), nullptr);
    // received() is compared as an optional: no value means that PAM was not asked, which differs
    // from being asked with an empty password.
    if (answer.checked)
        EXPECT_EQ(pam.received(), answer.typed.toUtf8());
    else
        EXPECT_EQ(pam.received(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, PasswordAuthTest,
    ::testing::Values(
        Answer{"rightOk", QString::fromUtf8(right), [](QDialog *d) { press(d, QDialogButtonBox::Ok); }, true, true},
        Answer{"rightReturn", QString::fromUtf8(right),
               [](QDialog *d) { QTest::keyClick(d->findChild<QLineEdit *>(), Qt::Key_Return); }, true, true},
        Answer{"wrongOk", QStringLiteral("tr0ub4dor&3"), [](QDialog *d) { press(d, QDialogButtonBox::Ok); }, false, true},
        Answer{"rightCancel", QString::fromUtf8(right), [](QDialog *d) { press(d, QDialogButtonBox::Cancel); }, false, false},
        Answer{"rightEscape", QString::fromUtf8(right),
               [](QDialog *d) { QTest::keyClick(d->findChild<QLineEdit *>(), Qt::Key_Escape); }, false, false},
        Answer{"rightClosed", QString::fromUtf8(right), [](QDialog *d) { d->close(); }, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Each verification asks anew: a passed one leaves nothing behind that lets the next one through.
TEST(PasswordAuth, EveryVerificationAsksAgain)
{
    PamScratch pam(right);
    PasswordAuth auth(PamScratch::service(), pam.confdir());
    // The second round presses Ok on an empty field. It could pass only if something of the first
    // round's success were still in use.
    for (const bool passes : {true, false}) {
        QCoro::Task<bool> task = auth.evaluate(QStringLiteral("show Quillory"));
        QDialog *dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("password"));
        EXPECT_TRUE(field->text().isEmpty());
        if (passes)
            type(field, QString::fromUtf8(right));
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_EQ(TestLoop::awaitTask(std::move(task)), passes);
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
