// Which fields the add bar check counts as add fields, where it finds them and how it says so.
#include "Checks/BarCheck.h"
#include "Fixtures/QtPrinters.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

QLineEdit *field(QWidget *parent, const QString &placeholder, int width)
{
    auto *made = new QLineEdit(parent);
    made->setPlaceholderText(placeholder);
    made->setFixedWidth(width);
    if (parent->layout())
        parent->layout()->addWidget(made);
    return made;
}

TEST(BarCheckTest, OnlyShownEnabledEditableFieldsWhosePlaceholderBeginsAddOrAAreAddFields)
{
    QWidget window;
    new QVBoxLayout(&window);
    struct Case {
        const char *placeholder;
        bool counts;
        std::function<void(QLineEdit &)> change;
    };
    const Case cases[] = {
        {"Add to Notes", true, {}},
        {"Add", true, {}},
        {"A reminder, event or note", true, {}},
        {"An event", false, {}},
        {"add to Notes", false, {}},
        {"Search everything", false, {}},
        {"", false, {}},
        {"Add to Notes", false, [](QLineEdit &line) { line.setReadOnly(true); }},
        {"Add to Notes", false, [](QLineEdit &line) { line.setEnabled(false); }},
        {"Add to Notes", false, [](QLineEdit &line) { line.hide(); }},
    };
    QList<QLineEdit *> made;
    for (const Case &entry : cases) {
        QLineEdit *line = field(&window, QString::fromUtf8(entry.placeholder), 100);
        if (entry.change)
            entry.change(*line);
        made << line;
    }
    // The window itself has not been shown: what counts is what showing it would show.
    for (qsizetype i = 0; i < made.size(); ++i)
        EXPECT_EQ(BarCheck::isAddField(*made[i], window), cases[i].counts) << i << ' ' << cases[i].placeholder;
}

TEST(BarCheckTest, FieldsComeDepthFirstWithTheirPlaceInTheToolbarAndFrameInTheWindow)
{
    QMainWindow window;
    auto *bar = new QToolBar(&window);
    auto *holder = new QWidget(bar);
    new QVBoxLayout(holder);
    field(holder, QStringLiteral("Add to Reminders"), 220);
    bar->addWidget(holder);
    window.addToolBar(Qt::TopToolBarArea, bar);
    auto *central = new QWidget(&window);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 30, 0, 0);
    QLineEdit *wide = field(central, QStringLiteral("Add anything, or ask"), 640);
    // The page not shown keeps its own fields visible; the stack hides the page.
    auto *pages = new QStackedWidget(central);
    column->addWidget(pages);
    auto *shown = new QWidget(pages);
    new QVBoxLayout(shown);
    field(shown, QStringLiteral("A note"), 300);
    auto *other = new QWidget(pages);
    new QVBoxLayout(other);
    field(other, QStringLiteral("Add to Calendar"), 500);
    pages->addWidget(shown);
    pages->addWidget(other);
    window.setCentralWidget(central);
    window.resize(1000, 600);
    window.show();

    const QList<BarCheck::Field> found = BarCheck::fields(window);
    // The toolbar was made first, so it comes first.
    EXPECT_EQ(BarCheck::describe(found), QStringLiteral("toolbar 220w \"Add to Reminders\"; page 640w \"Add anything, or ask\"; page 300w \"A note\""));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[1].field, wide);
    // Coordinates run downwards from the window's top: the field is 30 under the central widget.
    EXPECT_EQ(found[1].frame.top() - central->geometry().top(), 30);
    EXPECT_EQ(found[1].frame.size(), QSize(640, wide->height()));

    EXPECT_EQ(BarCheck::describe({}), QStringLiteral("none"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
