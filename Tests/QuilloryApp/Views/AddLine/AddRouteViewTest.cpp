// The route row as drawn: its shapes follow the line, and its menu sets the line's routing.
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/AddLine/AddRouteView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/Chip.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

class AddRouteViewTest : public ModelFixture::Test {};

// The threads Qt's raster engine hands a blend of many spans to, waiting for them; they stay
// a while once started.
int pooledThreads()
{
    int count = 0;
    for (const QFileInfo &task : QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(task.filePath() + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)")
            ++count;
    }
    return count;
}

TEST_F(AddRouteViewTest, TheRowFollowsTheLineAndItsMenuSetsTheRouting)
{
    const auto model = make({QStringLiteral("--demo")});
    AddLine line;
    AddRouteView view(ModelParts::addLine(*model), model->changes(), line, true, std::nullopt);
    EXPECT_EQ(view.menuButton(), nullptr) << "a blank line draws nothing";
    EXPECT_TRUE(view.findChildren<QLabel *>().isEmpty());

    line.setText(QStringLiteral("Buy milk"));
    line.setPreset(Dest::notes);
    ASSERT_NE(view.menuButton(), nullptr);
    EXPECT_EQ(view.menuButton()->text(), view.route().look().preview);
    QStringList titles;
    for (QAction *action : view.menuButton()->menu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{"Ask", "", "Reminders", "Calendar", "Notes", "Stickies", "Reading List", "Freeform", "Journal", "",
                                   "Let Quillory pick"}));

    // Choosing acts once the menu has closed, and the row is drawn again.
    view.menuButton()->menu()->actions().first()->trigger();
    spin();
    EXPECT_EQ(line.asks(), true);
    ASSERT_NE(view.menuButton(), nullptr);
    EXPECT_EQ(view.menuButton()->text(), QStringLiteral("Ask"));

    line.setText(QString());
    line.setFlash(QStringLiteral("Added to Notes"));
    EXPECT_EQ(view.menuButton(), nullptr);
    QStringList shown;
    for (const QLabel *label : view.findChildren<QLabel *>())
        shown.append(label->text());
    EXPECT_TRUE(shown.contains(QStringLiteral("Added to Notes")));

    // What the user typed shows as typed, never as markup.
    line.setFlash(QStringLiteral("Added to Notes ▸ <b>bold</b>"));
    for (const QLabel *label : view.findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
}

// The route button and the chips beside the line are drawn again on every key: their rounded
// fills stay on the painting thread, as handing them to the engine's threads would slow each key.
TEST_F(AddRouteViewTest, TheRouteButtonAndAChipAreDrawnOnThePaintingThreadAlone)
{
    const auto model = make({QStringLiteral("--demo")});
    AddLine line;
    AddRouteView view(ModelParts::addLine(*model), model->changes(), line, true, std::nullopt);
    line.setText(QStringLiteral("Buy milk on Friday"));
    ASSERT_NE(view.menuButton(), nullptr);
    view.resize(view.sizeHint().expandedTo(QSize(480, 0)));
    Chip chip(QStringLiteral("Reminders"), QStringLiteral("com.apple.reminders"), std::nullopt, [] {}, nullptr);
    chip.resize(chip.sizeHint());
    const int before = pooledThreads();
    for (QWidget *drawn : {static_cast<QWidget *>(view.menuButton()), static_cast<QWidget *>(&chip)}) {
        for (const qreal ratio : {1.0, 2.0}) {
            QImage picture(drawn->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::white);
            drawn->render(&picture);
            EXPECT_EQ(pooledThreads(), before) << drawn->metaObject()->className() << " at ratio " << ratio;
        }
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
