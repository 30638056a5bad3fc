/*
 * Drives the reply line of the main window with typed text and key events, then checks what the
 * demo state and the index hold afterwards. The script in go() opens a chat through the demo
 * state, waits, finds the line by walking the window's widgets, types and presses Return, waits
 * again and reads back the sent list and the chat bodies. The steps build on one another: the
 * blank line is judged by the one reply sent before it, and the text left half typed in the group
 * is what the next chat must not show.
 */
#include "Checks/SendCheck.h"

#include "Checks/CheckRun.h"
#include "Checks/SendingTools.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "Model/ItemQueries.h"
#include "Model/Navigation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

const QString danaID = QStringLiteral("messages:demo-dana");
const QString crewID = QStringLiteral("messages:demo-crew");
const QString momID = QStringLiteral("messages:demo-mom");
const QString callID = QStringLiteral("calls:demo-1");
const QString danaReply = QStringLiteral("On my way, 5 min");
const QString crewReply = QStringLiteral("Booked for 7");

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The last line of a chat's body; empty for no chat or an empty body.
QString lastLine(const std::optional<Item> &chat)
{
    if (!chat)
        return QString();
    // Skipping empty parts lets a body that ends in a newline still give its last written line:
    // "a\nb\n" gives "b".
    const QStringList lines = chat->body.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

// Select all, then delete backward.
void erase(QPlainTextEdit *field)
{
    field->selectAll();
    // textCursor() hands out a copy. Deleting through it changes the document, but the field's own
    // cursor follows only once the copy is set back.
    QTextCursor cursor = field->textCursor();
    cursor.deletePreviousChar();
    field->setTextCursor(cursor);
}

// The first reply line under the widget, depth first in child order: a field the user can type
// into whose placeholder names whom it writes to. Qt hides a page, not the fields on it, so
// only fields the window shows count. The line is a text box that grows with what is typed.
QPlainTextEdit *walk(QWidget *widget, QWidget *root)
{
    if (auto *field = qobject_cast<QPlainTextEdit *>(widget)) {
        // Visibility is asked relative to root, so the answer doesn't depend on the window itself
        // being shown. The prefix ends in a blank: "Message Mom" matches, "Messages" doesn't.
        if (field->isEnabled() && !field->isReadOnly() && field->isVisibleTo(root) &&
            field->placeholderText().startsWith(QLatin1String("Message ")))
            return field;
    }
    for (QObject *child : widget->children()) {
        // Child windows such as dialogs are Qt children too, and a field in one of them must not
        // pass for the chat's reply line.
        if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow()) {
            if (QPlainTextEdit *found = walk(childWidget, root))
                return found;
        }
    }
    return nullptr;
}

// sendEvent delivers at once and doesn't take ownership, so both events can live on the stack and
// the editor has handled them when this returns.
void press(QWidget *editor, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &up);
}

class SendRun {
public:
    explicit SendRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("sendCheck"))) {}

    QCoro::Task<> go();

private:
    // Walks the widgets afresh on each call, so no caller relies on a field found before another
    // chat was opened.
    QPlainTextEdit *replyField() const { return root ? walk(root, root) : nullptr; }
    // Returns a copy of the item as the index holds it now; a later change needs another call.
    std::optional<Item> chat(const QString &id) const
    {
        for (const Item &item : model.index().all(Source::messages)) {
            if (item.id == id)
                return item;
        }
        return std::nullopt;
    }
    // Focuses the line and types the text at the end of it through the focused field; the
    // field, or none when focus did not reach a line editor.
    QCoro::Task<QPlainTextEdit *> type(QPlainTextEdit *field, QString typed);
    // Types the text into the reply line and, when the typing reached it, presses Return.
    QCoro::Task<> send(QPlainTextEdit *field, QString typed);

    AppModel &model;
    // Initialised from the member above it, so model has to stay declared first.
    DemoState &demo = model.demoState();
    CheckRun run;
    // Turns null if the window is destroyed, and replyField() then finds nothing.
    QPointer<QWidget> root;
};

// The text is taken by value because the task can outlive the statement that makes it: go() passes
// a temporary and awaits the task one statement later.
QCoro::Task<QPlainTextEdit *> SendRun::type(QPlainTextEdit *field, QString typed)
{
    root->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    co_await CheckRun::settle(300);
    // Typing goes to whatever holds the focus, not to the field passed in, so the text arrives
    // only if focus really reached a text editor.
    auto *editor = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
    if (!editor) {
        run.info(QStringLiteral("    no field editor"));
        co_return nullptr;
    }
    // Text already in the line stays, and the new text follows it.
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(typed);
    co_await CheckRun::settle(300);
    co_return editor;
}

QCoro::Task<> SendRun::send(QPlainTextEdit *field, QString typed)
{
    QCoro::Task<QPlainTextEdit *> typing = type(field, std::move(typed));
    if (QPlainTextEdit *editor = co_await std::move(typing))
        press(editor, Qt::Key_Return);
}

QCoro::Task<> SendRun::go()
{
    co_await run.begin();
    auto *window = qobject_cast<QMainWindow *>(run.window());
    // What follows uses window without another test, so it counts on stop() not coming back.
    if (!window || !window->centralWidget())
        co_await run.stop(run.style.windowStop);
    root = window->centralWidget()->window();

    model.navigation().setSearch(QString());
    model.navigation().setSelection(Pane{Pane::Kind::inbox});
    co_await CheckRun::settle(900);
    demo.setDemoOpen(danaID);
    co_await CheckRun::settle(900);

    if (QPlainTextEdit *field = replyField()) {
        run.check(QStringLiteral("Chat has a reply line"), true, quoted(field->placeholderText()));
        co_await send(field, danaReply);
        co_await CheckRun::settle(1400);
        // The whole list is compared, so a reply sent twice fails just as a missing one does.
        run.check(QStringLiteral("Return sends it"), demo.demoSent == QStringList{danaReply},
                  QStringLiteral("sent [") + (demo.demoSent.isEmpty() ? QString() : quoted(demo.demoSent.join(QStringLiteral("\", \"")))) +
                      QLatin1Char(']'));
        const QString last = lastLine(chat(danaID));
        run.check(QStringLiteral("The chat shows the reply"), last == QStringLiteral("You: ") + danaReply,
                  QStringLiteral("last line ") + quoted(last));
        // The line is looked up again after sending; if none is found, the check fails and prints
        // "?".
        const QPlainTextEdit *after = replyField();
        run.check(QStringLiteral("The line clears after sending"), after && after->toPlainText().isEmpty(),
                  QStringLiteral("now ") + quoted(after ? after->toPlainText() : QStringLiteral("?")));
        const std::optional<Item> dana = chat(danaID);
        // A chat that is gone also gives false here, which is why the check tests dana as well.
        const bool unread = dana && dana->unread;
        run.check(QStringLiteral("Unread clears"), dana && !unread, QStringLiteral("unread ") + (unread ? QStringLiteral("true") : QStringLiteral("false")));
    } else {
        run.check(QStringLiteral("Chat has a reply line"), false, QStringLiteral("none"));
    }

    if (QPlainTextEdit *field = replyField()) {
        co_await send(field, QStringLiteral("   "));
        co_await CheckRun::settle(900);
        // Still one: the reply to the first chat. A second entry would mean the blanks were sent.
        run.check(QStringLiteral("An empty line sends nothing"), demo.demoSent.size() == 1,
                  QStringLiteral("sent ") + QString::number(demo.demoSent.size()));
        if (auto *editor = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()))
            erase(editor);
    }

    demo.setDemoOpen(crewID);
    co_await CheckRun::settle(900);
    QPlainTextEdit *crewField = replyField();
    run.check(QStringLiteral("Group reply line is named for the group"),
              crewField && crewField->placeholderText() == QStringLiteral("Message Dinner crew"),
              crewField ? quoted(crewField->placeholderText()) : QStringLiteral("none"));
    if (crewField) {
        co_await send(crewField, crewReply);
        co_await CheckRun::settle(1400);
        const QString last = lastLine(chat(crewID));
        const std::optional<Item> dana = chat(danaID);
        // The first chat is read too, to catch a reply that went to the chat open before.
        run.check(QStringLiteral("Group reply lands in the group"),
                  last == QStringLiteral("You: ") + crewReply && dana && !dana->body.endsWith(crewReply),
                  QStringLiteral("last line ") + quoted(last));
    }
    // Typed without Return, so the line holds a draft when the next chat opens.
    if (QPlainTextEdit *field = replyField()) {
        QCoro::Task<QPlainTextEdit *> typing = type(field, QStringLiteral("half typed"));
        co_await std::move(typing);
    }

    demo.setDemoOpen(momID);
    co_await CheckRun::settle(900);
    const QPlainTextEdit *momField = replyField();
    run.check(QStringLiteral("A new chat starts with an empty line"),
              momField && momField->toPlainText().isEmpty() && momField->placeholderText() == QStringLiteral("Message Mom"),
              quoted(momField ? momField->toPlainText() : QStringLiteral("?")) + QStringLiteral(" in ") +
                  quoted(momField ? momField->placeholderText() : QStringLiteral("?")));

    demo.setDemoOpen(callID);
    co_await CheckRun::settle(900);
    co_await run.hold(QString());
    const QList<Item> recent = model.items().recent(SourceInfo::inbox(), std::nullopt, 300);
    const auto call = std::find_if(recent.cbegin(), recent.cend(), [](const Item &item) { return item.id == callID; });
    // The call must carry a handle; otherwise a missing reply line could simply mean there is
    // nobody to write to.
    const bool handled = call != recent.cend() && !call->handles.isEmpty();
    const bool line = replyField() != nullptr;
    run.check(QStringLiteral("A missed call opens with no reply line"), handled && !line,
              QStringLiteral("handle ") + (handled ? call->handles.first() : QStringLiteral("none")) + QStringLiteral(", reply line ") +
                  (line ? QStringLiteral("true") : QStringLiteral("false")));

    const QStringList tools = SendingTools::names();
    const bool sends = std::any_of(tools.cbegin(), tools.cend(), &SendingTools::sends);
    run.check(QStringLiteral("No agent tool sends"), !sends, tools.join(QStringLiteral(", ")));
    co_await run.end();
}

} // namespace

MainTask SendCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    SendRun sendRun(model);
    co_await sendRun.go();
}
