// The Connections page in a window, offscreen, on a real model over a fixture home: connecting
// Messages while its store cannot be read, the file manager on a private bus, and the card that
// goes once the store can be read; and how far the page scrolls.
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Connectors/DiskAccess.h"
#include "FakeFileManager.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/MessagesStore.h"
#include "PrivateBus.h"
#include "QuilloryApp/Support/Driver.h"
#include "Views/Connections/ConnectionsView.h"
#include "Workspace.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

bool showsLabel(const QWidget &root, const QString &text)
{
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisibleTo(&root))
            return true;
    }
    return false;
}

using ConnectionsViewTest = ModelFixture::Test;
using ShownConnections = PageFixture::Test;

void showAt1400By900(QWidget &page)
{
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    TestLoop::spin();
}

} // namespace

TEST_F(ConnectionsViewTest, MessagesWaitsForItsStoreThenConnectsWhenItCanBeRead)
{
    Fixtures::HomeTree home;
    Fixtures::MessagesStore chats;
    const qint64 chat = chats.chat(QStringLiteral("+15551234567"));
    chats.message(chat, {.text = QStringLiteral("Hello"), .date = clock.now().adding(-60)});
    bool readable = false;
    const DiskAccess::ScopedReadCheck refused([&](const QString &path) { return readable || !path.endsWith(QLatin1String("chat.db")); });

    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
    QDBusConnection fileManagerBus = bus.connect(QStringLiteral("filemanager"));
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.serve(fileManagerBus));
    const QDBusConnection session = bus.connect(QStringLiteral("workspace"));
    LinuxWorkspace workspace(session, [](const QUrl &) { return true; });
    ScopedWorkspace scopedWorkspace(workspace);

    const auto model = make();
    spin();
    ConnectionsView view(*model);
    view.resize(1000, 760);
    view.show();
    spin();
    const Driver driver(&view);
    auto *toggle = driver.find<QAbstractButton>(QStringLiteral("Messages"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(driver.find(QStringLiteral("openSettings")));

    ASSERT_TRUE(driver.click(QStringLiteral("Messages")));
    ASSERT_TRUE(until([&] { return model->waitingForDisk().contains(Source::messages); }));
    spin();
    EXPECT_TRUE(toggle->isChecked()) << "a source that waits shows its switch on";
    EXPECT_TRUE(showsLabel(view, QStringLiteral("1 switch in Settings")));
    EXPECT_TRUE(showsLabel(view, QStringLiteral("Waiting for the switch in Settings")));
    EXPECT_FALSE(model->enabled().contains(Source::messages));

    // Switching on showed the store already; the button shows it again.
    const QStringList store{QString::fromUtf8(QUrl::fromLocalFile(chats.path()).toEncoded())};
    ASSERT_TRUE(until([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, QList<QStringList>{store});
    fileManager.shown.clear();
    ASSERT_TRUE(driver.click(QStringLiteral("openSettings")));
    ASSERT_TRUE(until([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, QList<QStringList>{store});

    readable = true;
    emit events.becameActive();
    ASSERT_TRUE(until([&] { return model->enabled().contains(Source::messages) && model->busy().isEmpty(); }));
    spin();
    EXPECT_TRUE(model->waitingForDisk().isEmpty());
    EXPECT_FALSE(driver.find(QStringLiteral("openSettings"))) << "the card goes once nothing waits";
    EXPECT_EQ(model->index().count(Source::messages), 1);
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(ConnectionsViewTest, AClickOnTheSwitchShowsTheModelAndAnUpdateKeepsTheScroll)
{
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace(workspace);
    const auto model = make({QStringLiteral("--demo")});
    spin();
    ConnectionsView view(*model);
    view.resize(900, 500);
    view.show();
    spin();
    auto *scroll = view.findChild<QScrollArea *>(QStringLiteral("connectionsScroll"));
    ASSERT_TRUE(scroll);
    scroll->verticalScrollBar()->setValue(400);
    const int scrolled = scroll->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // The switch turns only when the model does.
    const Driver driver(&view);
    auto *toggle = driver.find<QAbstractButton>(QStringLiteral("Notes"));
    ASSERT_TRUE(toggle);
    const bool before = model->enabled().contains(Source::notes);
    EXPECT_EQ(toggle->isChecked(), before);
    ASSERT_TRUE(UiDriver::click(toggle));
    EXPECT_EQ(toggle->isChecked(), before);
    ASSERT_TRUE(until([&] { return model->enabled().contains(Source::notes) != before; }));
    spin();
    EXPECT_EQ(toggle->isChecked(), !before);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
}

TEST_F(ShownConnections, ThePageScrollsToItsFooterAndNoFurther)
{
    ConnectionsView view(*model);
    showAt1400By900(view);
    const auto *scroll = view.findChild<QScrollArea *>(QStringLiteral("connectionsScroll"));
    ASSERT_TRUE(scroll);
    const QWidget *home = view.findChild<QWidget *>(QStringLiteral("goHome"));
    ASSERT_TRUE(home);
    const QWidget *footer = home->parentWidget();
    const int footerBottom = footer->mapTo(scroll->widget(), QPoint(0, footer->height())).y();
    ASSERT_GT(footerBottom, scroll->viewport()->height()) << "the demo's page is taller than the window";
    EXPECT_EQ(scroll->widget()->height() - footerBottom, 28) << "below the footer only the page's bottom inset";
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), scroll->widget()->height() - scroll->viewport()->height());
}

} // namespace QUILLORY_UNITY_ID
