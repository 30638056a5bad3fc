/*
 * Answers metadata queries by walking folders and testing each file on the spot, and reads and
 * writes the tags kept in extended attributes. Parser turns the query text into a tree of Nodes
 * and throws ParseError on bad text, which search and isValid both catch. search then walks the
 * scopes, builds a Candidate for each path and keeps those that matches accepts. Sorting comes
 * before the limit is applied, and the kinds are filled in last, for the surviving entries alone.
 * The configured roots are shared between calls and guarded by rootsLock.
 */
#include "MetadataIndex.h"

#include "PlistValue.h"
#include "TypeRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <variant>

namespace {

// Guards configuredRoots, which may be replaced while another thread asks for it. roots returns a
// copy, so no caller holds a reference past the lock.
std::mutex rootsLock;
// Unset means the home folder. A list that is set but empty is different: a search without scopes
// then walks nothing.
std::optional<QStringList> configuredRoots;

// ---- Query language ----

enum class Attribute { name, displayName, path, contentType, kind, tags, modified, changed, lastUsed };
enum class Op { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual };

// The text of a string comparison after unescaping. A plain star in it is a wildcard, while U+FFFF
// marks a literal star, so the two stay distinct once the backslashes are gone.
struct Pattern {
    QString text;
    bool ignoreCase = false;
    bool ignoreDiacritics = false;
};

// A date bound, kept unresolved until matching so that resolve can work it out against the
// search's own now. The offset counts days for $time.today.
struct TimeValue {
    bool today = true; // else now
    double offset = 0;
    bool literal = false; // offset is then seconds since 2001
};

// Logical nodes use children, and a notNode has exactly one; compare nodes use attribute, op and
// value. The parser stores a TimeValue for date attributes and a Pattern for the rest. matches
// relies on that pairing, since std::get throws on the wrong alternative.
struct Node {
    enum class Type { orNode, andNode, notNode, compare } type = Type::compare;
    std::vector<std::unique_ptr<Node>> children;
    Attribute attribute = Attribute::name;
    Op op = Op::equal;
    std::variant<Pattern, TimeValue> value;
};

// Names are looked up exactly, case included, and one that is not listed makes the whole query
// invalid.
const QHash<QString, Attribute> &attributeNames()
{
    static const QHash<QString, Attribute> names{
        {QStringLiteral("kMDItemFSName"), Attribute::name},
        {QStringLiteral("kMDItemDisplayName"), Attribute::displayName},
        {QStringLiteral("kMDItemPath"), Attribute::path},
        {QStringLiteral("kMDItemContentType"), Attribute::contentType},
        {QStringLiteral("kMDItemKind"), Attribute::kind},
        {QStringLiteral("kMDItemUserTags"), Attribute::tags},
        {QStringLiteral("kMDItemContentModificationDate"), Attribute::modified},
        {QStringLiteral("kMDItemFSContentChangeDate"), Attribute::changed},
        {QStringLiteral("kMDItemLastUsedDate"), Attribute::lastUsed},
    };
    return names;
}

bool isDateAttribute(Attribute attribute)
{
    return attribute == Attribute::modified || attribute == Attribute::changed || attribute == Attribute::lastUsed;
}

struct ParseError {};

// Recursive descent, loosest operator first: parseOr calls parseAnd, which calls parseUnary, so a
// || b && c becomes or(a, and(b, c)). The text is held by reference and must outlive the parser.
// Position and depth are never reset, so each parse needs a fresh Parser.
class Parser {
public:
    explicit Parser(const QString &text) : text(text) {}

    std::unique_ptr<Node> parse()
    {
        auto node = parseOr();
        skipBlanks();
        // Without this check, a query with trailing text such as a stray ")" would run on its
        // valid beginning alone.
        if (position != text.size())
            throw ParseError{};
        return node;
    }

private:
    const QString &text;
    qsizetype position = 0;

    void skipBlanks()
    {
        while (position < text.size() && text[position].isSpace())
            ++position;
    }
    // Skips blanks even when the token is absent, and accepts a bare prefix, so callers must try
    // longer tokens before shorter ones.
    bool take(QLatin1String token)
    {
        skipBlanks();
        if (QStringView(text).mid(position).startsWith(token)) {
            position += token.size();
            return true;
        }
        return false;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto first = parseAnd();
        // Only looks ahead. A lone operand is returned unwrapped, so an orNode has at least two
        // children.
        if (!QStringView(text).mid(position).trimmed().startsWith(QLatin1String("||")))
            return first;
        auto node = std::make_unique<Node>();
        node->type = Node::Type::orNode;
        node->children.push_back(std::move(first));
        while (take(QLatin1String("||")))
            node->children.push_back(parseAnd());
        return node;
    }

    // A chain is collected into one flat node: a && b && c gives three children rather than nested
    // pairs, so long chains do not deepen the tree.
    std::unique_ptr<Node> parseAnd()
    {
        auto first = parseUnary();
        if (!QStringView(text).mid(position).trimmed().startsWith(QLatin1String("&&")))
            return first;
        auto node = std::make_unique<Node>();
        node->type = Node::Type::andNode;
        node->children.push_back(std::move(first));
        while (take(QLatin1String("&&")))
            node->children.push_back(parseUnary());
        return node;
    }

    std::unique_ptr<Node> parseUnary()
    {
        skipBlanks();
        // A "!" directly before "=" is not a negation. It falls through to parseComparison, where
        // identifier rejects it.
        if (position < text.size() && text[position] == QLatin1Char('!') &&
            !(position + 1 < text.size() && text[position + 1] == QLatin1Char('='))) {
            ++position;
            auto node = std::make_unique<Node>();
            node->type = Node::Type::notNode;
            enter();
            node->children.push_back(parseUnary());
            --depth;
            return node;
        }
        if (take(QLatin1String("("))) {
            enter();
            auto inner = parseOr();
            --depth;
            if (!take(QLatin1String(")")))
                throw ParseError{};
            return inner;
        }
        return parseComparison();
    }

    // Brackets and negations inside one another: deeper text does not parse, so no query can
    // exhaust the stack.
    static constexpr int maximumDepth = 256;
    // Counts the levels open now, not all those met so far: (a) || (b) never goes above 1. A throw
    // skips the decrement, but it also ends the parse.
    int depth = 0;

    void enter()
    {
        if (++depth > maximumDepth)
            throw ParseError{};
    }

    QString identifier()
    {
        skipBlanks();
        const qsizetype start = position;
        while (position < text.size() && (text[position].isLetterOrNumber() || text[position] == QLatin1Char('_')))
            ++position;
        // This also rejects an empty query and a missing operand, as in a && with nothing after
        // it.
        if (position == start)
            throw ParseError{};
        return text.mid(start, position - start);
    }

    double number()
    {
        skipBlanks();
        const qsizetype start = position;
        if (position < text.size() && (text[position] == QLatin1Char('-') || text[position] == QLatin1Char('+')))
            ++position;
        // Exponents are not read: "1e5" gives 1 and leaves "e5" behind, which then fails the query
        // in the caller.
        while (position < text.size() && (text[position].isDigit() || text[position] == QLatin1Char('.')))
            ++position;
        QByteArray digits = text.mid(start, position - start).toLatin1();
        // from_chars accepts a leading minus but no plus.
        if (digits.startsWith('+'))
            digits.remove(0, 1);
        double value = 0;
        const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
        // The conversion must use up every character, or "1.2.3" would pass as 1.2.
        if (digits.isEmpty() || error != std::errc() || end != digits.constData() + digits.size())
            throw ParseError{};
        return value;
    }

    Op comparison()
    {
        skipBlanks();
        // Order matters because take accepts a prefix: with "<" ahead of "<=", the text "<= 5"
        // would leave "= 5" for the operand. A single "=" means the same as "==".
        static const std::pair<QLatin1String, Op> ops[] = {
            {QLatin1String("=="), Op::equal},       {QLatin1String("!="), Op::notEqual},
            {QLatin1String("<="), Op::lessOrEqual}, {QLatin1String(">="), Op::greaterOrEqual},
            {QLatin1String("<"), Op::less},         {QLatin1String(">"), Op::greater},
            {QLatin1String("="), Op::equal},
        };
        for (const auto &[token, op] : ops) {
            if (take(token))
                return op;
        }
        throw ParseError{};
    }

    Pattern string()
    {
        skipBlanks();
        if (position >= text.size() || text[position] != QLatin1Char('"'))
            throw ParseError{};
        ++position;
        Pattern pattern;
        for (;;) {
            // The text ran out before the closing quote.
            if (position >= text.size())
                throw ParseError{};
            const QChar c = text[position++];
            if (c == QLatin1Char('"'))
                break;
            if (c == QLatin1Char('\\') && position < text.size()) {
                const QChar escaped = text[position++];
                // A backslashed star stands for itself, not for any run of characters.
                pattern.text += escaped == QLatin1Char('*') ? QChar(0xFFFF) : escaped;
                continue;
            }
            pattern.text += c;
        }
        // Modifiers must touch the closing quote: "abc"cd sets both flags. After a blank, the
        // letter is left over and the query fails, as it does for any letter other than c or d.
        while (position < text.size() && text[position].isLetter()) {
            const QChar modifier = text[position++];
            if (modifier == QLatin1Char('c'))
                pattern.ignoreCase = true;
            else if (modifier == QLatin1Char('d'))
                pattern.ignoreDiacritics = true;
            else
                throw ParseError{};
        }
        return pattern;
    }

    TimeValue time()
    {
        skipBlanks();
        TimeValue value;
        if (take(QLatin1String("$time.today"))) {
            value.today = true;
        } else if (take(QLatin1String("$time.now"))) {
            value.today = false;
        } else {
            value.literal = true;
            value.offset = number();
            return value;
        }
        if (!take(QLatin1String("(")))
            throw ParseError{};
        skipBlanks();
        // Empty brackets are allowed and keep the offset at 0, so $time.now() is the present
        // moment.
        if (position < text.size() && text[position] != QLatin1Char(')'))
            value.offset = number();
        if (!take(QLatin1String(")")))
            throw ParseError{};
        return value;
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto node = std::make_unique<Node>();
        const auto found = attributeNames().constFind(identifier());
        if (found == attributeNames().constEnd())
            throw ParseError{};
        node->attribute = *found;
        node->op = comparison();
        if (isDateAttribute(node->attribute)) {
            node->value = time();
        } else {
            // Ordering operators are refused for strings here, which lets matches read any
            // operator other than equal as notEqual.
            if (node->op != Op::equal && node->op != Op::notEqual)
                throw ParseError{};
            node->value = string();
        }
        return node;
    }
};

// ---- Matching ----

QString folded(const QString &text, const Pattern &pattern)
{
    QString result = text;
    if (pattern.ignoreDiacritics) {
        // Decomposition splits an accented letter into its base and combining marks, and dropping
        // the marks leaves the base: "é" becomes "e". Without this flag nothing is normalized, so
        // composed and decomposed spellings of the same text differ.
        const QString decomposed = result.normalized(QString::NormalizationForm_D);
        result.clear();
        for (const QChar c : decomposed) {
            if (c.category() != QChar::Mark_NonSpacing)
                result += c;
        }
    }
    if (pattern.ignoreCase)
        result = result.toCaseFolded();
    return result;
}

// Glob match where "*" is any run of characters and U+FFFF stands for a literal star.
bool globMatch(QStringView text, QStringView pattern)
{
    // Only the latest star needs a way back, so no recursion is used. starP is its place and starT
    // the text position where its run ends for now. For "abcbd" against "a*bd", the star first
    // takes nothing and "b" matches, but "c" is not "d". The run grows to "b", then to "bc", after
    // which "bd" matches to the end.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == text[t] || (pattern[p] == QChar(0xFFFF) && text[t] == QLatin1Char('*')))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// The pattern must cover the whole text: "port" does not match "report", but "*port" does. Both
// sides are folded alike, which leaves stars and the U+FFFF marker intact.
bool textMatches(const QString &text, const Pattern &pattern)
{
    return globMatch(folded(text, pattern), folded(pattern.text, pattern));
}

Date resolve(const TimeValue &value, Date now)
{
    if (value.literal)
        return Date{value.offset};
    if (!value.today)
        return now.adding(value.offset);
    // Works in calendar days of the system time zone instead of fixed 24-hour blocks, so a
    // daylight saving change does not shift the bound. At 15:00 on a Tuesday, $time.today(-1) is
    // the start of Monday. A fraction is dropped, so -1.5 acts as -1.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDate day = now.toDateTime(zone).date().addDays(qint64(value.offset));
    return Date::fromDateTime(day.startOfDay(zone));
}

// What the query needs of a file, read only when asked.
struct Candidate {
    MetadataIndex::Entry entry;
    std::optional<bool> tagsRead;
    const QHash<QString, Date> *recent = nullptr;
    struct stat info {};

    const QStringList &tags()
    {
        // The flag is set even when nothing was found, so an untagged file is not read again for
        // each tag comparison. Tags that do not parse count as none.
        if (!tagsRead) {
            if (const auto bytes = MetadataIndex::tagAttributeBytes(entry.path))
                entry.tags = MetadataIndex::parseTagList(*bytes).value_or(QStringList());
            tagsRead = true;
        }
        return entry.tags;
    }
};

bool compareDates(Date value, Op op, Date bound)
{
    switch (op) {
    case Op::equal: return value == bound;
    case Op::notEqual: return value != bound;
    case Op::less: return value < bound;
    case Op::lessOrEqual: return value <= bound;
    case Op::greater: return value > bound;
    case Op::greaterOrEqual: return value >= bound;
    }
    return false;
}

bool matches(const Node &node, Candidate &candidate, Date now)
{
    switch (node.type) {
    case Node::Type::orNode:
        // Children are tried in order until one decides the result, so a cheap test written before
        // a tag test can save reading the attribute.
        return std::any_of(node.children.begin(), node.children.end(),
                           [&](const auto &child) { return matches(*child, candidate, now); });
    case Node::Type::andNode:
        return std::all_of(node.children.begin(), node.children.end(),
                           [&](const auto &child) { return matches(*child, candidate, now); });
    case Node::Type::notNode:
        return !matches(*node.children.front(), candidate, now);
    case Node::Type::compare:
        break;
    }
    const MetadataIndex::Entry &entry = candidate.entry;
    if (isDateAttribute(node.attribute)) {
        const std::optional<Date> value = node.attribute == Attribute::modified ? entry.modified
                                          : node.attribute == Attribute::changed ? entry.changed
                                                                                 : entry.lastUsed;
        // A missing date fails every operator, even !=. Only an enclosing negation can accept such
        // a file.
        return value && compareDates(*value, node.op, resolve(std::get<TimeValue>(node.value), now));
    }
    const Pattern &pattern = std::get<Pattern>(node.value);
    const bool wantMatch = node.op == Op::equal;
    if (node.attribute == Attribute::tags) {
        const QStringList &tags = candidate.tags();
        // An untagged file fails != as well: a != "x" test on tags skips it, while !( == "x")
        // accepts it.
        if (tags.isEmpty())
            return false;
        QStringList names;
        // A stored tag may carry more after a line feed; only the part before it is compared.
        for (const QString &tag : tags)
            names << tag.section(QLatin1Char('\n'), 0, 0);
        // With != the file matches when none of its tags does: one tagged Red and Blue fails !=
        // "Red", although Blue differs.
        const bool any = std::any_of(names.begin(), names.end(), [&](const QString &name) { return textMatches(name, pattern); });
        return any == wantMatch;
    }
    QString value;
    switch (node.attribute) {
    case Attribute::name:
    case Attribute::displayName: value = entry.name; break;
    case Attribute::path: value = entry.path; break;
    case Attribute::contentType: value = entry.contentType; break;
    case Attribute::kind:
        // Judged by the name alone, without opening the file. The comment is a translated
        // description, so what a query matches here depends on the user's language.
        value = QMimeDatabase().mimeTypeForFile(entry.path, QMimeDatabase::MatchExtension).comment();
        break;
    default: break;
    }
    return textMatches(value, pattern) == wantMatch;
}

// ---- Files ----

std::optional<Date> dateOf(const timespec &time)
{
    // An all-zero time is taken as no date, not as the start of 1970.
    if (time.tv_sec == 0 && time.tv_nsec == 0)
        return std::nullopt;
    return Date::fromSince1970(double(time.tv_sec) + double(time.tv_nsec) / 1e9);
}

QString contentTypeOf(const QString &name, bool folder)
{
    if (folder)
        return QStringLiteral("public.folder");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot must have something on both sides: ".profile" and "name." have no extension here,
    // and "a.tar.gz" has "gz". Names without a known extension get the general data type.
    if (dot > 0 && dot + 1 < name.size()) {
        if (const auto type = TypeRegistry::typeForExtension(name.mid(dot + 1)))
            return *type;
    }
    return QString(TypeRegistry::data);
}

// Last-used dates from the desktop's recently-used list, by local path.
QHash<QString, Date> recentlyUsed()
{
    QHash<QString, Date> dates;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QFile file(dataHome + QStringLiteral("/recently-used.xbel"));
    if (!file.open(QIODevice::ReadOnly))
        return dates;
    QXmlStreamReader xml(&file);
    // atEnd also turns true on a syntax error, so a damaged list still yields the bookmarks before
    // the damage.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("bookmark"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QUrl url(attributes.value(QLatin1String("href")).toString());
        if (!url.isLocalFile())
            continue;
        std::optional<Date> used;
        // The first of these that holds a valid time wins, so "modified" counts only when
        // "visited" is missing or unreadable.
        for (const char *key : {"visited", "modified", "added"}) {
            const QDateTime time = QDateTime::fromString(attributes.value(QLatin1String(key)).toString(), Qt::ISODateWithMs);
            if (time.isValid()) {
                used = Date::fromDateTime(time);
                break;
            }
        }
        if (used) {
            const QString path = url.toLocalFile();
            // A path listed more than once keeps its latest date.
            if (!dates.contains(path) || dates[path] < *used)
                dates.insert(path, *used);
        }
    }
    return dates;
}

// A folder that cannot be opened gives an empty list, so the walk passes over it. readdir promises
// no order; sorting makes the walk repeatable.
QStringList sortedNames(const QString &folder)
{
    QStringList names;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *item = readdir(dir)) {
        const QByteArray name(item->d_name);
        if (name != "." && name != "..")
            names << QFile::decodeName(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

template<typename Visit>
void walk(const QString &folder, Visit &visit, int depth = 0)
{
    // The scope is level 0, and folders down to level 64 are still listed.
    if (depth > 64)
        return;
    for (const QString &name : sortedNames(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat info {};
        // stat follows links, so a link is reported with its target's dates and type. lstat steps
        // in for a dangling link, which would otherwise be left out.
        if (stat(QFile::encodeName(path).constData(), &info) != 0 && lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        visit(path, name, info);
        // Links to folders are not followed, so a walk cannot loop or leave its scope.
        struct stat own {};
        const bool link = lstat(QFile::encodeName(path).constData(), &own) == 0 && S_ISLNK(own.st_mode);
        // A hidden folder is visited but not entered. Only names found during the walk are tested,
        // so a scope that itself begins with a dot is still walked.
        if (S_ISDIR(info.st_mode) && !link && !name.startsWith(QLatin1Char('.')))
            walk(path, visit, depth + 1);
    }
}

} // namespace

QStringList MetadataIndex::roots()
{
    std::lock_guard guard(rootsLock);
    return configuredRoots.value_or(QStringList{QDir::homePath()});
}

void MetadataIndex::setRoots(const std::optional<QStringList> &roots)
{
    std::lock_guard guard(rootsLock);
    configuredRoots = roots;
}

// Uses the same Parser as search, so exactly the queries rejected here make search return early
// with nothing because of their text.
bool MetadataIndex::isValid(const QString &query)
{
    try {
        Parser(query).parse();
        return true;
    } catch (const ParseError &) {
        return false;
    }
}

QList<MetadataIndex::Entry> MetadataIndex::search(const QString &query, const std::optional<QStringList> &scopes, int limit)
{
    std::unique_ptr<Node> root;
    try {
        root = Parser(query).parse();
    } catch (const ParseError &) {
        return {};
    }
    if (limit <= 0)
        return {};
    // Taken once, so relative bounds stay the same for every file however long the walk lasts.
    const Date now = Date::now();
    const QHash<QString, Date> recent = recentlyUsed();
    QList<Entry> found;
    QSet<QString> seen;
    auto visit = [&](const QString &path, const QString &name, const struct stat &info) {
        // Scopes may overlap, such as a folder and its parent; a file already found is not added
        // twice.
        if (seen.contains(path))
            return;
        Candidate candidate;
        candidate.entry.path = path;
        candidate.entry.name = name;
        candidate.entry.modified = dateOf(info.st_mtim);
        candidate.entry.changed = dateOf(info.st_ctim);
        candidate.entry.contentType = contentTypeOf(name, S_ISDIR(info.st_mode));
        const auto used = recent.constFind(path);
        // The file's access time stands in when the desktop's list does not know the path.
        candidate.entry.lastUsed = used != recent.constEnd() ? std::optional<Date>(*used) : dateOf(info.st_atim);
        if (!matches(*root, candidate, now))
            return;
        seen.insert(path);
        // The query may not have asked about tags, but results carry them, so they are loaded
        // before the entry is moved out.
        candidate.tags();
        found.append(std::move(candidate.entry));
    };
    // Only absent scopes fall back to the roots; an empty list searches nothing.
    for (QString scope : scopes.value_or(roots())) {
        // A trailing slash would produce paths like "/a//b", which miss both the recently-used
        // lookup and the duplicate check.
        while (scope.size() > 1 && scope.endsWith(QLatin1Char('/')))
            scope.chop(1);
        walk(scope, visit);
    }
    // Newest first, with undated entries last. Ties keep the order of the walk.
    std::stable_sort(found.begin(), found.end(), [](const Entry &a, const Entry &b) {
        if (!b.modified)
            return bool(a.modified);
        return a.modified && *a.modified > *b.modified;
    });
    // Cut only after sorting, so the limit keeps the newest matches and not the first ones met.
    if (found.size() > limit)
        found.resize(limit);
    const QMimeDatabase types;
    for (Entry &entry : found) {
        // Folders are looked up by type name because matching by extension would describe a folder
        // called "notes.txt" as a text file.
        entry.kind = entry.contentType == QLatin1String("public.folder")
                         ? types.mimeTypeForName(QStringLiteral("inode/directory")).comment()
                         : types.mimeTypeForFile(entry.path, QMimeDatabase::MatchExtension).comment();
    }
    return found;
}

std::optional<QByteArray> MetadataIndex::tagAttributeBytes(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A call with no buffer returns the size. The value can grow before the second call, which
        // then fails with ERANGE, and the loop asks for the size again, up to three times in all.
        const ssize_t size = getxattr(file.constData(), tagAttribute, nullptr, 0);
        if (size <= 0)
            return std::nullopt;
        QByteArray bytes(size, Qt::Uninitialized);
        const ssize_t read = getxattr(file.constData(), tagAttribute, bytes.data(), size_t(size));
        if (read == size)
            return bytes;
        if (read >= 0 || errno != ERANGE)
            return std::nullopt; // a short read: the attribute changed under us; not trusted
    }
    return std::nullopt;
}

std::optional<QStringList> MetadataIndex::parseTagList(const QByteArray &bytes)
{
    const std::optional<QVariant> root = PlistValue::parse(bytes);
    if (!root || root->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant &item : root->toList()) {
        // One item that is not a string rejects the whole list, so callers never get part of it.
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        texts << item.toString();
    }
    return texts;
}

QStringList MetadataIndex::tagNames(const QString &path)
{
    // The desktop's comma-separated attribute is consulted only if this one is absent, empty or
    // does not parse. A list that parses but has no tags is a full answer.
    if (const auto bytes = tagAttributeBytes(path)) {
        if (const auto texts = parseTagList(*bytes)) {
            QStringList names;
            for (const QString &text : *texts)
                names << text.section(QLatin1Char('\n'), 0, 0);
            return names;
        }
    }
    const QByteArray file = QFile::encodeName(path);
    const ssize_t size = getxattr(file.constData(), desktopTagAttribute, nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray bytes(size, Qt::Uninitialized);
    if (getxattr(file.constData(), desktopTagAttribute, bytes.data(), size_t(size)) != size)
        return {};
    return QString::fromUtf8(bytes).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Replaces the whole tag list, keeping the given order. An empty list is written as such and the
// attribute stays. Throws std::system_error when the write fails.
void MetadataIndex::setTagNames(const QString &path, const QStringList &names)
{
    // Colours already stored for a name stay with it.
    QHash<QString, QString> stored;
    if (const auto bytes = tagAttributeBytes(path)) {
        for (const QString &text : parseTagList(*bytes).value_or(QStringList())) {
            const qsizetype feed = text.indexOf(QLatin1Char('\n'));
            // Only texts with a line feed carry more than a name, so plain ones need no
            // remembering.
            if (feed >= 0)
                stored.insert(text.left(feed).toCaseFolded(), text);
        }
    }
    QStringList texts;
    for (const QString &name : names) {
        const QString text = stored.value(name.toCaseFolded(), name);
        texts << (text.section(QLatin1Char('\n'), 0, 0) == name ? text : name);
    }
    const QByteArray bytes = PlistValue::binary(texts);
    const QByteArray file = QFile::encodeName(path);
    if (setxattr(file.constData(), tagAttribute, bytes.constData(), size_t(bytes.size()), 0) != 0)
        throw std::system_error(errno, std::generic_category(), "setxattr");
}
