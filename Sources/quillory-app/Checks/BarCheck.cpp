/*
 * Steers the window through the model's navigation and add line, and checks after each step
 * whether the add field stands on the page or in the toolbar. A step sets the state, waits for the
 * window to settle, then takes a fresh list of the visible add fields by walking the widget tree.
 * The steps share one window and one model, so their order matters: typed text is cleared before
 * the other pages are visited, and the search before the return to Home.
 */
#include "Checks/BarCheck.h"

#include "Checks/CheckRun.h"
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/Navigation.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>

namespace {

const QString lineText = QStringLiteral("Call the plumber tomorrow at 3pm");
const QString searchText = QStringLiteral("kitchen");
// Wider than this is a long line.
constexpr int longWidth = 500;
// Home's line sits less than this under the toolbar.
constexpr int nearTop = 140;
constexpr double settleTime = 900;

// Goes depth first and hands inToolbar down by value, so everything below a toolbar counts as in
// it while the toolbar's siblings do not. Frames are in the window's coordinates, which lets
// fields at different depths be compared.
void walk(QWidget &widget, bool inToolbar, QWidget &window, QList<BarCheck::Field> &found)
{
    inToolbar = inToolbar || qobject_cast<QToolBar *>(&widget);
    if (auto *field = qobject_cast<QLineEdit *>(&widget); field && BarCheck::isAddField(*field, window))
        found.append({field, inToolbar, QRect(field->mapTo(&window, QPoint(0, 0)), field->size())});
    for (QObject *child : widget.children()) {
        if (child->isWidgetType())
            walk(*static_cast<QWidget *>(child), inToolbar, window, found);
    }
}

bool anyInToolbar(const QList<BarCheck::Field> &fields)
{
    return std::any_of(fields.cbegin(), fields.cend(), [](const BarCheck::Field &field) { return field.inToolbar; });
}

// The width must exceed the limit: a page field 500 wide does not count, one of 501 does.
bool anyLongOnPage(const QList<BarCheck::Field> &fields)
{
    return std::any_of(fields.cbegin(), fields.cend(), [](const BarCheck::Field &field) {
        return !field.inToolbar && field.frame.width() > longWidth;
    });
}

QString dropDown(const AddLine &line)
{
    return line.open() ? QStringLiteral("open") : QStringLiteral("closed");
}

QCoro::Task<> goThroughBar(AppModel &model)
{
    CheckRun run(*CheckStyle::named(QStringLiteral("barCheck")));
    co_await run.begin();
    const QPointer<QMainWindow> window = qobject_cast<QMainWindow *>(run.window());
    if (!window || !window->centralWidget())
        co_await run.stop(run.style.windowStop);
    // The window may go while the check waits: then nothing is found in it.
    const auto current = [&window] { return window ? BarCheck::fields(*window) : QList<BarCheck::Field>(); };
    // The line just under the toolbar.
    const int top = window->centralWidget()->geometry().top();
    Navigation &navigation = model.navigation();
    AddLine &line = model.bar();

    navigation.setSearch(QString());
    navigation.setSelection(Pane{});
    co_await CheckRun::settle(settleTime);
    const QList<BarCheck::Field> home = current();
    // The first page field in walk order, not the widest. The iterator points into home, which
    // therefore has to stay unchanged until the focus test below.
    const auto longField = std::find_if(home.cbegin(), home.cend(), [](const BarCheck::Field &field) { return !field.inToolbar; });
    const bool hasLong = longField != home.cend();
    run.check(QStringLiteral("Home has the long line"), hasLong && longField->frame.width() > longWidth, BarCheck::describe(home));
    // With the page starting at 60 and the line at 180 the distance is 120, which passes. Zero
    // also stands for no line at all, so hasLong is tested beside it.
    const int distance = hasLong ? longField->frame.top() - top : 0;
    run.check(QStringLiteral("Home's line sits at the top"), hasLong && distance < nearTop,
              hasLong ? QString::number(distance) + QStringLiteral("pt under the toolbar") : QStringLiteral("missing"));
    run.check(QStringLiteral("Home has no toolbar line"), !anyInToolbar(home), BarCheck::describe(home));

    // The add command, as the menu does it.
    line.setOpen(!model.onHome());
    // Counting up makes each request differ from the one before, even when the line is already
    // open or closed as wanted.
    line.setFocusRequest(line.focusRequest() + 1);
    co_await CheckRun::settle(settleTime);
    // For a window, focusWidget names the child that has the focus or would get it on activation,
    // so the window need not be the active one.
    auto *focused = window ? qobject_cast<QLineEdit *>(window->focusWidget()) : nullptr;
    const bool inLong = focused && hasLong && focused == longField->field;
    run.check(QStringLiteral("Command-N on Home types in the long line"), inLong && !line.open(),
              QStringLiteral("focus in ") + (focused ? QLatin1Char('"') + focused->placeholderText() + QLatin1Char('"') : QStringLiteral("nothing")) +
                  QStringLiteral(", drop-down ") + dropDown(line));

    line.setText(lineText);
    co_await CheckRun::settle(settleTime);
    const QList<BarCheck::Field> typed = current();
    // Any add field on the page will do here; its width is not asked for.
    const bool stillOnPage = std::any_of(typed.cbegin(), typed.cend(), [](const BarCheck::Field &field) { return !field.inToolbar; });
    run.check(QStringLiteral("Typing on Home stays in the long line"), !line.open() && stillOnPage,
              QStringLiteral("drop-down ") + dropDown(line));

    line.setText(QString());
    const QList<std::pair<QString, Pane>> pages{
        {QStringLiteral("Today"), Pane{Pane::Kind::today}},
        {QStringLiteral("Coming up"), Pane{Pane::Kind::comingUp}},
        {QStringLiteral("Notes"), Pane::app(Source::notes)},
        {QStringLiteral("Settings"), Pane{Pane::Kind::settings}},
    };
    for (const auto &[label, pane] : pages) {
        navigation.setSelection(pane);
        co_await CheckRun::settle(settleTime);
        const QList<BarCheck::Field> found = current();
        // A short add field on the page is allowed beside the toolbar's; only a long one fails the
        // page.
        run.check(label + QStringLiteral(" has the toolbar line"), anyInToolbar(found) && !anyLongOnPage(found), BarCheck::describe(found));
    }

    navigation.setSelection(Pane{});
    navigation.setSearch(searchText);
    co_await CheckRun::settle(settleTime);
    const QList<BarCheck::Field> searching = current();
    run.check(QStringLiteral("Search on Home shows the toolbar line"), anyInToolbar(searching), BarCheck::describe(searching));

    navigation.setSearch(QString());
    co_await CheckRun::settle(settleTime);
    const QList<BarCheck::Field> back = current();
    run.check(QStringLiteral("Back on Home: long line again"), anyLongOnPage(back) && !anyInToolbar(back), BarCheck::describe(back));
    co_await run.end();
}

} // namespace

// The placeholder is the only mark of an add field, so rewording it can hide the field from this
// check. "A " needs its space, which keeps out "Ask". Visibility is judged relative to the window,
// so a field on a hidden page is left out.
bool BarCheck::isAddField(const QLineEdit &field, const QWidget &window)
{
    const QString placeholder = field.placeholderText();
    return field.isVisibleTo(&window) && field.isEnabled() && !field.isReadOnly() &&
        (placeholder.startsWith(QLatin1String("Add")) || placeholder.startsWith(QLatin1String("A ")));
}

QList<BarCheck::Field> BarCheck::fields(QWidget &window)
{
    QList<Field> found;
    walk(window, false, window, found);
    return found;
}

// Gives, for example, toolbar 240w "Add"; a field that has gone since the list was taken shows an
// empty placeholder.
QString BarCheck::describe(const QList<Field> &fields)
{
    if (fields.isEmpty())
        return QStringLiteral("none");
    QStringList entries;
    for (const Field &field : fields) {
        entries << (field.inToolbar ? QStringLiteral("toolbar ") : QStringLiteral("page ")) + QString::number(field.frame.width()) +
                QStringLiteral("w \"") + (field.field ? field.field->placeholderText() : QString()) + QLatin1Char('"');
    }
    return entries.join(QStringLiteral("; "));
}

MainTask BarCheck::run(AppModel &model)
{
    co_await goThroughBar(model);
}
