// The sidebar check in process, on a demo model and a window of the test's own.
#include "Checks/SideCheck.h"
#include "Checks/WindowFinder.h"
#include "Model/AppModel.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "Model/SideLayouts.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Main/ModelParts.h"
#include "Views/Sidebar/SidebarTree.h"

#include <QIdentityProxyModel>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

// The sidebar's rows, offering every drop and taking none.
class RefusingSidebar : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the drop itself is overridden. The question whether a drop is possible still goes
    // through the proxy to the source model, which is why the check reports validate=1 together
    // with accept=false.
    bool dropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &) override { return false; }
};

class SideCheckTest : public ModelFixture::Test {
protected:
    // The fixture is set up first, then the handlers, and the window finder starts following
    // before either test makes its window.
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        CheckOutput::setSink([this](const QByteArray &line) { lines.append(QString::fromUtf8(line).chopped(1)); });
        CheckEnd::setLeave([this](int status) { ended = status; });
        WindowFinder::follow();
    }
    void TearDown() override
    {
        CheckOutput::setSink({});
        CheckEnd::setLeave({});
        ModelFixture::Test::TearDown();
    }

    // Starts the check as a task on the model and turns the loop until the leave handler sets the
    // status, 80 turns of 0.5 at most. If the limit is reached, ended stays empty, so callers
    // assert on it before reading it.
    void runCheck(AppModel &model)
    {
        model.tasks().start([&]() -> MainTask { return SideCheck::run(model); });
        for (int step = 0; step < 80 && !ended; ++step)
            pass(0.5);
    }
    std::string text() const { return lines.join(u'\n').toStdString(); }

    // Members and not locals, because the handlers capture the fixture and may write here until
    // TearDown clears them.
    QStringList lines;
    std::optional<int> ended;
};

TEST_F(SideCheckTest, ASidebarThatTakesNoDropFailsEveryDropAndEndsSomeFailed)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quillory"));
    auto *column = new QVBoxLayout(&window);
    auto *list = new QTreeView;
    auto *refusing = new RefusingSidebar(list);
    auto *tree = new SidebarTree(ModelParts::sidebar(*model), refusing);
    // The tree is told of changes by hand here, so that what the check alters in the layouts also
    // reaches the rows in the view.
    QObject::connect(&model->sidebar(), &SideLayouts::sideProjectsChanged, tree, &SidebarTree::refresh);
    QObject::connect(&model->sidebar(), &SideLayouts::sideAppsChanged, tree, &SidebarTree::refresh);
    // The view sees the tree only through the proxy, so each drop on it meets the refusal first.
    refusing->setSourceModel(tree);
    list->setModel(refusing);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    // Kitchen sits inside the Home folder, and a collapsed folder would leave it without a visible
    // row to drag.
    list->expandAll();
    column->addWidget(list);
    window.resize(320, 2000);
    window.show();
    spin();

    runCheck(*model);
    ASSERT_TRUE(ended) << text();
    EXPECT_EQ(*ended, 1);
    EXPECT_EQ(lines.value(0), QStringLiteral("sidebar: QTree, drag types: [\"application/x-quillory-sidebar-row\", \"com.pemvar.quillory.item\"]"));
    EXPECT_EQ(lines.value(1), QStringLiteral("start projects: Japan trip | [Home] |   Kitchen"));
    // Offered and refused at the drop: nothing moves, and each line says what was wanted.
    const qsizetype first = lines.indexOf(QStringLiteral("FAIL Kitchen to gap 0: validate=1 accept=false"));
    // indexOf gives -1 for a missing line, which would make the offsets below read unrelated
    // lines.
    ASSERT_GE(first, 0) << text();
    EXPECT_EQ(lines.value(first + 1), QStringLiteral("    now:  Japan trip | [Home] |   Kitchen"));
    // Gap 0 is ahead of the first row. Kitchen, indented under [Home] in the line before, would
    // leave the folder and come out on top: Kitchen, Japan trip, [Home].
    EXPECT_EQ(lines.value(first + 2), QStringLiteral("    want: Kitchen | Japan trip | [Home]"));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^FAIL .*: validate=1 accept=false$"))).size(), 7) << text();
    // One "want" line for each of the seven refused drops, so no failure is reported without its
    // expected order.
    EXPECT_EQ(lines.filter(QStringLiteral("    want: ")).size(), 7) << text();
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^PASS .*validate"))).isEmpty()) << text();
    EXPECT_EQ(model->sidebar().sideRows(SideSection::projects).size(), 3);
    // The new folder is the one change, stored like any other.
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS stored in the index and read back"))) << text();
    EXPECT_EQ(lines.last(), QStringLiteral("SOME FAILED"));
}

TEST_F(SideCheckTest, AWindowWithoutATreeStopsBeforeAnyDrag)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    // Made on the heap: the finder may still hold the number of the other test's window, gone
    // from the same stack address.
    const auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Quillory"));
    new QLabel(QStringLiteral("No sidebar"), window.get());
    window->show();
    spin();

    runCheck(*model);
    ASSERT_TRUE(ended) << text();
    EXPECT_EQ(*ended, 1);
    // The whole list is compared, so this one line must be all the check prints: no start rows, no
    // drags and no summary after it.
    EXPECT_EQ(lines, QStringList{QStringLiteral("FAIL no sidebar outline")});
}

} // namespace
} // namespace QUILLORY_UNITY_ID
