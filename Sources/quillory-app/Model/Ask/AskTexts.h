/*
 * Fixed wording for replies, status lines, tool answers and model prompts, kept as inline
 * constants so that each text has one definition however many files include it. Some are whole
 * sentences; others are fragments that begin or end with a space, comma, colon or full stop and
 * read properly only once joined to a name, date or list. The prompts and tool descriptions repeat
 * rules that the tool bodies and user-facing replies also state, such as date forms and what the
 * Add button does, so a change to one of those rules has to be carried through every text that
 * mentions it.
 */
#pragma once

#include <QString>

// Every fixed text Ask shows or gives the model, word for word, English with its Japanese form
// where it has one. The texts that are made from pieces are built where they are used.
namespace AskTexts {

// ---- The pipeline ----
inline const QString thinking = QStringLiteral("Thinking");
inline const QString makingCard = QStringLiteral("Making a card");
inline const QString stopped = QStringLiteral("Stopped.");

// The leading space and closing full stop are part of the join: the text put before it must end
// without a space or a stop of its own.
inline const QString notFoundEnd =
    QStringLiteral(" in your contacts or messages. If they aren't saved in Contacts, their chats show under their number.");
// Begins with the honorific, so the name goes directly in front with no space: 田中 gives 田中さんは….
inline const QString notFoundEndJa =
    QStringLiteral("さんは連絡先にもメッセージにも見つかりません。連絡先に保存されていない人のチャットは、電話番号で表示されます。");
// News, weather and prices are also the examples in routeGuide and findNothing; keep the three in
// step so that routing and replies agree on what counts as live.
inline const QString live = QStringLiteral("I can't check live things like news, weather or prices from here.");
inline const QString liveJa = QStringLiteral("ニュース、天気、価格などのリアルタイムの情報は、ここでは確認できません。");
// Names what does work as well as what doesn't. The three kinds that can be added are the ones
// addDescription offers the model.
inline const QString send =
    QStringLiteral("I can't send messages or email from here. I can read them, and add reminders, events and notes.");
inline const QString sendJa = QStringLiteral("ここからメッセージやメールは送れません。読むことと、リマインダー、予定、メモの追加はできます。");
inline const QString noCard = QStringLiteral("Ask couldn't make a card for that. Try asking another way.");
inline const QString noCardJa = QStringLiteral("カードを作れませんでした。言い方を変えてみてください。");
// Makes the same promise as addDescription and instructionsRules: nothing is stored before the
// tap. If cards ever save at another moment, all of them must change.
inline const QString cardReady = QStringLiteral("Here it is. Nothing is saved until you tap Add.");
// "Add" stays in Latin letters here because it names the button.
inline const QString cardReadyJa = QStringLiteral("カードを用意しました。Add をタップすると保存されます。");
inline const QString related = QStringLiteral("These look related.");
inline const QString relatedJa = QStringLiteral("関係がありそうなものです。");

// Failures of a model answer (English only).
inline const QString tooMuch = QStringLiteral("That's more than Ask can hold at once. Try a narrower question.");
// Asks for a wait of minutes, where busy asks only for a moment, so the two are not
// interchangeable.
inline const QString notReady = QStringLiteral("Ask is still getting ready on this Mac. Try again in a few minutes.");
inline const QString cantHelp = QStringLiteral("Ask can't help with that one.");
inline const QString language = QStringLiteral("Ask can't read that language yet.");
inline const QString busy = QStringLiteral("Ask is busy. Try again in a moment.");
inline const QString couldNot = QStringLiteral("Ask couldn't answer that. Try asking another way.");

// Ends in a space so the date follows directly; generalEnd then supplies the full stop and the
// line feed. With "Tuesday" between them the model reads "Today is Tuesday." and a new line.
inline const QString generalStart =
    QStringLiteral("You are Ask, a helpful assistant inside an app on the user's Mac. Today is ");
// Tells the model it has no view of personal data in this kind of session, so that it doesn't
// invent messages or events when a question touches on them.
inline const QString generalEnd =
    QStringLiteral(".\nYou can't see the user's messages, email, calendar or contacts here. Never make up what someone said, "
                   "sent or did.\nAnswer briefly, in one to three plain sentences, in the language the user writes in.");

// ---- Routing ----
inline const QString classifier =
    QStringLiteral("Sort each question for an app that holds the user's own calendar, reminders, notes, messages, email, "
                   "contacts and files.");
// The words before the colons are the three labels to choose from. Requests to send or delete
// count as mine although Ask can't do them, which keeps them away from the general answer.
inline const QString routeGuide =
    QStringLiteral("mine: about the user's own schedule, events, reminders, notes, messages, email, calls, people, contacts or "
                   "files, or asks to add, remind, schedule, note, send, text, delete or change something. general: general "
                   "knowledge, facts, words, translations, math, advice or chat. live: needs live information from outside, "
                   "like news, weather, prices, scores or traffic.");

// ---- Instructions of a tool session ----
inline const QString instructionsStart =
    QStringLiteral("You are Ask, inside Quillory on the user's Mac. Quillory holds the user's own ");
// Leads in to the current date and time.
inline const QString nowLeadIn = QStringLiteral("It is now ");
// Adjacent literals are joined with nothing between them, so each piece must end in a space or a
// line feed. The afternoon rule covers 1 to 6 only: "at 6" becomes 18:00, while "at 7" is left to
// the model. The date and time forms asked for here are the ones giveDate, giveWhen and eventWhen
// ask for again when an argument is refused.
inline const QString instructionsRules = QStringLiteral(
    "There are two kinds of questions.\n"
    "1. About the user's own things: their events, reminders, notes, messages, email, calls, people or files. Use the tools "
    "and answer only from what they return. Never make up an item, a person, a time or a message. If the tools find "
    "nothing, say so.\n"
    "2. Everything else: general knowledge, facts, words, translations, math, advice. Answer these yourself from your own "
    "knowledge, briefly and without tools.\n"
    "\n"
    "When the user asks to add, remind, schedule or note something, call add right away, without asking first. It shows "
    "the user a card and nothing is saved until they tap Add, so tell them it is ready to add. A reminder needs no time: if "
    "none is given, add it without one. An hour from 1 to 6 with no AM or PM means the afternoon: \"at 1\" is 13:00.\n"
    "Only say someone said or wants something when a line shows them saying it. When you list or count things, name each "
    "one, up to five, with who it is from or what it says. When the user asks to find something, say what it says. "
    "Finding or reading is not adding: call add only when the user asks to add, remind, schedule or note.\n"
    "Reading is fine: the tools show you everything the user has. But you can't send, delete or change anything; if asked "
    "to, say so in a sentence, like \"I can't delete events from here.\"\n"
    "Tools take dates as YYYY-MM-DD and times as HH:MM, 24-hour, in the user's time zone.\n"
    "Answer in one to three plain sentences, in your own words, in the language the user writes in. Never mention item "
    "numbers or tools. Write times like 3:30 PM and days like Tue Nov 25. When you say when something happened, say what "
    "it was too, like which chat or email.");

// ---- Direct answers ----
inline const QString readingUnread = QStringLiteral("Reading what's unread");
// The working line while a person's messages are read: before and after the first name.
inline const QString readingFrom = QStringLiteral("Reading what ");
// Starts with a space because the name before it has none: "Reading what " + "Anna" + " sent".
inline const QString readingFromEnd = QStringLiteral(" sent");
// Carries its own comma and space, so the next sentence is appended as it is; the Japanese form
// ends in its own comma and needs no space.
inline const QString beforeThat = QStringLiteral("Before that, ");
inline const QString beforeThatJa = QStringLiteral("その前は、");
inline const QString untitled = QStringLiteral("Untitled");
// The nouns for unread chats.
inline const QString unreadChat = QStringLiteral("unread chat");
// English needs both forms, 1 unread chat but 3 unread chats, where Japanese manages with the one
// prefix below.
inline const QString unreadChats = QStringLiteral("unread chats");
// Japanese: the word for unread before a noun, the honorific with the topic particle after a
// first name, and the closing word meaning "after" in a group-chat context.
inline const QString unreadJa = QStringLiteral("未読の");
inline const QString honorificTopicJa = QStringLiteral("さんは");
inline const QString afterJa = QStringLiteral("の後");
// The working line AskBox::day shows once the date has been understood.
inline const QString readingCalendar = QStringLiteral("Reading your calendar");

// ---- Tools ----
inline const QString didntWork = QStringLiteral("That didn't work.");
inline const QString nothingFound = QStringLiteral("Nothing found.");
// AskBox::find answers with this when the words are blank after trimming. It is phrased as an
// instruction so the model can call again with better arguments.
inline const QString giveWords = QStringLiteral("Give some words to look for.");
// A search that finds nothing may mean the question was never about the user's things, so this
// answer steers the model back to the two kinds of question in instructionsRules.
inline const QString findNothing = QStringLiteral(
    "Nothing in Quillory matches that. If the question is not about the user's own things, answer it from your own "
    "knowledge instead, in a sentence; but for live things like news, weather or prices, say you can't check those. If it "
    "is about their things, say nothing was found.");
// Returned by AskBox::day for a date it can't read. An empty date doesn't lead here, as it means
// today.
inline const QString giveDate = QStringLiteral("Give the date as today, tomorrow or YYYY-MM-DD.");
// Stands under the heading of a day without items, so a free day is stated and not merely absent.
inline const QString nothingOn = QStringLiteral("Nothing on.");
inline const QString giveName = QStringLiteral("Give a name.");
inline const QString noOne = QStringLiteral("No one by that name in Contacts.");
// Ends in a space because AskBox::latest appends the keys of the enabled apps, separated by
// commas.
inline const QString nameOneApp = QStringLiteral("Name one app: ");
inline const QString reading = QStringLiteral("Reading");
// Numbers are handed out when items are listed, and an item can disappear before the model asks to
// read it.
inline const QString gone = QStringLiteral("That item isn't there any more.");

// The numbers promised here are what the read tool takes as its argument.
inline const QString findDescription = QStringLiteral(
    "Searches the user's own apps for words: events, reminders, notes, messages, email, contacts, files, bookmarks. Returns "
    "numbered items.");
// AskBox::day holds "several" to between 1 and 7 days.
inline const QString dayDescription = QStringLiteral("Lists the user's events and reminders for a day, or several days in a row.");
inline const QString personDescription =
    QStringLiteral("Looks up someone in the user's Contacts, with the newest messages, email, calls and events with them.");
inline const QString latestDescription = QStringLiteral("Lists the newest items in one app, like the latest messages, email or notes.");
inline const QString readDescription = QStringLiteral("Reads one numbered item in full, like a whole note, email or message thread.");
inline const QString addDescription =
    QStringLiteral("Shows the user a card to add a reminder, an event or a note. Nothing is saved until they tap Add.");

// ---- Cards ----
inline const QString noQuestion = QStringLiteral("No question is open.");
inline const QString giveTitle = QStringLiteral("Give it a short title.");
inline const QString giveWhen = QStringLiteral("Give when as YYYY-MM-DD HH:MM, or YYYY-MM-DD.");
// Stricter than for a reminder, which may have no time at all. A date alone is enough and makes
// the event last all day.
inline const QString eventWhen = QStringLiteral("An event needs when: YYYY-MM-DD HH:MM, or YYYY-MM-DD for all day.");
// Follows the name of the app, hence the leading space.
inline const QString notConnected = QStringLiteral(" isn't connected in Quillory, so Ask can't add there.");
// Ends in a space so that the reason can follow.
inline const QString didntSave = QStringLiteral("That didn't save: ");

// ---- Item lines ----
// Places an item in its container.
inline const QString inContainer = QStringLiteral(", in ");

}
