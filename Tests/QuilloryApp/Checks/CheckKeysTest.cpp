// Keys a check types: what an application event filter and the focused field receive.
#include "Checks/CheckKeys.h"
#include "Fixtures/QtPrinters.h"
#include "Model/KeyInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Every key event that reaches one widget, in order; what it leaves goes on to its parents.
class KeyLog : public QObject {
public:
    explicit KeyLog(QObject *watched) : watched(watched) {}

    // Copies of the event's values, because the event itself does not outlast its delivery.
    struct Seen {
        QEvent::Type type;
        std::optional<KeyCombo> combo;
        quint32 scanCode;
        QString text;
    };
    QObject *watched;
    QList<Seen> seen;

    bool eventFilter(QObject *target, QEvent *event) override
    {
        // An application filter sees the events of every object. Comparing the target keeps a key
        // from being logged again when it is passed on to the parent, and the type check makes the
        // cast below valid.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && target == watched) {
            const auto *key = static_cast<QKeyEvent *>(event);
            seen.append({event->type(), KeyInput::combo(*key), key->nativeScanCode(), key->text()});
        }
        // False lets the event go on to the field as if nobody were listening.
        return false;
    }
};

TEST(CheckKeysTest, AppFiltersSeeAPressThenAReleaseOfThePositionWithItsModifiers)
{
    struct Case {
        quint16 code;
        const char *characters;
        KeyMods mods;
        const char *key;
    };
    // Each row gives the key position, the characters typed, the modifiers and the key name
    // expected in the combo. The name can differ from the characters: position 36 types "\r" and
    // is called "return", and 123 types nothing and is called "left".
    const Case cases[] = {
        {40, "k", KeyMods::command, "k"},
        {36, "\r", {}, "return"},
        {123, "", KeyMods::shift | KeyMods::control, "left"},
        {18, "1", KeyMods::option, "1"},
        {48, "\t", KeyMods::control, "tab"},
    };
    QWidget window;
    auto *field = new QLineEdit(&window);
    window.show();
    field->setFocus();
    KeyLog log(field);
    qApp->installEventFilter(&log);
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.key);
        // One log serves all the rows, so it must be empty for the count of two to hold.
        log.seen.clear();
        ASSERT_TRUE(CheckKeys::type(&window, entry.code, QString::fromLatin1(entry.characters), entry.mods));
        // Posted, not sent: nothing arrives before the event loop runs.
        EXPECT_TRUE(log.seen.isEmpty());
        QCoreApplication::processEvents();
        ASSERT_EQ(log.seen.size(), 2);
        EXPECT_EQ(log.seen[0].type, QEvent::KeyPress);
        EXPECT_EQ(log.seen[1].type, QEvent::KeyRelease);
        for (const KeyLog::Seen &seen : log.seen) {
            EXPECT_EQ(seen.combo, (KeyCombo{entry.code, QString::fromLatin1(entry.key), entry.mods}));
            EXPECT_EQ(KeyInput::codeOfScanCode(seen.scanCode), entry.code);
            EXPECT_EQ(seen.text, QString::fromLatin1(entry.characters));
        }
    }
    // The application outlives this test, so the filter is taken off before the log goes out of
    // scope.
    qApp->removeEventFilter(&log);
}

TEST(CheckKeysTest, TypedCharactersLandInTheFocusedField)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    // The second field has the focus, so text landing there shows that keys follow the focus and
    // not the order of the fields.
    second->setFocus();
    ASSERT_TRUE(CheckKeys::type(&window, 0, QStringLiteral("a")));
    ASSERT_TRUE(CheckKeys::type(&window, 11, QStringLiteral("B"), KeyMods::shift));
    QCoreApplication::processEvents();
    EXPECT_EQ(second->text(), QStringLiteral("aB"));
    EXPECT_EQ(first->text(), QString());
}

TEST(CheckKeysTest, AWidgetWithoutAWindowGetsNothing)
{
    // Never shown, so there is no window to post to. The call reports this with false, and does
    // the same for a null widget.
    QWidget unshown;
    EXPECT_FALSE(CheckKeys::type(&unshown, 40, QStringLiteral("k")));
    EXPECT_FALSE(CheckKeys::type(nullptr, 40, QStringLiteral("k")));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
