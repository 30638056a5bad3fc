// The demo tables of the web, messages, mail, calls, media, boards, office files, Finder, the
// cloud drives and the other browsers.
#include "Demo/Demo.h"

#include "Demo/DemoDates.h"
#include "Demo/DemoFiles.h"
#include "Demo/DemoNames.h"
#include "Demo/DemoRows.h"
#include "Text.h"

using namespace DemoNames;
using DemoDates::at;
using DemoDates::capped;

namespace {

using DemoRows::document;
using DemoRows::id;

QString web(const QString &host, const QString &stem)
{
    return QStringLiteral("https://") + host + QLatin1Char('/') + stem;
}

// A web row: the address is the site's host and the stem, the snippet the host.
Item page(Source source, const QString &stem, const QString &host, const QString &title, const QString &container,
          const QString &kind, Date modified, bool unread = false)
{
    // The stem goes into both the id and the address, so renaming one changes the row's identity
    // and its link together. Two pages may share a host, as ryokan and arashiyama do, as long as
    // their stems differ.
    return Item{.id = id(source, stem),
                .source = source,
                .title = title,
                .snippet = host,
                .container = container,
                .url = web(host, stem),
                .modified = modified,
                .kind = kind,
                .unread = unread};
}

// A file of the demo folder; it may not be written yet.
Attached attachment(const QString &name)
{
    const QString folder = DemoFiles::folder();
    // An empty folder means the temporary folder could not be made. The attachment then keeps its
    // name and has no path; without this test the joined path would be "/Bracket sizes.png", at
    // the root of the disk.
    return Attached(name, folder.isEmpty() ? std::nullopt : std::optional<QString>(folder + QLatin1Char('/') + name), QString());
}

// Keeps the order of the names, and gives an empty list for no names, which is what a chat without
// files passes by default.
QList<Attached> attachments(const QStringList &names)
{
    QList<Attached> files;
    for (const QString &name : names)
        files.append(attachment(name));
    return files;
}

// A one-to-one chat: untitled (the contacts name it), addressed by its handle.
Item chat(const QString &stem, const QString &handle, const QStringList &lines, bool unread, Date modified,
          const QStringList &files = {})
{
    // The lines run oldest to newest, because the last one becomes the snippet and all of them,
    // one per row, the body. There must be at least one: last() may not be called on an empty
    // list. Dana's chat therefore shows "Order me the miso cod?" as its snippet and all three
    // lines as its body.
    return Item{.id = id(Source::messages, stem),
                .source = Source::messages,
                .snippet = lines.last(),
                .handles = {handle},
                .url = QStringLiteral("sms:") + handle,
                .modified = modified,
                .body = lines.join(QLatin1Char('\n')),
                .kind = QStringLiteral("chat"),
                .unread = unread,
                .files = attachments(files)};
}

// A group chat: each line not the user's begins with the speaker's handle.
Item group(const QString &stem, const QString &title, const QStringList &handles, const QStringList &lines, Date modified)
{
    // Unlike a one-to-one chat, a group has several handles and no single one to address, so no
    // url is set. The snippet is again the last line, here with its speaker in front: for the crew
    // chat it is Sam's address, a colon and "Same, see you there". As in chat, lines may not be
    // empty.
    return Item{.id = id(Source::messages, stem),
                .source = Source::messages,
                .title = title,
                .snippet = lines.last(),
                .container = QStringLiteral("Group"),
                .handles = handles,
                .modified = modified,
                .body = lines.join(QLatin1Char('\n')),
                .kind = QStringLiteral("group")};
}

// Puts a speaker before a line of a group chat. The handle should be one of those the group is
// given, in the same spelling, since it is the only thing that ties the line to a member; the
// user's own lines in the chats begin with "You: " instead.
QString says(const QString &handle, const QString &line)
{
    return handle + QStringLiteral(": ") + line;
}

// Spreads a message over the fields in its own way: the subject is the title, the sender's name
// the snippet, and the preview text the body. The address serves twice, as the handle and behind
// "mailto:", so a reply goes to the same address the sender is known by.
Item letter(const QString &stem, const QString &subject, const QString &sender, const QString &address, const QString &preview,
            const QString &kind, bool unread, Date modified, const QList<Attached> &files = {})
{
    return Item{.id = id(Source::mail, stem),
                .source = Source::mail,
                .title = subject,
                .snippet = sender,
                .container = QStringLiteral("Inbox"),
                .handles = {address},
                .url = QStringLiteral("mailto:") + address,
                .modified = modified,
                .body = preview,
                .kind = kind,
                .unread = unread,
                .files = files};
}

// The number only keeps the ids apart: calls 2 and 6 come from the same caller and handle.
// Snippet, kind and unread are independent arguments, and nothing checks that they agree, so a
// missed call needs both the wording and the kind "missed", and unread has to be given as well.
Item call(int number, const QString &caller, const QString &handle, const QString &snippet, const QString &kind, bool unread,
          Date modified)
{
    return Item{.id = id(Source::calls, QString::number(number)),
                .source = Source::calls,
                .title = caller,
                .snippet = snippet,
                .handles = {handle},
                .modified = modified,
                .kind = kind,
                .unread = unread};
}

// One flag decides both the container and the kind, so a favourite cannot end up among the
// recents. The url is no web address but "demo-" and the number, demo-3 for row 3.
// DemoFiles::write uses 41 to 45 and 50 behind the same prefix for its pictures, and this table
// stays below those.
Item photo(int i, const QString &title, const QString &snippet, bool favourite, Date modified)
{
    return Item{.id = id(Source::photos, QString::number(i)),
                .source = Source::photos,
                .title = title,
                .snippet = snippet,
                .container = favourite ? QStringLiteral("Favorites") : QStringLiteral("Recents"),
                .url = QStringLiteral("demo-") + QString::number(i),
                .modified = modified,
                .kind = favourite ? QStringLiteral("favorite") : QStringLiteral("recent")};
}

// A row of a source that knows no address: titled, described, in a container, of a kind.
Item entry(Source source, const QString &stem, const QString &title, const QString &snippet, const QString &container,
           const QString &kind, Date modified, const QString &body = QString())
{
    return Item{.id = id(source, stem),
                .source = source,
                .title = title,
                .snippet = snippet,
                .container = container,
                .modified = modified,
                .body = body,
                .kind = kind};
}

// Every board gets the same bare address, so the url cannot tell one board from another; only the
// id, made from the stem, does.
Item board(const QString &stem, const QString &title, const QString &snippet, Date modified)
{
    return Item{.id = id(Source::freeform, stem),
                .source = Source::freeform,
                .title = title,
                .snippet = snippet,
                .container = QStringLiteral("Freeform"),
                .url = QStringLiteral("freeform://"),
                .modified = modified,
                .kind = QStringLiteral("board")};
}

// The id is built from the path instead of a stem, so the name alone identifies the row and may
// occur only once in the table. "Invoice 0412.pdf" has the url "/demo/Invoice 0412.pdf" and the id
// "finder:/demo/Invoice 0412.pdf". The path is a label: DemoFiles::write puts its files in the
// temporary folder, not here.
Item found(const QString &name, const QString &snippet, const QString &container, const QString &kind, Date modified)
{
    const QString path = QStringLiteral("/demo/") + name;
    return Item{.id = QStringLiteral("finder:") + path,
                .source = Source::finder,
                .title = name,
                .snippet = snippet,
                .container = container,
                .url = path,
                .modified = modified,
                .kind = kind};
}

// A drive file, titled without its extension.
Item driveFile(Source source, const QString &stem, const QString &name, const QString &snippet, const QString &container,
               Date modified)
{
    // Cuts at the last dot, so "Low tide mix 3.wav" is titled "Low tide mix 3" while the url keeps
    // the full name. A name without a dot would stay whole: lastIndexOf then gives -1, and left
    // returns the entire string for a negative length.
    return Item{.id = id(source, stem),
                .source = source,
                .title = name.left(name.lastIndexOf(QLatin1Char('.'))),
                .snippet = snippet,
                .container = container,
                .url = QStringLiteral("/demo/") + name,
                .modified = modified,
                .kind = QStringLiteral("file")};
}

// Separates the levels of a folder path, as in "iCloud Drive › Home". It is an object at namespace
// scope, so files and browser, which read it, should not be called while another file's statics
// are still being initialised.
const QString arrow = QStringLiteral(" \u203A ");

} // namespace

// What the container means depends on the kind: the list's name for a reading row, a group such as
// Kitchen for a tab, a device for a cloud tab, a folder for a bookmark. Only the last reading row,
// bass, is already read. The oak page is also named in Demo.h as one that the Kitchen project
// holds, so its stem and host should change only together with that project.
QList<Item> Demo::safari()
{
    const QString reading = QStringLiteral("Reading List");
    const QString kitchen = QStringLiteral("Kitchen"), japan = QStringLiteral("Japan trip");
    const QString readingKind = QStringLiteral("reading"), tab = QStringLiteral("tab");
    const Source s = Source::safari;
    return {
        page(s, QStringLiteral("shelves"), howToHost, QStringLiteral("How to hang floating shelves on plaster"), reading, readingKind,
             at(-1, 22, 10), true),
        page(s, QStringLiteral("ryokan"), travelHost, QStringLiteral("Ryokan worth a train ride"), reading, readingKind, at(-2, 21, 40),
             true),
        page(s, QStringLiteral("curry"), cookingHost, QStringLiteral("Why grated apple belongs in curry"), reading, readingKind,
             at(-4, 18, 0), true),
        page(s, QStringLiteral("bass"), recordingHost, QStringLiteral("Recording bass at home"), reading, readingKind, at(-6, 23, 0)),
        page(s, QStringLiteral("oak"), lumberHost, QStringLiteral("White oak boards, 1 x 10"), kitchen, tab, at(-1, 20, 0)),
        page(s, QStringLiteral("brackets"), hardwareShopHost, QStringLiteral("Matte black shelf brackets"), kitchen, tab, at(-1, 20, 5)),
        page(s, QStringLiteral("jr"), railHost, QStringLiteral("7-day JR rail pass"), japan, tab, at(-2, 21, 0)),
        page(s, QStringLiteral("arashiyama"), travelHost, QStringLiteral("Arashiyama bamboo grove at dawn"), japan, tab, at(-2, 21, 20)),
        page(s, QStringLiteral("kazu"), restaurantHost, restaurant + QStringLiteral(" dinner menu"), QStringLiteral("iPhone"),
             QStringLiteral("cloudtab"), capped(at(0, 10, 40), 5400)),
        page(s, QStringLiteral("weather"), weatherHost, QStringLiteral("10-day forecast"), QStringLiteral("Favorites"),
             QStringLiteral("bookmark"), at(-10, 9, 0)),
    };
}

// Rows run newest first, and the caps keep it so at any hour, because they grow from 1800 to 9000
// seconds down the rows of today. Read at 08:00, those rows fall at 07:30, 07:00, 06:00, 05:40 and
// 05:30. Even at midnight the last of them lands at 21:30 of the day before, still after Sam's
// 21:02. A new row of today needs a cap between those of its neighbours.
QList<Item> Demo::messages()
{
    // Builds IMG_2041.jpg to IMG_2045.jpg, the names DemoFiles::write saves; IMG_2050.jpg in
    // Dana's chat is the sixth. Names are matched by spelling alone, so a change on one side
    // leaves the attachment with a path to no file.
    QStringList lena;
    for (int n = 41; n <= 45; ++n)
        lena.append(QStringLiteral("IMG_20") + QString::number(n) + QStringLiteral(".jpg"));
    return {
        chat(QStringLiteral("dana"), danaNumber,
             {QStringLiteral("Running 5 min late, sorry!"), QStringLiteral("You: No rush, grabbing a table"),
              QStringLiteral("Order me the miso cod?")},
             true, capped(at(0, 13, 26), 1800), {QStringLiteral("IMG_2050.jpg")}),
        chat(QStringLiteral("alex"), alexNumber,
             {QStringLiteral("You: ") + restaurant + QStringLiteral("'s back room is free on the 14th"),
              QStringLiteral("Did you book it?")},
             true, capped(at(0, 12, 4), 3600)),
        group(QStringLiteral("crew"), QStringLiteral("Dinner crew"), {joAddress, samAddress},
              {says(joAddress, QStringLiteral("Seven works for me")), says(samAddress, QStringLiteral("Same, see you there"))},
              capped(at(0, 10, 15), 7200)),
        group(QStringLiteral("plans"), QString(), {danaNumber, joAddress, samAddress},
              {says(joAddress, QStringLiteral("Who's driving on Saturday?")), says(danaNumber, QStringLiteral("I can drive"))},
              capped(at(0, 9, 30), 8400)),
        chat(QStringLiteral("mom"), momNumber,
             {QStringLiteral("Have you eaten?"), QStringLiteral("You: Yes! Lunch tomorrow?"), QStringLiteral("Yes, 12:30")}, true,
             capped(at(0, 8, 40), 9000)),
        chat(QStringLiteral("sam"), samAddress, {QStringLiteral("I'll bring the long level"), QStringLiteral("You: Thanks!")}, false,
             at(-1, 21, 2)),
        chat(QStringLiteral("kai"), kaiNumber, {QStringLiteral("Sending you the mix tonight"), QStringLiteral("You: Thanks, can't wait")},
             false, at(-2, 19, 40)),
        chat(QStringLiteral("lena"), lenaAddress, {QStringLiteral("The photos from Sunday are up")}, false, at(-3, 11, 5), lena),
        chat(QStringLiteral("jo"), joAddress, {QStringLiteral("Is Saturday still good?"), QStringLiteral("You: Yes, at seven")}, false,
             at(-4, 9, 15)),
    };
}

// The two messages of today are the unread ones. Their caps keep them in order early in the day:
// at 07:00 they fall at 05:40 and 03:40, and at midnight the second still lands at 20:40, after
// the 17:45 of the message below it. The chart and the lease must be spelled as DemoFiles::write
// saves them.
QList<Item> Demo::mail()
{
    const QString mailKind = QStringLiteral("mail");
    return {
        letter(QStringLiteral("dates"), QStringLiteral("Revised dates for the shoot"), studio, studioPeople,
               QStringLiteral("The second date moves to Wednesday afternoon."), mailKind, true, capped(at(0, 11, 2), 4800)),
        letter(QStringLiteral("ship"), QStringLiteral("Your brackets have shipped"), hardwareShop, hardwareShopAddress,
               QStringLiteral("Eight matte black brackets arrive tomorrow."), mailKind, true, capped(at(0, 7, 30), 12000),
               {attachment(QStringLiteral("Bracket sizes.png"))}),
        letter(QStringLiteral("dinner"), QStringLiteral("Saturday?"), jo, joAddress, QStringLiteral("Is Saturday still on?"),
               QStringLiteral("flagged"), false, at(-1, 17, 45)),
        letter(QStringLiteral("lease"), QStringLiteral("Your lease renewal"), leasing, leasingAddress,
               QStringLiteral("The renewal is attached for your signature."), mailKind, false, at(-2, 9, 30),
               {attachment(QStringLiteral("Lease renewal 2027.pdf"))}),
        letter(QStringLiteral("receipt"), QStringLiteral("Your receipt from ") + restaurant, restaurant, restaurantAddress,
               QStringLiteral("Thanks for dining with us."), mailKind, false, at(-2, 21, 10)),
        // Not downloaded yet: the file is known by name only.
        letter(QStringLiteral("news"), QStringLiteral("This week at ") + studio, studio, studioNews,
               QStringLiteral("Open hours and two new rooms."), mailKind, false, at(-3, 8, 0),
               {Attached(QStringLiteral("Studio map.pdf"), std::nullopt, QString())}),
    };
}

// Of the two missed calls only today's is unread. Its cap of 4200 seconds puts it at 22:50 of the
// evening before when the table is read at midnight, so it stays ahead of the 19:10 call in the
// next row.
QList<Item> Demo::calls()
{
    const QString missed = QStringLiteral("missed"), incoming = QStringLiteral("incoming");
    return {
        call(1, smile, smileNumber, QStringLiteral("Missed"), missed, true, capped(at(0, 11, 30), 4200)),
        call(2, mom, momNumber, QStringLiteral("Outgoing, 12 min"), QStringLiteral("outgoing"), false, at(-1, 19, 10)),
        call(3, dana, danaNumber, QStringLiteral("Incoming, 4 min"), incoming, false, at(-2, 16, 20)),
        call(4, lena, lenaAddress, QStringLiteral("Missed, FaceTime"), missed, false, at(-2, 11, 5)),
        call(5, sam, samAddress, QStringLiteral("FaceTime, 31 min"), incoming, false, at(-3, 20, 40)),
        call(6, mom, momNumber, QStringLiteral("Incoming, 6 min"), incoming, false, at(-4, 18, 15)),
    };
}

QList<Item> Demo::photos()
{
    QList<Item> rows;
    // Today's roll, one a minute from 12:40, oldest first.
    for (int i = 0; i <= 11; ++i) {
        // Rows 3 and 8 are the videos. The same two numbers choose the lengths on the next line,
        // so another video has to be added in both places or it would show no length. The
        // favourites, 1, 5 and 9, are all photos.
        const bool video = i == 3 || i == 8;
        const QString length = i == 3 ? QStringLiteral("0:42") : i == 8 ? QStringLiteral("2:05") : QString();
        // The cap shrinks by five minutes a row, from 70 minutes for row 0 to 15 for row 11, so
        // the roll stays in order before its own times have come. Read at 12:00, it runs from
        // 10:50 to 11:45 in steps of five minutes; from 13:50 on no cap applies and the rows keep
        // their own minutes.
        rows.append(photo(i, video ? QStringLiteral("Video") : QStringLiteral("Photo"), length, i == 1 || i == 5 || i == 9,
                          capped(at(0, 12, 40 + i), (70 - 5 * i) * 60)));
    }
    // Three older favourites, 45, 48 and 51 days back: for row 12 the offset is 3 * 12 + 9 = 45.
    // They run newest first, against the order of the roll above, and the numbers carry on from 11
    // so that no id repeats.
    for (int i = 12; i <= 14; ++i)
        rows.append(photo(i, QStringLiteral("Photo"), QString(), true, at(-(3 * i + 9), 17, 0)));
    return rows;
}

// A highlight has the quoted sentence as its title and its book as the snippet, while a book has
// its own name as the title and the progress as the snippet; the author is the container of both.
// The shared strings keep the first highlight and its book spelled alike.
QList<Item> Demo::books()
{
    const Source s = Source::books;
    const QString tide = QStringLiteral("The Tide Between Us"), tideAuthor = QStringLiteral("Mara Quell");
    return {
        entry(s, QStringLiteral("hl1"), QStringLiteral("Every harbour keeps the shape of the boats it lost."), tide, tideAuthor,
              QStringLiteral("highlight"), at(-1, 23, 10)),
        entry(s, QStringLiteral("hl2"), QStringLiteral("Measure twice, then trust your hands."), QStringLiteral("The Patient Joiner"),
              QStringLiteral("Ivo Brandt"), QStringLiteral("highlight"), at(-5, 22, 0)),
        entry(s, QStringLiteral("b1"), tide, QStringLiteral("38% read"), tideAuthor, QStringLiteral("book"), at(-1, 23, 10)),
    };
}

// Both memos lie on earlier days, so they need no cap: even 23:55 yesterday is behind the present
// at any hour of today. Only the second has a transcript; the first leaves its body empty.
QList<Item> Demo::memos()
{
    const QString container = QStringLiteral("Voice Memos"), kind = QStringLiteral("memo");
    const QString transcript =
        QStringLiteral("So I just want to say, when ") + samFirst +
        QStringLiteral(" first told me about the bus stop, I thought it was a joke. Ten years later here we are, and "
                       "I still have not found an umbrella. To you both!");
    // The full transcript goes into the body, and the snippet takes just what Text::prefix returns
    // for 150, after the length of the recording. Both come from one string, so an edit to the
    // wording reaches them together.
    return {
        entry(Source::voicememos, QStringLiteral("1"), QStringLiteral("Low tide riff"), QStringLiteral("1 min 48 s"), container, kind,
              at(-1, 23, 55)),
        entry(Source::voicememos, QStringLiteral("2"), QStringLiteral("Toast rehearsal"),
              QStringLiteral("3 min 12 s \u00B7 ") + Text::prefix(transcript, 150), container, kind, at(-3, 22, 50), transcript),
    };
}

// The stems 1 and 2 also occur among the calls and the voice memos. That works because id is given
// the source as well as the stem, so a stem has to be unique only within its own source.
QList<Item> Demo::podcasts()
{
    return {
        entry(Source::podcasts, QStringLiteral("1"), QStringLiteral("Why plaster cracks"), QStringLiteral("22 min left"),
              QStringLiteral("The Fix-It Hour"), QStringLiteral("playing"), at(-1, 8, 30)),
        entry(Source::podcasts, QStringLiteral("2"), QStringLiteral("Kyoto off season"), QStringLiteral("Played"),
              QStringLiteral("Slow Travel Radio"), QStringLiteral("played"), at(-3, 7, 50)),
    };
}

QList<Item> Demo::boards()
{
    return {
        // Capped like every row of today, so it never lies ahead of now.
        board(QStringLiteral("kitchen"), QStringLiteral("Kitchen redo"), QStringLiteral("Board"), capped(at(0, 9, 10), 600)),
        board(QStringLiteral("kyoto"), QStringLiteral("Kyoto, March"), QStringLiteral("Favorite"), at(-2, 21, 5)),
        board(QStringLiteral("shop"), QStringLiteral("Shop launch moodboard"), QStringLiteral("Board"), at(-9, 16, 40)),
    };
}

// The title passed to document includes the extension, unlike a drive file, whose title is cut
// before it. The contract is named after the studio constant, as are the pitch in powerpoint and
// the folder in finder, so the client is spelled the same in each table.
QList<Item> Demo::word()
{
    const QString snippet = QStringLiteral("Word document");
    return {
        document(Source::word, QStringLiteral("vows"), QStringLiteral("Wedding vows draft.docx"), snippet, QStringLiteral("Documents"),
               at(-1, 22, 30)),
        document(Source::word, QStringLiteral("contract"), studio + QStringLiteral(" contract.docx"), snippet, QStringLiteral("Downloads"),
               at(-5, 11, 0)),
    };
}

QList<Item> Demo::excel()
{
    return {document(Source::excel, QStringLiteral("invoices"), QStringLiteral("Invoices 2026.xlsx"), QStringLiteral("Excel workbook"),
                   QStringLiteral("Documents"), at(-3, 10, 20))};
}

QList<Item> Demo::powerpoint()
{
    return {document(Source::powerpoint, QStringLiteral("pitch"), QStringLiteral("Pitch for ") + studio + QStringLiteral(".pptx"),
                   QStringLiteral("PowerPoint presentation"), QStringLiteral("Documents"), at(-6, 15, 0))};
}

// For a tagged row the container holds a colour and a tag, as in "Blue, Home"; for the recent one
// it is the folder the file lies in. The studio's row also carries a tag, but its kind is
// "folder", since a row has only one kind.
QList<Item> Demo::finder()
{
    const QString pdf = QStringLiteral("PDF document");
    return {
        found(QStringLiteral("Kitchen floor plan.pdf"), pdf, QStringLiteral("Blue, Home"), QStringLiteral("tagged"), at(-1, 19, 0)),
        found(QStringLiteral("Invoice 0412.pdf"), pdf, QStringLiteral("Downloads"), QStringLiteral("recent"), at(-1, 9, 30)),
        found(QStringLiteral("Tax receipts 2026.pdf"), pdf, QStringLiteral("Red, Taxes"), QStringLiteral("tagged"), at(-5, 11, 0)),
        found(studio, QStringLiteral("Folder"), QStringLiteral("Purple, Clients"), QStringLiteral("folder"), at(-8, 14, 0)),
    };
}

// The container is the drive's name, followed by a folder where the file is not at the top level.
// The floor plan stands in iCloud Drive and in finder with the same path and time, as one file
// seen from two sources; a change to its name or date belongs in both tables.
QList<Item> Demo::files(Source source)
{
    const QString pdf = QStringLiteral("PDF document"), workbook = QStringLiteral("Excel workbook");
    switch (source) {
    case Source::icloud:
        return {
            driveFile(source, QStringLiteral("floor"), QStringLiteral("Kitchen floor plan.pdf"), pdf,
                      QStringLiteral("iCloud Drive") + arrow + QStringLiteral("Home"), at(-1, 19, 0)),
            driveFile(source, QStringLiteral("rings"), QStringLiteral("Ring sizes.jpg"), QStringLiteral("JPEG image"),
                      QStringLiteral("iCloud Drive"), at(-9, 12, 0)),
        };
    // The braces give the folder string a scope of its own. Without them the later case labels
    // would jump past its initialisation, which C++ does not allow.
    case Source::googledrive: {
        const QString folder = QStringLiteral("Google Drive") + arrow + studio;
        return {
            driveFile(source, QStringLiteral("shoot"), QStringLiteral("Shoot schedule.xlsx"), workbook, folder, at(-2, 9, 45)),
            driveFile(source, QStringLiteral("moodboard"), QStringLiteral("Moodboard.pdf"), pdf, folder, at(-4, 17, 0)),
        };
    }
    case Source::onedrive:
        return {driveFile(source, QStringLiteral("q4"), QStringLiteral("Q4 numbers.xlsx"), workbook,
                          QStringLiteral("OneDrive") + arrow + QStringLiteral("Work"), at(-3, 16, 0))};
    case Source::dropbox:
        return {driveFile(source, QStringLiteral("mix"), QStringLiteral("Low tide mix 3.wav"), QStringLiteral("Waveform audio"),
                          QStringLiteral("Dropbox") + arrow + QStringLiteral("Music"), at(-1, 23, 0))};
    // A source that is no drive gets an empty list, not an error. Because of this default,
    // compilers' usual switch warning stays silent about a new drive, which would simply have no
    // rows until it gets a case.
    default: return {};
    }
}

// Passes the source through to page, so one set of hosts serves several browsers and the ids still
// differ. Each browser's container begins with its own word for a top folder, such as "Bookmarks
// bar", "Favorites bar" or "Bookmarks Toolbar". No row sets unread, so page's default of false
// holds.
QList<Item> Demo::browser(Source source)
{
    const QString bookmark = QStringLiteral("bookmark");
    switch (source) {
    case Source::chrome:
        return {
            page(source, QStringLiteral("anchors"), howToHost, QStringLiteral("Plaster anchors that actually hold"),
                 QStringLiteral("Bookmarks bar") + arrow + QStringLiteral("Kitchen"), bookmark, at(-1, 21, 0)),
            page(source, QStringLiteral("buspass"), railHost, QStringLiteral("Kyoto one-day bus pass"),
                 QStringLiteral("Bookmarks bar") + arrow + QStringLiteral("Japan"), bookmark, at(-3, 22, 0)),
            page(source, QStringLiteral("brief"), documentsHost, studio + QStringLiteral(" brief"),
                 QStringLiteral("Work") + arrow + studio, bookmark, at(-2, 10, 0)),
        };
    case Source::edge:
        return {page(source, QStringLiteral("timesheet"), workplaceHost, QStringLiteral("Timesheet"), QStringLiteral("Favorites bar"),
                     bookmark, at(-7, 9, 0))};
    case Source::firefox:
        return {page(source, QStringLiteral("amp"), recordingHost, QStringLiteral("Bass amp settings that work"),
                     QStringLiteral("Bookmarks Toolbar"), bookmark, at(-5, 23, 0))};
    default: return {};
    }
}
