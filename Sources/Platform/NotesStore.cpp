/*
 * Keeps accounts, folders and notes as rows of one SQLite file and reads an HTML body as plain
 * text. Rows come back through folderOf and noteOf, and NotesStore caches none, so a Folder or
 * Note in hand is a snapshot that later writes do not update. The rows a change refers to are
 * looked up first, because the tables declare no foreign keys and an UPDATE of a missing row would
 * pass unnoticed. New ids come from newId, which draws on one counter for all entities.
 */
#include "NotesStore.h"

#include "StoreFile.h"

#include <QUuid>

namespace {

// The statements can be run again on an existing store: tables are made only when missing, and the
// seed rows are skipped once meta holds 'seeded'. That row goes in last, since the inserts before
// it test for its absence. BEGIN IMMEDIATE takes the write lock first, so two processes opening a
// new file cannot both seed it. The counter starts at 3 because the seed rows use p1 to p3;
// AUTOINCREMENT then gives 4 next and never hands out a number twice.
const QStringList notesStoreSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS accounts(id TEXT PRIMARY KEY, name TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS folders(id TEXT PRIMARY KEY, name TEXT NOT NULL, account TEXT NOT NULL, "
                   "parent TEXT, trash INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS notes(id TEXT PRIMARY KEY, folder TEXT NOT NULL, body TEXT NOT NULL, "
                   "created REAL NOT NULL, modified REAL NOT NULL, locked INTEGER NOT NULL, attachments INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS counter(n INTEGER PRIMARY KEY AUTOINCREMENT, entity TEXT)"),
    QStringLiteral("BEGIN IMMEDIATE"),
    QStringLiteral("INSERT OR IGNORE INTO meta SELECT 'store', upper(hex(randomblob(4))) || '-' || upper(hex(randomblob(2))) "
                   "|| '-' || upper(hex(randomblob(2))) || '-' || upper(hex(randomblob(2))) || '-' || upper(hex(randomblob(6)))"),
    QStringLiteral("INSERT OR IGNORE INTO accounts SELECT 'x-coredata://' || (SELECT value FROM meta WHERE key='store') "
                   "|| '/ICAccount/p1', 'On My Mac' WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='seeded')"),
    QStringLiteral("INSERT OR IGNORE INTO folders SELECT 'x-coredata://' || (SELECT value FROM meta WHERE key='store') "
                   "|| '/ICFolder/p2', 'Notes', (SELECT id FROM accounts), NULL, 0 WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='seeded')"),
    QStringLiteral("INSERT OR IGNORE INTO folders SELECT 'x-coredata://' || (SELECT value FROM meta WHERE key='store') "
                   "|| '/ICFolder/p3', 'Recently Deleted', (SELECT id FROM accounts), NULL, 1 "
                   "WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='seeded')"),
    QStringLiteral("INSERT OR IGNORE INTO counter SELECT 3, 'seed' WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='seeded')"),
    QStringLiteral("INSERT OR IGNORE INTO meta VALUES('seeded', '1')"),
    QStringLiteral("COMMIT"),
};

// folderOf and noteOf read these columns by position, so the order here and the indexes there have
// to change together.
constexpr char folderColumns[] = "id, name, account, parent, trash";
constexpr char noteColumns[] = "id, folder, body, created, modified, locked, attachments";

NotesStore::Folder folderOf(const QVariantList &row)
{
    NotesStore::Folder folder{.id = row[0].toString(), .name = row[1].toString(), .account = row[2].toString(),
                              .trash = row[4].toBool()};
    if (row[3].isValid())
        folder.parent = row[3].toString();
    return folder;
}

NotesStore::Note noteOf(const QVariantList &row)
{
    return {.id = row[0].toString(), .folder = row[1].toString(), .body = row[2].toString(),
            .created = Date{row[3].toDouble()}, .modified = Date{row[4].toDouble()}, .locked = row[5].toBool(),
            .attachments = row[6].toInt()};
}

const QStringList blockTags = {
    QStringLiteral("div"), QStringLiteral("p"), QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
    QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("li"), QStringLiteral("ul"),
    QStringLiteral("ol"), QStringLiteral("tr"), QStringLiteral("table"), QStringLiteral("blockquote"),
    QStringLiteral("pre"), QStringLiteral("body"), QStringLiteral("html"),
};
const QStringList hiddenTags = {QStringLiteral("head"), QStringLiteral("style"), QStringLiteral("script"),
                                QStringLiteral("title")};

// Decodes the text between "&" and ";". Names match by exact case; "#65" and "#x41" both give "A".
// Zero, surrogates and values beyond 0x10FFFF are refused, and plaintext() then leaves the source
// text as it stands.
std::optional<QString> entity(const QString &name)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QString(QChar(0x00A0))},
    };
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                     : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        const char32_t character = code;
        return QString::fromUcs4(&character, 1);
    }
    const auto found = named.constFind(name);
    if (found == named.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

QString NotesStore::Note::name() const
{
    const QString text = plaintext();
    // Without a line break indexOf gives -1, and left(-1) returns the whole text.
    return text.left(text.indexOf(QLatin1Char('\n'))).trimmed();
}

// One pass with one pending blank: white space only sets the flag, and append() writes a single
// blank when text follows on the same line. For example, a div holding "a", two blanks and "b",
// followed by a div holding "c", gives "a b", one break at the first closing tag, none at the next
// opening tag, then "c"; the break after it is chopped at the end.
QString NotesStore::plaintext(const QString &html)
{
    QString out;
    bool space = false;
    auto append = [&](const QString &text) {
        if (space && !out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char(' ');
        space = false;
        out += text;
    };
    // Adds no break at the start or after another, so nested and adjacent blocks share one. A br
    // writes its own break directly, so an empty line made of a div with a br survives.
    auto blockEdge = [&] {
        space = false;
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
    };
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            // Comments are matched before tags because they may contain ">"; one that is never
            // closed swallows the rest.
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? html.size() : end + 3;
                continue;
            }
            const qsizetype end = html.indexOf(QLatin1Char('>'), i);
            // A "<" with no ">" after it is no tag: the rest is taken over as it is, without
            // decoding entities or merging white space.
            if (end < 0) {
                append(html.mid(i));
                break;
            }
            const QString tag = html.mid(i + 1, end - i - 1);
            const bool closing = tag.startsWith(QLatin1Char('/'));
            QString name;
            // The name ends at the first character that is no letter or digit, so "br/" gives "br"
            // and attributes are left out.
            for (qsizetype k = closing ? 1 : 0; k < tag.size() && tag[k].isLetterOrNumber(); ++k)
                name += tag[k].toLower();
            i = end + 1;
            // The content of a hidden element is skipped along with its closing tag; without one
            // the rest of the source is dropped.
            if (!closing && hiddenTags.contains(name)) {
                const qsizetype close = html.indexOf(QLatin1String("</") + name, i, Qt::CaseInsensitive);
                const qsizetype after = close < 0 ? -1 : html.indexOf(QLatin1Char('>'), close);
                i = after < 0 ? html.size() : after + 1;
            } else if (name == QLatin1String("br")) {
                space = false;
                out += QLatin1Char('\n');
            } else if (blockTags.contains(name)) {
                blockEdge();
            }
            continue;
        }
        if (c == QLatin1Char('&')) {
            const qsizetype end = html.indexOf(QLatin1Char(';'), i);
            // Rules out an empty name and allows at most nine characters before the ";", enough
            // for "#x10FFFF" with its eight. A lone ampersand in prose thus does not reach for a
            // distant semicolon.
            if (end > i + 1 && end - i <= 10) {
                if (const std::optional<QString> decoded = entity(html.mid(i + 1, end - i - 1))) {
                    append(*decoded);
                    i = end + 1;
                    continue;
                }
            }
            // Nothing was decoded: the ampersand counts as text and the scan goes on right behind
            // it, so an unknown name appears as written.
            append(QStringLiteral("&"));
            ++i;
            continue;
        }
        // The no-break space is not among these, so it is kept as text and never merged.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
            || c == QLatin1Char('\f')) {
            space = true;
            ++i;
            continue;
        }
        append(QString(c));
        ++i;
    }
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

NotesStore::NotesStore(const QString &path) : file(std::make_unique<StoreFile>(path, notesStoreSchema)) {}

// Defined here because deleting the StoreFile needs its full type, which the header only declares.
NotesStore::~NotesStore() = default;

QString NotesStore::defaultPath()
{
    return StoreFile::defaultPath(QStringLiteral("notes.sqlite"));
}

// Drawing the number and building the id are one statement, so two processes cannot get the same
// one. In a new store a first call for "ICNote" returns an id ending in "/ICNote/p4", and a folder
// made next ends in "/ICFolder/p5".
QString NotesStore::newId(const QString &entity)
{
    const QList<QVariantList> rows = file->rows(QStringLiteral("INSERT INTO counter(entity) VALUES(?) RETURNING "
                                                               "'x-coredata://' || (SELECT value FROM meta WHERE key='store') "
                                                               "|| '/' || entity || '/p' || n"),
                                                {entity});
    return rows.value(0).value(0).toString();
}

QList<NotesStore::Account> NotesStore::accounts() const
{
    QList<Account> result;
    for (const QVariantList &row : file->rows(QStringLiteral("SELECT id, name FROM accounts ORDER BY rowid")))
        result.append({row[0].toString(), row[1].toString()});
    return result;
}

NotesStore::Account NotesStore::defaultAccount() const
{
    const QList<Account> all = accounts();
    if (all.isEmpty())
        throw StoreError(QStringLiteral("Notes got an error: There is no account."));
    return all.first();
}

NotesStore::Account NotesStore::addAccount(const QString &name)
{
    Account account{newId(QStringLiteral("ICAccount")), name};
    file->run(QStringLiteral("INSERT INTO accounts VALUES(?, ?)"), {account.id, account.name});
    return account;
}

QList<NotesStore::Folder> NotesStore::folders(const QString &account) const
{
    QList<Folder> result;
    const QString sql = QStringLiteral("SELECT %1 FROM folders WHERE account=? ORDER BY rowid").arg(QLatin1String(folderColumns));
    for (const QVariantList &row : file->rows(sql, {account}))
        result.append(folderOf(row));
    return result;
}

QList<NotesStore::Folder> NotesStore::subfolders(const QString &folder) const
{
    QList<Folder> result;
    const QString sql = QStringLiteral("SELECT %1 FROM folders WHERE parent=? ORDER BY rowid").arg(QLatin1String(folderColumns));
    for (const QVariantList &row : file->rows(sql, {folder}))
        result.append(folderOf(row));
    return result;
}

std::optional<NotesStore::Folder> NotesStore::folder(const QString &id) const
{
    const QString sql = QStringLiteral("SELECT %1 FROM folders WHERE id=?").arg(QLatin1String(folderColumns));
    const QList<QVariantList> rows = file->rows(sql, {id});
    if (rows.isEmpty())
        return std::nullopt;
    return folderOf(rows.first());
}

std::optional<NotesStore::Folder> NotesStore::folderNamed(const QString &account, const QString &name) const
{
    const QString sql = QStringLiteral("SELECT %1 FROM folders WHERE account=? AND name=? ORDER BY rowid LIMIT 1")
                            .arg(QLatin1String(folderColumns));
    const QList<QVariantList> rows = file->rows(sql, {account, name});
    if (rows.isEmpty())
        return std::nullopt;
    return folderOf(rows.first());
}

NotesStore::Folder NotesStore::requireFolder(const QString &id) const
{
    const std::optional<Folder> found = folder(id);
    if (!found)
        throw StoreError(QStringLiteral("Notes got an error: Can’t get folder id \"%1\".").arg(id));
    return *found;
}

// The account and the parent are checked before an id is drawn. Refusing a parent from another
// account keeps each folder tree within one account. The row is stored with trash 0; trash() sets
// the mark afterwards.
NotesStore::Folder NotesStore::makeFolder(const QString &account, const QString &name, const std::optional<QString> &parent)
{
    if (file->rows(QStringLiteral("SELECT 1 FROM accounts WHERE id=?"), {account}).isEmpty())
        throw StoreError(QStringLiteral("Notes got an error: Can’t get account id \"%1\".").arg(account));
    if (parent && requireFolder(*parent).account != account)
        throw StoreError(QStringLiteral("Notes got an error: A folder can only hold folders of its own account."));
    Folder made{.id = newId(QStringLiteral("ICFolder")), .name = name, .account = account, .parent = parent};
    file->run(QStringLiteral("INSERT INTO folders VALUES(?, ?, ?, ?, 0)"),
              {made.id, made.name, made.account, parent ? QVariant(*parent) : QVariant()});
    return made;
}

void NotesStore::renameFolder(const QString &id, const QString &name)
{
    requireFolder(id);
    file->run(QStringLiteral("UPDATE folders SET name=? WHERE id=?"), {name, id});
}

// Finds the folder by its mark, not its name, so renaming it does no harm.
NotesStore::Folder NotesStore::trash(const QString &account)
{
    const QString sql = QStringLiteral("SELECT %1 FROM folders WHERE account=? AND trash=1 ORDER BY rowid LIMIT 1")
                            .arg(QLatin1String(folderColumns));
    const QList<QVariantList> rows = file->rows(sql, {account});
    if (!rows.isEmpty())
        return folderOf(rows.first());
    Folder made = makeFolder(account, QStringLiteral("Recently Deleted"));
    file->run(QStringLiteral("UPDATE folders SET trash=1 WHERE id=?"), {made.id});
    made.trash = true;
    return made;
}

// Nested folders are passed over as well as the trash. An account from addAccount() starts without
// folders, so unless one was made since, the first call here makes "Notes".
NotesStore::Folder NotesStore::defaultFolder(const QString &account)
{
    for (const Folder &candidate : folders(account)) {
        if (!candidate.trash && !candidate.parent)
            return candidate;
    }
    return makeFolder(account, QStringLiteral("Notes"));
}

QList<NotesStore::Note> NotesStore::notes(const QString &folder) const
{
    QList<Note> result;
    const QString sql = QStringLiteral("SELECT %1 FROM notes WHERE folder=? ORDER BY rowid").arg(QLatin1String(noteColumns));
    for (const QVariantList &row : file->rows(sql, {folder}))
        result.append(noteOf(row));
    return result;
}

std::optional<NotesStore::Note> NotesStore::note(const QString &id) const
{
    const QString sql = QStringLiteral("SELECT %1 FROM notes WHERE id=?").arg(QLatin1String(noteColumns));
    const QList<QVariantList> rows = file->rows(sql, {id});
    if (rows.isEmpty())
        return std::nullopt;
    return noteOf(rows.first());
}

NotesStore::Note NotesStore::requireNote(const QString &id) const
{
    const std::optional<Note> found = note(id);
    if (!found)
        throw StoreError(QStringLiteral("Notes got an error: Can’t get note id \"%1\".").arg(id));
    return *found;
}

NotesStore::Note NotesStore::makeNote(const QString &folder, const QString &html)
{
    const Date now = Date::now();
    Note made{.folder = folder, .body = html, .created = now, .modified = now};
    addNote(made);
    return made;
}

// The folder is checked before an id is drawn, so a refused note uses up no number. A given id is
// stored as it is, and the primary key refuses one already in the table.
void NotesStore::addNote(Note &note)
{
    requireFolder(note.folder);
    if (note.id.isEmpty())
        note.id = newId(QStringLiteral("ICNote"));
    file->run(QStringLiteral("INSERT INTO notes VALUES(?, ?, ?, ?, ?, ?, ?)"),
              {note.id, note.folder, note.body, note.created.seconds, note.modified.seconds, note.locked, note.attachments});
}

// A locked note refuses a new body before anything is written; moveNote() and deleteNote() do not
// look at the lock.
void NotesStore::setBody(const QString &id, const QString &html)
{
    const Note existing = requireNote(id);
    if (existing.locked)
        throw StoreError(QStringLiteral("Notes got an error: The note is locked."));
    file->run(QStringLiteral("UPDATE notes SET body=?, modified=? WHERE id=?"), {html, Date::now().seconds, id});
}

// Leaves the modification date alone, so a move does not make the note look edited.
void NotesStore::moveNote(const QString &id, const QString &folder)
{
    requireNote(id);
    requireFolder(folder);
    file->run(QStringLiteral("UPDATE notes SET folder=? WHERE id=?"), {folder, id});
}

// The note's own folder decides the stage. From "Notes" the first call moves it to the account's
// trash, which trash() makes if need be, and the id stays valid; a second call finds it there and
// deletes the row.
void NotesStore::deleteNote(const QString &id)
{
    const Note existing = requireNote(id);
    const Folder holder = requireFolder(existing.folder);
    if (holder.trash) {
        file->run(QStringLiteral("DELETE FROM notes WHERE id=?"), {id});
        return;
    }
    moveNote(id, trash(holder.account).id);
}
