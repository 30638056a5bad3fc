/*
 * Tests the dialogs that StandardDriver puts up during an update, by reading their texts and
 * pressing their buttons as a user would. The current dialog is reached through driver.window(),
 * and the answers come back through the callbacks given to the show calls. After a press or a
 * dismissal the event loop runs, so the dialog can go before the test looks for it.
 */
#include "Fixtures/QtPrinters.h"
#include "TestLoop.h"
#include "Update/StandardDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Compares the whole label and gives null when no button has it, so callers assert on the result
// before they click.
QAbstractButton *button(QWidget *window, const QString &text)
{
    for (QAbstractButton *each : window->findChildren<QAbstractButton *>()) {
        if (each->text() == text)
            return each;
    }
    return nullptr;
}

FeedItem item()
{
    FeedItem made;
    made.version = QStringLiteral("35");
    made.shortVersion = QStringLiteral("1.3");
    return made;
}

} // namespace

TEST(StandardDriver, TheFoundDialogIsTheUpdatersOwnAndAnswersWithTheButtonPressed)
{
    const struct {
        QString button;
        std::optional<UpdateChoice> choice;
    } cases[] = {
        {QStringLiteral("Install Update"), UpdateChoice::install},
        {QStringLiteral("Skip This Version"), UpdateChoice::skip},
        {QStringLiteral("Remind Me Later"), UpdateChoice::dismiss},
    };
    for (const auto &one : cases) {
        SCOPED_TRACE(one.button.toStdString());
        StandardDriver driver;
        std::optional<UpdateChoice> answer;
        driver.showFound(item(), {true}, [&](UpdateChoice choice) { answer = choice; });
        // The notes come in after the dialog is up, and have to land in the box that is already
        // showing.
        driver.showNotes("Faster.");
        QWidget *window = driver.window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->property(StandardDriver::windowProperty).toBool());
        EXPECT_EQ(window->windowModality(), Qt::WindowModal);
        auto *box = qobject_cast<QMessageBox *>(window);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Quillory 1.3 (35) is available."));
        EXPECT_EQ(box->detailedText(), QStringLiteral("Faster."));
        ASSERT_NE(button(window, one.button), nullptr);
        button(window, one.button)->click();
        TestLoop::spin();
        // The answer starts empty, so a dialog that closes without calling back fails here and is
        // not taken for a choice.
        EXPECT_EQ(answer, one.choice);
        EXPECT_EQ(driver.window(), nullptr);
    }
}

TEST(StandardDriver, OneDialogAtATimeAndADismissedOneAnswersNothing)
{
    StandardDriver driver;
    bool cancelled = false;
    driver.showDownloadStarted([&] { cancelled = true; });
    driver.showDownloadLength(200);
    driver.showDownloadReceived(50);
    auto *bar = qobject_cast<QProgressDialog *>(driver.window());
    ASSERT_NE(bar, nullptr);
    // The bar counts in thousandths of the announced length: 50 of 200 bytes is a quarter, so 250.
    EXPECT_EQ(bar->value(), 250);
    EXPECT_TRUE(bar->property(StandardDriver::windowProperty).toBool());

    bool acknowledged = false;
    const QPointer<QWidget> download = bar;
    driver.showError(UpdateError::of(UpdateError::badArchive, QStringLiteral("Bad.")), [&] { acknowledged = true; });
    // Sends the pending deleteLater() deletions at once, so the QPointer shows whether the
    // replaced dialog is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(download.isNull());
    // QProgressDialog emits canceled when it is closed, so taking it down for the error must not
    // pass for the user's Cancel.
    EXPECT_FALSE(cancelled);
    auto *box = qobject_cast<QMessageBox *>(driver.window());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText(), QStringLiteral("Bad. [QuilloryUpdater 8]"));
    // Plain text shows any markup in an error's words as it stands.
    for (const QLabel *label : box->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();

    // Closing from the program's side is no acknowledgement, so the callback stays uncalled.
    driver.dismiss();
    TestLoop::spin();
    EXPECT_EQ(driver.window(), nullptr);
    EXPECT_FALSE(acknowledged);
}

} // namespace QUILLORY_UNITY_ID
