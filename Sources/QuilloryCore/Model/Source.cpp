/*
 * Describes the sources in one compile-time table and answers questions about them from it. The
 * accessors go through entry(), which uses the enum value as the row index, so the rows must
 * follow the declaration order; a static_assert checks this. The reverse lookups, fromRaw() and
 * of(), search the same rows by key or bundle identifier. allCases() is derived from the table,
 * whereas stream(), inbox() and saves() are separate lists kept by hand, so a new source joins
 * them only when it is added there.
 */
#include "Model/Source.h"

#include <QJsonValue>

#include <array>

namespace {

// The texts are pointers to UTF-16 literals, which lets the whole table be constexpr and lets
// text() wrap them without copying.
struct Entry {
    Source source;
    // Written out by toJson() and matched by fromJson(), so changing a key makes values stored
    // under the old one unreadable. Keys must differ between rows, as the first match wins.
    const char16_t *key;
    const char16_t *appName;
    // Searched by of(), so it must be unique in the table as well.
    const char16_t *bundleID;
    const char16_t *one;
    const char16_t *many;
    Ask ask;
    Shelf shelf;
    // False only for Word, Excel and PowerPoint.
    bool needsItsApp;
    const char16_t *blurb;
    const char16_t *markSymbol;
    const char16_t *markHex;
    // True only for the rows with a yellow or light blue mark: notes, stickies and preview.
    bool markInkIsDark;
};

// One row per case, in declaration order.
constexpr std::array<Entry, 30> catalogue{{
    {Source::calendar, u"calendar", u"Calendar", u"com.apple.iCal", u"event", u"events", Ask::prompt, Shelf::plan, true,
     u"Events, and adds them", u"calendar", u"#FF453A", false},
    {Source::reminders, u"reminders", u"Reminders", u"com.apple.reminders", u"reminder", u"reminders", Ask::prompt, Shelf::plan, true,
     u"What is due, and adds to it", u"checklist", u"#0A84FF", false},
    {Source::contacts, u"contacts", u"Contacts", u"com.apple.AddressBook", u"person", u"people", Ask::prompt, Shelf::plan, true,
     u"Puts names to people", u"person.crop.circle", u"#8E8E93", false},
    {Source::notes, u"notes", u"Notes", u"com.apple.Notes", u"note", u"notes", Ask::automation, Shelf::write, true,
     u"Every unlocked note", u"note.text", u"#FFD60A", true},
    {Source::stickies, u"stickies", u"Stickies", u"com.apple.Stickies", u"sticky", u"stickies", Ask::fullDisk, Shelf::write, true,
     u"Every sticky", u"square.on.square", u"#FFD60A", true},
    {Source::textedit, u"textedit", u"TextEdit", u"com.apple.TextEdit", u"document", u"documents", Ask::none, Shelf::write, true,
     u"TextEdit's iCloud folder", u"doc.text", u"#8E8E93", false},
    {Source::pages, u"pages", u"Pages", u"com.apple.Pages", u"document", u"documents", Ask::none, Shelf::write, true,
     u"Every document on this Mac", u"doc.richtext", u"#FF9F0A", false},
    {Source::numbers, u"numbers", u"Numbers", u"com.apple.Numbers", u"document", u"documents", Ask::none, Shelf::write, true,
     u"Every document on this Mac", u"tablecells", u"#30D158", false},
    {Source::keynote, u"keynote", u"Keynote", u"com.apple.Keynote", u"document", u"documents", Ask::none, Shelf::write, true,
     u"Every document on this Mac", u"play.rectangle", u"#0A84FF", false},
    {Source::preview, u"preview", u"Preview", u"com.apple.Preview", u"file", u"files", Ask::none, Shelf::write, true,
     u"Preview's iCloud folder", u"doc.viewfinder", u"#64D2FF", true},
    {Source::safari, u"safari", u"Safari", u"com.apple.Safari", u"save", u"saves", Ask::fullDisk, Shelf::saves, true,
     u"Reading List, bookmarks, tabs", u"safari", u"#0A84FF", false},
    {Source::messages, u"messages", u"Messages", u"com.apple.MobileSMS", u"conversation", u"conversations", Ask::fullDisk, Shelf::talk, true,
     u"Recent conversations", u"message.fill", u"#30D158", false},
    {Source::mail, u"mail", u"Mail", u"com.apple.mail", u"message", u"messages", Ask::fullDisk, Shelf::talk, true,
     u"Recent inbox mail", u"envelope.fill", u"#0A84FF", false},
    {Source::calls, u"calls", u"Phone", u"com.apple.mobilephone", u"call", u"calls", Ask::fullDisk, Shelf::talk, true,
     u"Recent calls", u"phone.fill", u"#30D158", false},
    {Source::photos, u"photos", u"Photos", u"com.apple.Photos", u"photo", u"photos", Ask::prompt, Shelf::saves, true,
     u"Library and favorites", u"photo.on.rectangle", u"#FF375F", false},
    {Source::books, u"books", u"Books", u"com.apple.iBooksX", u"highlight", u"highlights", Ask::fullDisk, Shelf::saves, true,
     u"Highlights and notes", u"book.fill", u"#FF9F0A", false},
    {Source::voicememos, u"voicememos", u"Voice Memos", u"com.apple.VoiceMemos", u"recording", u"recordings", Ask::fullDisk, Shelf::write, true,
     u"Recordings", u"waveform", u"#FF453A", false},
    {Source::podcasts, u"podcasts", u"Podcasts", u"com.apple.podcasts", u"episode", u"episodes", Ask::fullDisk, Shelf::saves, true,
     u"What you played", u"dot.radiowaves.left.and.right", u"#BF5AF2", false},
    {Source::freeform, u"freeform", u"Freeform", u"com.apple.freeform", u"board", u"boards", Ask::shortcut, Shelf::saves, true,
     u"Boards, and makes new ones", u"scribble", u"#0A84FF", false},
    {Source::icloud, u"icloud", u"iCloud Drive", u"com.apple.finder.Open-iCloudDrive", u"file", u"files", Ask::none, Shelf::write, true,
     u"Your newest files", u"icloud.fill", u"#3E9BF7", false},
    {Source::finder, u"finder", u"Finder", u"com.apple.finder", u"file", u"files", Ask::none, Shelf::write, true,
     u"Tagged files, and the ones opened lately", u"tag.fill", u"#2D8CFF", false},
    {Source::chrome, u"chrome", u"Chrome", u"com.google.Chrome", u"bookmark", u"bookmarks", Ask::fullDisk, Shelf::more, true,
     u"Bookmarks, every profile", u"globe", u"#1A73E8", false},
    {Source::edge, u"edge", u"Edge", u"com.microsoft.edgemac", u"bookmark", u"bookmarks", Ask::fullDisk, Shelf::more, true,
     u"Bookmarks, every profile", u"globe", u"#0F7BCE", false},
    {Source::firefox, u"firefox", u"Firefox", u"org.mozilla.firefox", u"bookmark", u"bookmarks", Ask::fullDisk, Shelf::more, true,
     u"Bookmarks", u"globe", u"#FF7139", false},
    {Source::word, u"word", u"Word", u"com.microsoft.Word", u"document", u"documents", Ask::none, Shelf::more, false,
     u"Every document on this Mac", u"doc.text.fill", u"#2B579A", false},
    {Source::excel, u"excel", u"Excel", u"com.microsoft.Excel", u"document", u"documents", Ask::none, Shelf::more, false,
     u"Every document on this Mac", u"tablecells.fill", u"#217346", false},
    {Source::powerpoint, u"powerpoint", u"PowerPoint", u"com.microsoft.Powerpoint", u"document", u"documents", Ask::none, Shelf::more, false,
     u"Every document on this Mac", u"rectangle.on.rectangle.angled", u"#C43E1C", false},
    {Source::googledrive, u"googledrive", u"Google Drive", u"com.google.drivefs", u"file", u"files", Ask::none, Shelf::more, true,
     u"Your newest files", u"externaldrive.fill", u"#1E8E3E", false},
    {Source::onedrive, u"onedrive", u"OneDrive", u"com.microsoft.OneDrive", u"file", u"files", Ask::none, Shelf::more, true,
     u"Your newest files", u"cloud.fill", u"#0078D4", false},
    {Source::dropbox, u"dropbox", u"Dropbox", u"com.getdropbox.dropbox", u"file", u"files", Ask::none, Shelf::more, true,
     u"Your newest files", u"shippingbox.fill", u"#0061FF", false},
}};

// Stops the build when a row is out of place. A missing row leaves a zeroed last element, whose
// source does not match index 29, so that is caught too. The loop walks the rows and not the enum,
// so a case appended to Source needs its row and a larger array size added by hand.
static_assert([] {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (static_cast<std::size_t>(catalogue[i].source) != i)
            return false;
    }
    return true;
}(), "the catalogue rows follow the declaration order");

// The index is not range-checked, so the value must be a declared source and not an unchecked cast
// from a number.
const Entry &entry(Source source)
{
    return catalogue[static_cast<std::size_t>(source)];
}

QString text(const char16_t *literal)
{
    // fromRawData() makes a string that points at the given characters instead of copying them.
    // That holds only because literals live as long as the program; a pointer to a temporary
    // buffer must not be passed in. Changing the returned string makes it take its own copy first.
    return QString::fromRawData(reinterpret_cast<const QChar *>(literal),
                                static_cast<qsizetype>(std::char_traits<char16_t>::length(literal)));
}

} // namespace

QString rawValue(Source source) { return text(entry(source).key); }
QString appName(Source source) { return text(entry(source).appName); }
QString bundleID(Source source) { return text(entry(source).bundleID); }
// Only exactly 1 takes the singular: for messages, 1 gives "conversation", while 0 and 2 give
// "conversations".
QString noun(Source source, qint64 count) { return text(count == 1 ? entry(source).one : entry(source).many); }
QString blurb(Source source) { return text(entry(source).blurb); }
Ask ask(Source source) { return entry(source).ask; }
Shelf shelf(Source source) { return entry(source).shelf; }
bool needsItsApp(Source source) { return entry(source).needsItsApp; }
QString markSymbol(Source source) { return text(entry(source).markSymbol); }
QString markHex(Source source) { return text(entry(source).markHex); }
bool markInkIsDark(Source source) { return entry(source).markInkIsDark; }

QJsonValue toJson(Source source)
{
    return QJsonValue(rawValue(source));
}

namespace SourceInfo {

std::optional<Source> fromRaw(const QString &key)
{
    for (const Entry &row : catalogue) {
        // The comparison is exact and case-sensitive: "notes" is found, "Notes" is not.
        if (key == QStringView(row.key))
            return row.source;
    }
    return std::nullopt;
}

std::optional<Source> fromJson(const QJsonValue &value)
{
    // A value that is not a string gives none, the same answer as an unknown key, so callers
    // cannot tell the two apart.
    if (!value.isString())
        return std::nullopt;
    return fromRaw(value.toString());
}

const QList<Source> &allCases()
{
    // Filled from the table once, on the first call, and so in declaration order.
    static const QList<Source> cases = [] {
        QList<Source> all;
        for (const Entry &row : catalogue)
            all.append(row.source);
        return all;
    }();
    return cases;
}

std::optional<Source> of(const QString &bundleID)
{
    for (const Entry &row : catalogue) {
        // Whole identifiers are compared, not prefixes, which keeps Finder apart from iCloud
        // Drive, whose identifier begins with Finder's.
        if (bundleID == QStringView(row.bundleID))
            return row.source;
    }
    return std::nullopt;
}

const QList<Source> &stream()
{
    // The sequence is its own and follows neither the enum nor the shelves. Messages is also in
    // inbox(), so joining the two lists would give it twice; calendar and contacts are in none of
    // the three.
    static const QList<Source> list {
        Source::notes, Source::stickies, Source::textedit, Source::pages, Source::numbers, Source::keynote,
        Source::preview, Source::voicememos, Source::messages, Source::reminders, Source::word, Source::excel,
        Source::powerpoint, Source::icloud, Source::finder, Source::googledrive, Source::onedrive, Source::dropbox,
    };
    return list;
}

const QList<Source> &inbox()
{
    static const QList<Source> list {Source::messages, Source::mail, Source::calls};
    return list;
}

const QList<Source> &saves()
{
    // Membership does not follow the shelf: Chrome, Edge and Firefox are listed here although
    // their rows say Shelf::more.
    static const QList<Source> list {
        Source::safari, Source::chrome, Source::edge, Source::firefox,
        Source::books, Source::podcasts, Source::photos, Source::freeform,
    };
    return list;
}

} // namespace SourceInfo
