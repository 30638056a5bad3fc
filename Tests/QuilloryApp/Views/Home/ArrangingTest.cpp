// Arranging Home through the cells' own widgets: drops sent as drag events, the card menu, the
// remove button and the customize bar; and the springs the page draws the changes with.
#include "Model/HomeLayout.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/CardMimeData.h"
#include "Model/Navigation.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Home/CardMenu.h"
#include "Views/Home/CustomizeBar.h"
#include "Views/Home/HomePage.h"
#include "Views/Home/HomeSlot.h"
#include "Views/Home/HomeView.h"
#include "Views/Parts/Motion.h"
#include "Views/Main/ModelParts.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsEffect>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using Cards = QList<HomeCardID>;
// Short names that let the tables below read as orders of cards.
constexpr HomeCardID A = HomeCardID::today, B = HomeCardID::due, C = HomeCardID::alerts, D = HomeCardID::messages;

class Arranging : public ModelFixture::Test {
protected:
    // The cells of the model's cards, on one grid.
    void lay(AppModel &model)
    {
        // The old cells must go first, or cell() could find one of them by its name. Pointers to
        // cells or their buttons from before this call are dead afterwards.
        qDeleteAll(grid.findChildren<HomeSlot *>(Qt::FindDirectChildrenOnly));
        const HomeView::Parts parts = ModelParts::home(model);
        for (HomeCardID card : model.home().homeCards())
            new HomeSlot(parts.cards, HomeView::menuParts(parts), card, 300, &grid);
    }

    // Finds the cell by its object name, and gives null if no cell was laid for the card.
    HomeSlot *cell(HomeCardID card) const { return grid.findChild<HomeSlot *>(QStringLiteral("slot-") + HomeCards::rawValue(card)); }

    // A drag that enters the cell and is dropped there; whether the drop was taken.
    static bool drop(HomeSlot *on, const QMimeData &data)
    {
        // The enter event comes first, as in a real drag, so the cell has been lit by the time the
        // drop arrives.
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(on, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(on, &dropped);
        // Qt creates a drop event as ignored, so this is true only if the cell accepted it.
        return dropped.isAccepted();
    }

    // Compares the stored file itself and not the values read from it, so a changed key that no
    // test asks for is noticed too. A missing file reads as empty.
    QByteArray defaultsBytes() const
    {
        QFile file(folder + QStringLiteral("/defaults.plist"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Puts order, separators and the enabled state into one list, so a single comparison covers
    // all three.
    static QStringList titles(const QList<MenuEntry> &entries)
    {
        QStringList list;
        for (const MenuEntry &entry : entries) {
            if (entry.kind == MenuEntry::Kind::separator)
                list.append(QStringLiteral("—"));
            else
                list.append(entry.title + (entry.enabled ? QString() : QStringLiteral(" (off)")));
        }
        return list;
    }

    // Parent and owner of the cells. It is never shown, so tests on it ask isHidden() and not
    // isVisible().
    QWidget grid;
};

} // namespace

TEST_F(Arranging, ADroppedCardTakesThePlaceOfTheCardItIsDroppedOn)
{
    seed({}, {Source::calendar});
    auto model = make();
    // The dragged card ends at the index its target had. A dropped on C goes from index 0 to 2 and
    // gives B, C, A, D; D dropped on B goes from 3 to 1 and gives A, D, B, C.
    const struct {
        HomeCardID dragged, onto;
        Cards after;
    } table[] = {{A, C, {B, C, A, D}}, {D, B, {A, D, B, C}}, {B, A, {B, A, C, D}}};
    for (const auto &row : table) {
        // Each row starts again from the same order, and the cells are laid anew to match it.
        ModelSeam::setHomeCards(*model, {A, B, C, D});
        lay(*model);
        EXPECT_TRUE(drop(cell(row.onto), CardMimeData(row.dragged)));
        EXPECT_EQ(model->home().homeCards(), row.after);
        EXPECT_FALSE(cell(row.onto)->targeted()) << "the highlight ends with the drop";
    }
    // The last row of the table left B, A, C, D, which is stored by the cards' raw values.
    EXPECT_EQ(defaults->textList(QStringLiteral("home.cards")), (QStringList{"due", "today", "alerts", "messages"})) << "stored at once";
}

TEST_F(Arranging, RefusedDropsWriteNothing)
{
    seed({}, {Source::calendar});
    auto model = make();
    ModelSeam::setHomeCards(*model, {A, B, C, D});
    lay(*model);
    // Read after the order is set, so that writing this order does not count as a change made by a
    // drop.
    const QByteArray before = defaultsBytes();
    QMimeData text;
    text.setText(QStringLiteral("mail"));
    EXPECT_FALSE(drop(cell(B), CardMimeData(B))) << "a card onto itself";
    EXPECT_FALSE(drop(cell(B), text)) << "a text naming a card";
    QMimeData forged;
    // The format is the right one here, so the cell has to look at the bytes. A JSON string would
    // have quotes around mail.
    forged.setData(CardMimeData::format, QByteArray("mail"));
    EXPECT_FALSE(drop(cell(B), forged)) << "not a JSON string";
    EXPECT_EQ(model->home().homeCards(), (Cards{A, B, C, D}));
    EXPECT_EQ(defaultsBytes(), before);

    // A card dragged over a cell lights it until the drag leaves.
    const CardMimeData dragged(A);
    // Only the enter is sent, with no drop after it. The event holds just a pointer to the data,
    // so dragged must outlive it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cell(B), &enter);
    EXPECT_TRUE(cell(B)->targeted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(cell(B), &leave);
    EXPECT_FALSE(cell(B)->targeted());
    // Over its own place it lights nothing.
    const CardMimeData own(B);
    QDragEnterEvent home(QPoint(5, 5), Qt::MoveAction, &own, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cell(B), &home);
    EXPECT_FALSE(cell(B)->targeted());
}

TEST_F(Arranging, ADemoRunArrangesWithoutWritingTheDefaults)
{
    seed({});
    defaults->set(QStringLiteral("home.cards"), QStringList{"mail"});
    // Read before make(), so a write during the start of the demo run would show as well.
    const QByteArray before = defaultsBytes();
    auto model = make({QStringLiteral("--demo")});
    // The demo run does not take its cards from the stored list: that names only mail, yet there
    // are cells for today and phone.
    lay(*model);
    EXPECT_TRUE(drop(cell(HomeCardID::today), CardMimeData(HomeCardID::mail)));
    EXPECT_EQ(model->home().homeCards().first(), HomeCardID::mail);
    model->home().setCustomizingHome(true);
    // The cells are made again because these learn at construction that Home is being customized.
    lay(*model);
    cell(HomeCardID::phone)->removeButton()->click();
    EXPECT_FALSE(model->home().homeCards().contains(HomeCardID::phone));
    EXPECT_EQ(defaultsBytes(), before);
}

TEST_F(Arranging, TheCardMenuOffersWhatTheCardHas)
{
    seed({}, {Source::calendar, Source::mail});
    auto model = make();
    // What the menus end with for a card that is neither first nor last. A card without entries of
    // its own, such as alerts, shows just this, separator included.
    const QStringList arranging{QStringLiteral("—"), QStringLiteral("Move to top"), QStringLiteral("Move to end"), QStringLiteral("Remove from Home"),
                                QStringLiteral("—"), QStringLiteral("Customize Home")};
    // Builds the menu afresh on each call, so it shows the model as it is at that moment.
    const auto menu = [&model](HomeCardID card) { return titles(CardMenu(HomeView::menuParts(ModelParts::home(*model)), card).entries()); };
    // Today is the first card, so it cannot move further up. Photos, checked below, is the last
    // and cannot move further down.
    EXPECT_EQ(menu(HomeCardID::today), (QStringList{"Open Calendar", "Show all", "Read Calendar again", "—", "Move to top (off)", "Move to end",
                                                    "Remove from Home", "—", "Customize Home"}));
    EXPECT_EQ(menu(HomeCardID::alerts), arranging);
    EXPECT_EQ(menu(HomeCardID::clocks).first(), QStringLiteral("Open Clock"));
    EXPECT_EQ(menu(HomeCardID::calculator).first(), QStringLiteral("Open Calculator"));
    EXPECT_EQ(menu(HomeCardID::recent), QStringList{QStringLiteral("Show all")} + arranging);
    EXPECT_TRUE(menu(HomeCardID::mail).contains(QStringLiteral("Read Mail again")));
    EXPECT_FALSE(menu(HomeCardID::messages).contains(QStringLiteral("Read Messages again"))) << "Messages is not connected";
    EXPECT_TRUE(menu(HomeCardID::photos).contains(QStringLiteral("Move to end (off)")));

    // A lone card is both first and last, so both moves are off.
    ModelSeam::setHomeCards(*model, {HomeCardID::mail});
    model->home().setCustomizingHome(true);
    const QStringList alone = menu(HomeCardID::mail);
    EXPECT_TRUE(alone.contains(QStringLiteral("Move to top (off)")) && alone.contains(QStringLiteral("Move to end (off)")));
    EXPECT_EQ(alone.last(), QStringLiteral("Done customizing"));

    ModelSeam::setHomeCards(*model, {A, B, C, D});
    const QList<MenuEntry> entries = CardMenu(HomeView::menuParts(ModelParts::home(*model)), C).entries();
    // Entry 0 is the separator, so entry 1 is "Move to top". It takes C from third place to first:
    // C, A, B, D.
    entries.at(1).action();
    EXPECT_EQ(model->home().homeCards(), (Cards{C, A, B, D}));
    // A search is left standing to show that "Show all" clears it as well as selecting the stream.
    model->navigation().setSearch(QStringLiteral("lunch"));
    CardMenu(HomeView::menuParts(ModelParts::home(*model)), HomeCardID::recent).entries().first().action();
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::stream});
    EXPECT_EQ(model->navigation().search(), QString());
    // Customizing is still on from above, so the last entry is the one that ends it.
    CardMenu(HomeView::menuParts(ModelParts::home(*model)), A).entries().last().action();
    EXPECT_FALSE(model->home().customizingHome());
}

TEST_F(Arranging, TheBarAddsBackAndResets)
{
    seed({}, {Source::calendar});
    auto model = make();
    CustomizeBar bar(model->home());
    // With every card on Home in the default order there is nothing to add and nothing to reset.
    EXPECT_EQ(bar.addLabel(), QStringLiteral("All cards are on Home"));
    EXPECT_FALSE(bar.addButton()->isEnabled());
    EXPECT_FALSE(bar.resetButton()->isEnabled());
    EXPECT_EQ(bar.hint(), QStringLiteral("Drag a card onto another to move it. The minus takes it off Home."));

    model->home().moveHomeCard(HomeCardID::photos, true);
    model->home().removeHomeCard(HomeCardID::clocks);
    model->home().removeHomeCard(HomeCardID::due);
    // The bar is used here without a page around it, so the test refreshes it after changing the
    // model.
    bar.refresh();
    // Clocks was removed first but is listed second, so the list does not follow the order of
    // removal.
    EXPECT_EQ(bar.removed(), (Cards{HomeCardID::due, HomeCardID::clocks}));
    EXPECT_EQ(bar.addLabel(), QStringLiteral("Add card"));
    EXPECT_TRUE(bar.resetButton()->isEnabled());
    // Emits the signal that opening the menu would emit, so the actions can be read without a
    // popup on screen.
    bar.addButton()->menu()->aboutToShow();
    ASSERT_EQ(bar.addButton()->menu()->actions().size(), 2);
    EXPECT_EQ(bar.addButton()->menu()->actions().first()->text(), QStringLiteral("Due"));
    bar.addButton()->menu()->actions().first()->trigger();
    EXPECT_EQ(model->home().homeCards().last(), HomeCardID::due) << "added at the end, not its old place";

    ModelSeam::setHomeCards(*model, {});
    bar.refresh();
    EXPECT_EQ(bar.hint(), QStringLiteral("Home has no cards. Add the ones you want."));
    // Reset brings back the full set in its default order and also empties the stored list of
    // removed cards.
    bar.resetButton()->click();
    EXPECT_EQ(model->home().homeCards(), HomeCards::allCases());
    EXPECT_EQ(defaults->textList(QStringLiteral("home.removed")), QStringList());
}

TEST_F(Arranging, TheRemoveButtonShowsOnlyWhileCustomizing)
{
    seed({}, {Source::calendar});
    auto model = make();
    lay(*model);
    QToolButton *remove = cell(HomeCardID::today)->removeButton();
    EXPECT_TRUE(remove->isHidden());
    EXPECT_EQ(remove->toolTip(), QStringLiteral("Remove Today from Home"));
    model->home().setCustomizingHome(true);
    lay(*model);
    // The earlier pointer belonged to a cell that lay() has deleted, so the button is looked up
    // again.
    remove = cell(HomeCardID::today)->removeButton();
    EXPECT_FALSE(remove->isHidden()) << "a cell made while customizing";
    remove->click();
    EXPECT_FALSE(model->home().homeCards().contains(HomeCardID::today));
    model->home().setCustomizingHome(false);
    // No HomeView watches the model here, so the cell is told directly that customizing has ended.
    cell(HomeCardID::due)->setCustomizing(false, HomePage::toggleSpring);
    EXPECT_TRUE(cell(HomeCardID::due)->removeButton()->isHidden()) << "at once, with motion off";
}

TEST_F(Arranging, EveryRemoveButtonStandsWholeOverItsCardsCornerAndTakesAClickAtItsEdge)
{
    seed({}, {Source::calendar});
    auto model = make();
    ModelSeam::setHomeCards(*model, {A, B, C, D});
    model->home().setCustomizingHome(true);
    HomeView view(ModelParts::home(*model));
    view.resize(1100, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The columns depend on the width the view has been laid out with, so the test waits for three
    // before it measures anything.
    ASSERT_TRUE(until([&] { return view.columns() == 3; }));
    for (HomeSlot *slot : view.gridSlots()) {
        SCOPED_TRACE(slot->objectName().toStdString());
        const QToolButton *remove = slot->removeButton();
        ASSERT_TRUE(remove->isVisible());
        // The button's point at (overhang, overhang) lies on the card's top left corner, so the
        // button stands out by that much to the left and above. The next check makes sure no
        // parent clips that part.
        EXPECT_EQ(remove->mapTo(&view, QPoint(HomeSlot::overhang, HomeSlot::overhang)), slot->mapTo(&view, QPoint(0, 0)));
        EXPECT_EQ(remove->visibleRegion().boundingRect(), remove->rect()) << "nothing of it cut off";
    }
    // The left column's card, clicked at the button's outer edge.
    const QToolButton *remove = view.slot(A)->removeButton();
    // The click goes to the window and not to the button, so Qt has to find the widget under the
    // point itself. At 2 pixels from the button's left edge, this tests the part most easily lost.
    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, remove->mapTo(&view, QPoint(2, remove->height() / 2)));
    EXPECT_EQ(model->home().homeCards(), (Cards{B, C, D}));
}

// The spring is chosen from the two lists alone. No change gives 0. Taking cards out or adding one
// at the end gives addSpring, as from A, B to A, B, C. A new order gives moveSpring, and so do
// cards that come back between others, as from A, D to A, B, C, D.
TEST(HomeSprings, FollowWhatChangedInTheCards)
{
    const struct {
        Cards before, after;
        double spring;
    } table[] = {
        {{A, B, C}, {A, B, C}, 0},
        {{A, B, C}, {A, C}, HomePage::addSpring},
        {{A, B, C, D}, {B, D}, HomePage::addSpring},
        {{A, B}, {A, B, C}, HomePage::addSpring},
        {{}, {A}, HomePage::addSpring},
        {{A, B, C, D}, {B, C, A, D}, HomePage::moveSpring},
        {{A, B, C}, {C, A, B}, HomePage::moveSpring},
        // Reset: the missing cards come back between the others.
        {{A, D}, {A, B, C, D}, HomePage::moveSpring},
    };
    for (const auto &row : table)
        EXPECT_EQ(HomePage::spring(row.before, row.after), row.spring) << row.before.size() << " to " << row.after.size();
}

TEST_F(Arranging, HomeTakesItsSpringsWhichAreOffInTests)
{
    seed({}, {Source::calendar});
    auto model = make();
    ModelSeam::setHomeCards(*model, {A, B, C, D});
    HomeView view(ModelParts::home(*model));
    view.resize(1100, 900);
    view.show();
    spin();
    // With motion off nothing is animated, but the view still records which spring it chose, and
    // that is what the checks below read.
    EXPECT_FALSE(Motion::on());
    EXPECT_EQ(view.spring(), 0) << "the first drawing is at once";

    model->home().setCustomizingHome(true);
    spin();
    EXPECT_EQ(view.spring(), HomePage::toggleSpring);
    EXPECT_FALSE(view.customizeBar()->isHidden());
    EXPECT_FALSE(view.slot(A)->removeButton()->isHidden());
    EXPECT_GT(view.slot(A)->y(), view.customizeBar()->geometry().bottom()) << "the cards stand below the bar";

    // A QPointer turns null when its object is deleted, which is how the test sees that the cell
    // is gone.
    QPointer<HomeSlot> removed = view.slot(B);
    removed->removeButton()->click();
    spin();
    EXPECT_EQ(view.spring(), HomePage::addSpring);
    EXPECT_FALSE(removed) << "with motion off the cell goes at once";
    EXPECT_EQ(view.gridSlots().size(), 3);

    // B used to be second and comes back last, so this counts as adding at the end and not as a
    // move.
    model->home().addHomeCard(B);
    spin();
    EXPECT_EQ(view.spring(), HomePage::addSpring);
    EXPECT_EQ(view.gridSlots().last()->id(), B);
    EXPECT_FALSE(view.slot(B)->removeButton()->isHidden()) << "a card added while customizing shows its remove button";

    // The same four cards stay and only their order changes, hence the other spring.
    model->home().moveHomeCard(A, C);
    spin();
    EXPECT_EQ(view.spring(), HomePage::moveSpring);

    model->home().setCustomizingHome(false);
    spin();
    EXPECT_EQ(view.spring(), HomePage::toggleSpring);
    EXPECT_TRUE(view.customizeBar()->isHidden());
    for (HomeSlot *slot : view.gridSlots())
        EXPECT_TRUE(slot->removeButton()->isHidden()) << "no fade left running";
    // The hidden bar still has its last geometry, which marks the space the cards have moved into.
    EXPECT_LT(view.slot(C)->y(), view.customizeBar()->geometry().bottom()) << "the cards move up into the bar's place";
    // A fade that had begun would leave an animation in the view or a graphics effect on one of
    // its widgets, so neither may be found.
    EXPECT_TRUE(view.findChildren<QPropertyAnimation *>().isEmpty());
    for (QWidget *part : view.findChildren<QWidget *>())
        EXPECT_EQ(part->graphicsEffect(), nullptr) << part->objectName().toStdString();
}

} // namespace QUILLORY_UNITY_ID
