// The plan list in a shown window, worked through the window as a hand would: a click or the
// keyboard picks a plan and the page shows it, announced once; the keyboard steps over the
// section headings; the pick and the keyboard's row outlive a refresh; and a plan's row reads
// as what it shows.
#include "Views/Plans/PlanList.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/Author.h"
#include "Model/PlanRunner.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/Appearance.h"
#include "Views/Parts/StateDot.h"
#include "Views/Plans/PlanDetailView.h"
#include "Views/Plans/PlansView.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowMetrics.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

class PlanListTest : public PageFixture::Test {
protected:
    void SetUp() override
    {
        PageFixture::Test::SetUp();
        ModelSeam::setPlans(model->planRunner(), {plan(QStringLiteral("draft"), PlanState::draft), plan(QStringLiteral("run"), PlanState::running),
                                      plan(QStringLiteral("done"), PlanState::done), plan(QStringLiteral("back"), PlanState::undone)});
        model->planRunner().setOpenPlan(std::nullopt);
        page = std::make_unique<PlansView>(ModelParts::plans(*model));
        page->resize(1000, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        spin();
        list = &page->list();
        chosen = std::make_unique<QSignalSpy>(list, &PlanList::chosen);
    }

    void TearDown() override
    {
        chosen.reset();
        page.reset();
        PageFixture::Test::TearDown();
    }

    // A plan of two steps, the first of them done.
    Plan plan(const QString &name, PlanState state) const
    {
        QList<PlanStep> steps;
        for (const StepState step : {StepState::done, StepState::waiting}) {
            steps.append(PlanStep::make(PlanOp::moveToFolder, QStringLiteral("notes:") + name, {}, Source::notes, QStringLiteral("Step"),
                                        QStringLiteral("Here"), QStringLiteral("There"), QStringLiteral("There")));
            steps.last().state = step;
        }
        Plan made = Plan::make(QStringLiteral("plan:") + name, QStringLiteral("Plan ") + name, Author::you, instant, steps);
        made.state = state;
        return made;
    }

    int rowOf(const QString &key) const { return list->rowModel().find(key); }
    QPoint inWindow(const QString &key) const
    {
        return list->viewport()->mapTo(page.get(), list->visualRect(list->rowModel().index(rowOf(key))).center());
    }
    void click(const QString &key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(page->windowHandle(), Qt::LeftButton, modifiers, inWindow(key));
        spin();
    }
    void key(Qt::Key pressed) { QTest::keyClick(page->windowHandle(), pressed); }
    QString current() const { return list->currentIndex().isValid() ? list->rows().at(list->currentIndex().row()).key() : QString(); }
    QString detail() const { return page->detail() ? page->detail()->planID() : QString(); }
    // What was announced since the last look, "none" for a cleared choice.
    QStringList announced()
    {
        QStringList ids;
        for (const QList<QVariant> &signal : std::as_const(*chosen))
            ids.append(signal.at(0).value<std::optional<QString>>().value_or(QStringLiteral("none")));
        chosen->clear();
        return ids;
    }
    // The pixel inside the row's lit shape, left of its texts, with the pointer away.
    QColor lit(const QString &key) const
    {
        QTest::mouseMove(page->windowHandle(), QPoint(page->width() - 10, page->height() - 10));
        QCoreApplication::processEvents();
        const QImage shot = list->viewport()->grab().toImage();
        const QRect row = list->contentRect(list->visualRect(list->rowModel().index(rowOf(key))));
        const qreal ratio = shot.devicePixelRatio();
        return shot.pixelColor(QPoint(int((row.left() + RowMetrics::outerMargin + 4) * ratio), int(row.center().y() * ratio)));
    }

    std::unique_ptr<PlansView> page;
    PlanList *list = nullptr;
    std::unique_ptr<QSignalSpy> chosen;
};

} // namespace

TEST_F(PlanListTest, AClickOnAPlanShowsItAnnouncedOnceAndCtrlLetsGoOfIt)
{
    ASSERT_EQ(list->texts(), (QStringList{QStringLiteral("Waiting for you"), QStringLiteral("Plan draft | Draft · 2 items"),
                                          QStringLiteral("Plan run | Running · 1 of 2"), QStringLiteral("History"),
                                          QStringLiteral("Plan done | Ran just now"), QStringLiteral("Plan back | Undone · nothing kept")}));
    // Nothing chosen: the first waiting plan is shown and lit, and nothing is announced.
    EXPECT_EQ(detail(), QStringLiteral("plan:draft"));
    EXPECT_EQ(list->selected(), QStringLiteral("plan:draft"));
    const QColor plain = lit(QStringLiteral("plan:run"));
    EXPECT_NE(lit(QStringLiteral("plan:draft")), plain);

    click(QStringLiteral("plan:done"));
    EXPECT_EQ(announced(), QStringList{QStringLiteral("plan:done")});
    EXPECT_EQ(model->planRunner().openPlan(), QStringLiteral("plan:done"));
    EXPECT_EQ(detail(), QStringLiteral("plan:done"));
    EXPECT_EQ(list->selected(), QStringLiteral("plan:done"));
    EXPECT_NE(lit(QStringLiteral("plan:done")), plain);
    EXPECT_EQ(lit(QStringLiteral("plan:draft")), plain);

    // The picked row again, and a heading, choose nothing.
    click(QStringLiteral("plan:done"));
    click(QStringLiteral("heading:History"));
    EXPECT_TRUE(announced().isEmpty());
    EXPECT_EQ(detail(), QStringLiteral("plan:done"));

    // Ctrl on the picked row lets go of it: the first waiting plan is shown again, picked by the
    // page, which announces nothing.
    click(QStringLiteral("plan:done"), Qt::ControlModifier);
    EXPECT_EQ(announced(), QStringList{QStringLiteral("none")});
    EXPECT_EQ(model->planRunner().openPlan(), std::nullopt);
    EXPECT_EQ(detail(), QStringLiteral("plan:draft"));
    EXPECT_EQ(list->selected(), QStringLiteral("plan:draft"));

    // The model's choice picks the row without an announcement.
    model->planRunner().setOpenPlan(QStringLiteral("plan:back"));
    spin();
    EXPECT_EQ(list->selected(), QStringLiteral("plan:back"));
    EXPECT_TRUE(announced().isEmpty());
}


TEST_F(PlanListTest, TheDraftsDotStandsOutOnItsPickedRowInLightAndDark)
{
    ASSERT_EQ(list->selected(), QStringLiteral("plan:draft"));
    const QString style = QApplication::style()->name();
    const QPalette palette = QApplication::palette();
    for (const QString &appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        SCOPED_TRACE(appearance.toStdString());
        Appearance::apply(appearance);
        spin();
        QTest::mouseMove(page->windowHandle(), QPoint(page->width() - 10, page->height() - 10));
        spin();
        const QImage shot = list->viewport()->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const QRect row = list->visualRect(list->rowModel().index(rowOf(QStringLiteral("plan:draft"))));
        const QColor dot = StateDot::color(PlanState::draft, list->palette());
        // The dot's own pixels, and only they, are of its colour: the lit row around it is not.
        int like = 0;
        for (int y = int(row.top() * ratio); y < int((row.bottom() + 1) * ratio); ++y) {
            for (int x = int(row.left() * ratio); x < int((row.right() + 1) * ratio); ++x) {
                const QColor seen = shot.pixelColor(x, y);
                if (std::abs(seen.red() - dot.red()) + std::abs(seen.green() - dot.green()) + std::abs(seen.blue() - dot.blue()) < 40)
                    ++like;
            }
        }
        const int area = int(StateDot::size * StateDot::size * ratio * ratio);
        EXPECT_GE(like, area / 3) << "the dot is lost";
        EXPECT_LE(like, area * 2) << "the row is drawn in the dot's colour";
    }
    QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setPalette(palette);
    spin();
}

TEST_F(PlanListTest, TheKeyboardStepsOverTheHeadingsAndReturnOrSpacePicks)
{
    // Tab puts the keyboard on the first plan, past the heading above it.
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(current(), QStringLiteral("plan:draft"));
    const struct {
        Qt::Key pressed;
        QString row;
    } steps[] = {
        {Qt::Key_Down, QStringLiteral("plan:run")},   {Qt::Key_Down, QStringLiteral("plan:done")},
        {Qt::Key_Up, QStringLiteral("plan:run")},
        {Qt::Key_End, QStringLiteral("plan:back")},   {Qt::Key_Down, QStringLiteral("plan:back")},
        {Qt::Key_Home, QStringLiteral("plan:draft")}, {Qt::Key_Up, QStringLiteral("plan:draft")},
        {Qt::Key_Down, QStringLiteral("plan:run")},   {Qt::Key_Down, QStringLiteral("plan:done")},
    };
    for (const auto &[pressed, row] : steps) {
        key(pressed);
        EXPECT_EQ(current(), row) << "after key " << int(pressed);
    }
    EXPECT_TRUE(announced().isEmpty()) << "moving the keyboard's row chooses nothing";

    key(Qt::Key_Return);
    spin();
    EXPECT_EQ(announced(), QStringList{QStringLiteral("plan:done")});
    EXPECT_EQ(detail(), QStringLiteral("plan:done"));
    EXPECT_TRUE(list->hasFocus()) << "picking keeps the keyboard in the list";

    key(Qt::Key_Down);
    key(Qt::Key_Space);
    spin();
    EXPECT_EQ(announced(), QStringList{QStringLiteral("plan:back")});
    EXPECT_EQ(detail(), QStringLiteral("plan:back"));
}

TEST_F(PlanListTest, ThePickAndTheKeyboardsRowOutliveARefresh)
{
    click(QStringLiteral("plan:done"));
    list->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Up);
    ASSERT_EQ(current(), QStringLiteral("plan:run"));
    QSignalSpy resets(&list->rowModel(), &QAbstractItemModel::modelReset);

    // The running plan takes its second step and the clock moves on: the rows are reworded in
    // place, the same rows.
    QList<Plan> plans = model->planRunner().plans();
    plans[1].steps[1].state = StepState::done;
    ModelSeam::setPlans(model->planRunner(), plans);
    pass(90);
    spin();
    EXPECT_EQ(list->texts().at(2), QStringLiteral("Plan run | Running · 2 of 2"));
    EXPECT_EQ(list->texts().at(4), QStringLiteral("Plan done | Ran 1 min ago"));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(list->selected(), QStringLiteral("plan:done"));
    EXPECT_EQ(current(), QStringLiteral("plan:run"));

    // A new draft changes the sections; the pick and the keyboard's row stay with their plans.
    plans.prepend(plan(QStringLiteral("new"), PlanState::draft));
    ModelSeam::setPlans(model->planRunner(), plans);
    spin();
    EXPECT_EQ(list->texts().at(1), QStringLiteral("Plan new | Draft · 2 items"));
    EXPECT_EQ(list->selected(), QStringLiteral("plan:done"));
    EXPECT_EQ(current(), QStringLiteral("plan:run"));
    EXPECT_NE(lit(QStringLiteral("plan:done")), lit(QStringLiteral("plan:new")));
    EXPECT_EQ(announced(), QStringList{QStringLiteral("plan:done")});
}

TEST_F(PlanListTest, APlanRowReadsAsItsTitleStateAndLine)
{
    QStringList plans;
    QStringList headings;
    for (const AccessibleTree::Row &row : AccessibleTree::walk(*page)) {
        if (row.widget != QStringLiteral("PlanList"))
            continue;
        if (row.role == QStringLiteral("Heading")) {
            EXPECT_FALSE(row.interactive) << row.name.toStdString();
            headings.append(row.name);
        } else if (row.role == QStringLiteral("ListItem")) {
            EXPECT_TRUE(row.interactive) << row.name.toStdString();
            EXPECT_TRUE(row.reachable) << row.name.toStdString();
            plans.append(row.name);
        }
    }
    EXPECT_EQ(plans, (QStringList{QStringLiteral("Plan draft, draft, Draft · 2 items"), QStringLiteral("Plan run, running, Running · 1 of 2"),
                                  QStringLiteral("Plan done, done, Ran just now"), QStringLiteral("Plan back, undone, Undone · nothing kept")}));
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Waiting for you"), QStringLiteral("History")}));
}

} // namespace QUILLORY_UNITY_ID
