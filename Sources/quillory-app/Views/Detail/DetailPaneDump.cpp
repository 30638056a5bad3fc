/*
 * Writes a detail pane out as one JSON object. It asks the same DetailPane methods as the widgets
 * do, so the output follows the pane's own wording. The helper shapes the part that depends on the
 * content form, and dump() sets it among the header texts and the linked rows. Yes-or-no facts
 * such as a missed call are keys that are present only when they hold.
 */
#include "Views/Detail/DetailPaneDump.h"

#include "Views/Detail/DetailPane.h"

#include <QJsonArray>

namespace {

QJsonObject content(const DetailPane &pane)
{
    const Item &item = pane.item();
    switch (pane.content()) {
    case DetailPane::Content::calendar: {
        QJsonObject object{{QStringLiteral("kind"), QStringLiteral("calendar")}, {QStringLiteral("place"), pane.place()}};
        if (pane.mapsShown())
            object.insert(QStringLiteral("maps"), DetailPane::mapsTitle());
        return object;
    }
    case DetailPane::Content::messages: {
        QJsonArray bubbles;
        // The prefix stands for the side the bubble is drawn on: a body line "You: hi" is written
        // as "me: hi".
        for (const DetailPane::Bubble &bubble : pane.bubbles())
            bubbles.append((bubble.own ? QStringLiteral("me: ") : QStringLiteral("them: ")) + bubble.text);
        // Files are given as a number, not by name. The reply entry is constant because the view
        // puts a reply box under every chat.
        return QJsonObject{{QStringLiteral("kind"), QStringLiteral("messages")},
                           {QStringLiteral("bubbles"), bubbles},
                           {QStringLiteral("files"), item.files.size()},
                           {QStringLiteral("reply"), true}};
    }
    case DetailPane::Content::mail:
        return QJsonObject{{QStringLiteral("kind"), QStringLiteral("mail")},
                           {QStringLiteral("text"), pane.text()},
                           {QStringLiteral("files"), item.files.size()}};
    case DetailPane::Content::calls: {
        QJsonObject object{{QStringLiteral("kind"), QStringLiteral("calls")}, {QStringLiteral("line"), pane.callLine()}};
        if (pane.missed())
            object.insert(QStringLiteral("missed"), true);
        // Holds the help text, not the button's title, since the help differs between a FaceTime
        // and a phone handle.
        if (!pane.handle().isEmpty())
            object.insert(QStringLiteral("callBack"), pane.callHelp());
        return object;
    }
    case DetailPane::Content::text:
        // Asked before the text, so a locked note's words do not get into the output.
        if (pane.locked())
            return QJsonObject{{QStringLiteral("kind"), QStringLiteral("locked")}, {QStringLiteral("notice"), DetailPane::lockedNotice()}};
        return QJsonObject{{QStringLiteral("kind"), QStringLiteral("text")}, {QStringLiteral("text"), pane.text()}};
    }
    // The switch names every form and has no default, which lets a compiler warn when a new form
    // is added; this return covers the path after it.
    return {};
}

} // namespace

QJsonObject dump(const DetailPane &pane)
{
    QJsonArray linked;
    // Rows keep the order in which the pane lists them.
    for (const DetailPane::Linked &row : pane.linked())
        linked.append(QJsonObject{{QStringLiteral("id"), row.item.id}, {QStringLiteral("line"), row.line}});
    QJsonObject object{{QStringLiteral("id"), pane.item().id},
                       {QStringLiteral("open"), pane.openTitle()},
                       {QStringLiteral("title"), pane.title()},
                       {QStringLiteral("stamp"), pane.stamp()},
                       {QStringLiteral("content"), content(pane)},
                       {QStringLiteral("linked"), linked}};
    if (pane.localFile())
        object.insert(QStringLiteral("tags"), true);
    return object;
}
