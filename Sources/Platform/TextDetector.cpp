/*
 * Finds links and dates in free text and reports them in one list ordered by position. links()
 * scans the text as given; normalized() then makes a copy of equal length, which tokens() cuts up
 * with each link as a barrier, and Grammar reads phrases from those tokens. At each possible start
 * Grammar collects the readings that fit and keeps the longest that ends cleanly. Positions are
 * UTF-16 units of the original text throughout, which is why no step may change the text's length.
 * Relative days and times are counted from the `now` and zone passed in.
 */
#include "TextDetector.h"

#include <QDateTime>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <initializer_list>

namespace TextDetector {

namespace {

// ---- Characters

// Japanese is written without spaces between words, so its characters never form words.
bool isCjk(char16_t c)
{
    // Kana, the common ideograph blocks, half-width katakana and the repeat mark 々. The particle の
    // falls in here too, so it becomes a token of its own.
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F) || c == 0x3005;
}

bool isDigit(char16_t c)
{
    // ASCII digits only. The date grammar sees full-width digits as well because normalized() has
    // turned them into these; links() works on the raw text and doesn't.
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Letters of the alphabetic scripts: what keeps "Saturn" from reading as "sat".
bool isWordChar(char16_t c)
{
    const QChar q(c);
    return (q.isLetter() || q.isMark()) && !isCjk(c);
}

bool isBlank(char16_t c)
{
    // Takes in the no-break and the ideographic space but no line break. Line breaks get their own
    // token kind, which no phrase accepts, so a date never runs over two lines.
    return c == u'\t' || QChar(c).category() == QChar::Separator_Space;
}

// Full-width digits and colon read as their ASCII forms and letters as lower case, one code
// unit for one, so positions in it are positions in the text given.
QString normalized(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (c >= 0xFF10 && c <= 0xFF19)
            c = char16_t(c - 0xFF10 + u'0');
        else if (c == 0xFF1A)
            c = u':';
        else if (!QChar::isSurrogate(c)) {
            // A lower-case form that needs more than one code unit is left alone, and so are
            // surrogate halves, to keep the copy as long as the text. "１５：３０" becomes "15:30" in
            // the same five positions.
            const char32_t lower = QChar::toLower(char32_t(c));
            if (lower <= 0xFFFF)
                c = char16_t(lower);
        }
        out[i] = QChar(c);
    }
    return out;
}

// ---- Links

bool isAddressChar(char16_t c)
{
    return isAsciiLetter(c) || isDigit(c) || c == u'.' || c == u'-' || c == u'_' || c == u'%' || c == u'+';
}

// A link starts only where no word, address or path runs into it.
bool continuesAddress(char16_t c)
{
    // Japanese characters don't count here, so an address written directly after kana still starts
    // a link. A preceding "@" or "/" does count, which keeps the tail of a rejected mail address
    // or of a path from being taken for a host.
    return isAddressChar(c) || c == u'@' || c == u'/' || (QChar(c).isLetterOrNumber() && !isCjk(c));
}

bool isUrlChar(char16_t c)
{
    if (c <= 0x20 || c == 0x7F || QChar(c).category() == QChar::Other_Control || QChar(c).isSpace())
        return false;
    if (c == u'<' || c == u'>' || c == u'"')
        return false;
    // Japanese prose runs straight on from an address; its punctuation and letters end it.
    return !isCjk(c) && !(c >= 0x3000 && c <= 0x303F) && !(c >= 0xFF00 && c <= 0xFFEF);
}

bool startsWithCaseless(const QString &text, qsizetype at, QLatin1StringView prefix)
{
    return QStringView(text).mid(at, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

int urlRunEnd(const QString &text, int from)
{
    int end = from;
    while (end < text.size() && isUrlChar(text.at(end).unicode()))
        ++end;
    return end;
}

// Sentence punctuation after an address, and a closing bracket that closes something opened
// before the address, belong to the prose.
int trimmedEnd(const QString &text, int start, int end)
{
    // The two arrays pair up by index. Brackets are counted over the whole run first, so a bracket
    // pair inside the address is kept while a surplus closing one is dropped: in "x_(y))." the
    // full stop goes, then one bracket because 2 closings exceed 1 opening, and "x_(y)" remains.
    static constexpr char16_t opens[] = u"([{";
    static constexpr char16_t closes[] = u")]}";
    int opened[3] = {}, closed[3] = {};
    for (int i = start; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        for (int b = 0; b < 3; ++b) {
            opened[b] += c == opens[b];
            closed[b] += c == closes[b];
        }
    }
    while (end > start) {
        const char16_t c = text.at(end - 1).unicode();
        if (QStringView(u".,;:!?'\"*\u2026\u2019\u201D\u00BB\u203A").contains(QChar(c))) {
            --end;
            continue;
        }
        const int b = int(QStringView(closes, 3).indexOf(QChar(c)));
        if (b >= 0 && closed[b] > opened[b]) {
            --closed[b];
            --end;
            continue;
        }
        break;
    }
    return end;
}

// Top-level domains that make a bare host a link. Kept to those that are seldom an English
// word or a file's extension, since a missing space after a full stop must not make a link.
bool isKnownTopLevelDomain(QStringView label)
{
    static constexpr QLatin1StringView known[] = {
        QLatin1StringView("com"), QLatin1StringView("net"), QLatin1StringView("org"), QLatin1StringView("edu"),
        QLatin1StringView("gov"), QLatin1StringView("mil"), QLatin1StringView("int"), QLatin1StringView("info"),
        QLatin1StringView("biz"), QLatin1StringView("name"), QLatin1StringView("pro"), QLatin1StringView("app"),
        QLatin1StringView("dev"), QLatin1StringView("io"), QLatin1StringView("ai"), QLatin1StringView("co"),
        QLatin1StringView("tv"), QLatin1StringView("cc"), QLatin1StringView("ly"), QLatin1StringView("fm"),
        QLatin1StringView("gg"), QLatin1StringView("xyz"), QLatin1StringView("site"), QLatin1StringView("online"),
        QLatin1StringView("shop"), QLatin1StringView("blog"), QLatin1StringView("tech"), QLatin1StringView("news"),
        QLatin1StringView("uk"), QLatin1StringView("ca"), QLatin1StringView("au"), QLatin1StringView("nz"),
        QLatin1StringView("ie"), QLatin1StringView("de"), QLatin1StringView("fr"), QLatin1StringView("es"),
        QLatin1StringView("nl"), QLatin1StringView("ch"), QLatin1StringView("se"), QLatin1StringView("dk"),
        QLatin1StringView("fi"), QLatin1StringView("pl"), QLatin1StringView("cz"), QLatin1StringView("pt"),
        QLatin1StringView("gr"), QLatin1StringView("ru"), QLatin1StringView("ua"), QLatin1StringView("jp"),
        QLatin1StringView("cn"), QLatin1StringView("kr"), QLatin1StringView("tw"), QLatin1StringView("hk"),
        QLatin1StringView("sg"), QLatin1StringView("br"), QLatin1StringView("mx"), QLatin1StringView("ar"),
        QLatin1StringView("eu"),
    };
    return std::any_of(std::begin(known), std::end(known),
                       [&](QLatin1StringView tld) { return label.compare(tld, Qt::CaseInsensitive) == 0; });
}

// Dot-separated labels of letters, digits and inner hyphens; the number of labels, or 0.
int hostLabels(QStringView host)
{
    int labels = 0;
    // An empty label, as from two dots in a row or an empty host, makes the whole host invalid
    // rather than being skipped.
    for (const QStringView label : host.tokenize(u'.')) {
        if (label.isEmpty() || label.front() == u'-' || label.back() == u'-')
            return 0;
        for (const QChar c : label)
            if (!isAsciiLetter(c.unicode()) && !isDigit(c.unicode()) && c != u'-')
                return 0;
        ++labels;
    }
    return labels;
}

bool isAlphabetic(QStringView label)
{
    // Used on the last label: asking for two or more letters turns away version numbers and
    // numeric addresses.
    return label.size() >= 2
        && std::all_of(label.begin(), label.end(), [](QChar c) { return isAsciiLetter(c.unicode()); });
}

std::optional<QUrl> encodedUrl(const QString &address)
{
    // Parsed tolerantly because people type spaces and accents loosely, then rebuilt from its
    // encoded form. An address without a host, or a mail address without a path, gives nothing,
    // and the caller goes on scanning.
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme == u"mailto" ? url.path().isEmpty() : url.host().isEmpty())
        return std::nullopt;
    return QUrl::fromEncoded(url.toEncoded(), QUrl::StrictMode);
}

Match linkMatch(int start, int end, QUrl url)
{
    Match match;
    match.kind = Match::Kind::link;
    match.start = start;
    match.length = end - start;
    match.url = std::move(url);
    return match;
}

// Walks the text once, trying at each clean start a web address with its scheme, then a mail
// address, then a bare host. The index moves only forward and past each link found, so the matches
// come out in order and never overlap; tokens() and the merge in matches() depend on both.
QList<Match> links(const QString &text)
{
    QList<Match> found;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const char16_t c = text.at(i).unicode();
        if (!(isAsciiLetter(c) || isDigit(c)) || (i > 0 && continuesAddress(text.at(i - 1).unicode()))) {
            ++i;
            continue;
        }
        if (startsWithCaseless(text, i, QLatin1StringView("http://"))
            || startsWithCaseless(text, i, QLatin1StringView("https://"))) {
            const int run = urlRunEnd(text, i);
            const int end = trimmedEnd(text, i, run);
            if (auto url = encodedUrl(text.mid(i, end - i)))
                found << linkMatch(i, end, std::move(*url));
            // Moves past the untrimmed run even when it gave no link, so nothing inside an address
            // is read again as a host.
            i = run;
            continue;
        }
        // One word of address characters: the local part of an e-mail address, or a host.
        int word = i;
        while (word < n && isAddressChar(text.at(word).unicode()))
            ++word;
        if (word < n && text.at(word) == u'@') {
            int domainEnd = word + 1;
            while (domainEnd < n && (isAsciiLetter(text.at(domainEnd).unicode()) || isDigit(text.at(domainEnd).unicode())
                                     || text.at(domainEnd) == u'.' || text.at(domainEnd) == u'-'))
                ++domainEnd;
            // A full stop or hyphen after the domain belongs to the sentence.
            while (domainEnd > word + 1 && (text.at(domainEnd - 1) == u'.' || text.at(domainEnd - 1) == u'-'))
                --domainEnd;
            const QStringView local = QStringView(text).mid(i, word - i);
            const QStringView domain = QStringView(text).mid(word + 1, domainEnd - word - 1);
            const int dot = int(domain.lastIndexOf(u'.'));
            // The local part may not begin or end with a dot, and the domain needs two labels with
            // letters in the last, so "a@b" is no link.
            if (!local.startsWith(u'.') && !local.endsWith(u'.') && hostLabels(domain) >= 2
                && isAlphabetic(domain.mid(dot + 1))) {
                if (auto url = encodedUrl(QStringLiteral("mailto:") + text.mid(i, domainEnd - i))) {
                    found << linkMatch(i, domainEnd, std::move(*url));
                    i = domainEnd;
                    continue;
                }
            }
            // Continues at the "@". The characters after it are then refused as starts by
            // continuesAddress(), so a failed mail address doesn't leave its domain behind as a
            // link.
            i = word;
            continue;
        }
        int hostEnd = word;
        while (hostEnd > i && (text.at(hostEnd - 1) == u'.' || text.at(hostEnd - 1) == u'-'))
            --hostEnd;
        const QStringView host = QStringView(text).mid(i, hostEnd - i);
        const int labels = hostLabels(host);
        const QStringView topLevel = host.mid(host.lastIndexOf(u'.') + 1);
        const bool www = host.startsWith(QLatin1StringView("www."), Qt::CaseInsensitive);
        if (labels >= 2 && ((www && labels >= 3 && isAlphabetic(topLevel)) || isKnownTopLevelDomain(topLevel))) {
            int end = hostEnd;
            int examined = word;
            const bool port = word + 1 < n && text.at(word) == u':' && isDigit(text.at(word + 1).unicode());
            // A path, query or port is read only when it touches the host. Once trailing dots were
            // trimmed, hostEnd lies before word and what follows is prose. The colon needs a digit
            // after it, so a colon that ends a clause is not taken for a port.
            if (hostEnd == word && (port || (word < n && QStringView(u"/?#").contains(text.at(word))))) {
                examined = urlRunEnd(text, word);
                end = trimmedEnd(text, i, examined);
            }
            // The scheme is added for the URL alone; the match still covers just what was written.
            if (auto url = encodedUrl(QStringLiteral("http://") + text.mid(i, end - i))) {
                found << linkMatch(i, end, std::move(*url));
                // The end can lie before word when dots were trimmed, and going back there would
                // scan the same characters twice.
                i = std::max(end, word);
                continue;
            }
            // What follows a host that is no address is not read again for hosts of its own.
            i = examined;
            continue;
        }
        i = word;
    }
    return found;
}

// ---- Dates

enum class Kind { word, number, cjk, blank, lineBreak, other, barrier };

// One piece of the normalized text, from start up to but not including end. Consecutive tokens
// touch, so the end of one is the start of the next.
struct Token {
    Kind kind;
    int start;
    int end;
    // A number's value; -1 for one too long to be a day, an hour or a count.
    int value = -1;
};

// Words are whole runs of letters, numbers whole runs of digits, and each CJK character and
// each other sign a token of its own. A link is one barrier that nothing reads through.
QList<Token> tokens(const QString &s, const QList<Match> &linkMatches)
{
    QList<Token> out;
    const int n = int(s.size());
    qsizetype nextLink = 0;
    int i = 0;
    while (i < n) {
        if (nextLink < linkMatches.size() && i == linkMatches[nextLink].start) {
            const auto &link = linkMatches[nextLink++];
            out.append({Kind::barrier, link.start, link.start + link.length});
            i = link.start + link.length;
            continue;
        }
        // No run may go past the start of the next link, or the check for a link at the loop's
        // head would miss it and every later one.
        const int limit = nextLink < linkMatches.size() ? linkMatches[nextLink].start : n;
        const char16_t c = s.at(i).unicode();
        int j = i + 1;
        Token token{Kind::other, i, j};
        if (isDigit(c)) {
            while (j < limit && isDigit(s.at(j).unicode()))
                ++j;
            token.kind = Kind::number;
            // Nine digits is the most that surely fits an int. A longer number stays a token with
            // value -1, which the readers treat as no number.
            if (j - i <= 9) {
                token.value = 0;
                for (int k = i; k < j; ++k)
                    token.value = token.value * 10 + (s.at(k).unicode() - u'0');
            }
        } else if (isWordChar(c)) {
            while (j < limit && isWordChar(s.at(j).unicode()))
                ++j;
            token.kind = Kind::word;
        } else if (isCjk(c)) {
            token.kind = Kind::cjk;
        } else if (isBlank(c)) {
            while (j < limit && isBlank(s.at(j).unicode()))
                ++j;
            token.kind = Kind::blank;
        } else if (QChar(c).isSpace()) {
            token.kind = Kind::lineBreak;
        }
        token.end = j;
        out.append(token);
        i = j;
    }
    // The empty closing barrier lets the readers look beyond the last real token without a bounds
    // check; it matches no word, number or sign.
    out.append({Kind::barrier, n, n});
    return out;
}

struct Named {
    const char16_t *name;
    int value;
};

// Numbered as Qt's dayOfWeek(), Monday 1 to Sunday 7. No value in these tables may be 0, since
// named() returns 0 for "not found".
constexpr Named weekdayNames[] = {
    {u"monday", 1}, {u"mon", 1}, {u"tuesday", 2}, {u"tue", 2}, {u"tues", 2}, {u"wednesday", 3}, {u"wed", 3},
    {u"thursday", 4}, {u"thu", 4}, {u"thur", 4}, {u"thurs", 4}, {u"friday", 5}, {u"fri", 5}, {u"saturday", 6},
    {u"sat", 6}, {u"sunday", 7}, {u"sun", 7},
};

// A month name counts only together with a day number, so the ordinary word "may" makes no date by
// itself.
constexpr Named monthNames[] = {
    {u"january", 1}, {u"jan", 1}, {u"february", 2}, {u"feb", 2}, {u"march", 3}, {u"mar", 3}, {u"april", 4},
    {u"apr", 4}, {u"may", 5}, {u"june", 6}, {u"jun", 6}, {u"july", 7}, {u"jul", 7}, {u"august", 8}, {u"aug", 8},
    {u"september", 9}, {u"sep", 9}, {u"sept", 9}, {u"october", 10}, {u"oct", 10}, {u"november", 11}, {u"nov", 11},
    {u"december", 12}, {u"dec", 12},
};

// Minutes of the day that the parts of the day stand for.
constexpr Named partsOfDay[] = {
    {u"morning", 9 * 60}, {u"afternoon", 15 * 60}, {u"evening", 18 * 60}, {u"night", 20 * 60},
};
constexpr Named japanesePartsOfDay[] = {
    {u"夕方", 18 * 60}, {u"朝", 9 * 60}, {u"昼", 12 * 60}, {u"夜", 20 * 60},
};

// The values are seconds, whatever the table's name suggests: fromNow() adds them to the present
// moment, and withDuration() divides by 60 to get minutes.
constexpr Named minuteUnits[] = {
    {u"minute", 60}, {u"minutes", 60}, {u"min", 60}, {u"mins", 60},
    {u"hour", 3600}, {u"hours", 3600}, {u"hr", 3600}, {u"hrs", 3600},
};

// In minutes of the day, 720. It is the hour given to a day without a time, and the limit below
// which a plain hour may be moved to the afternoon or evening.
constexpr int noon = 12 * 60;

// A day as read from the text. Like the `end` of the other results, this one is the index of the
// token after the last one used.
struct DayPart {
    int end = 0;
    QDate date;
    // A time the words imply ("tonight", "this morning").
    std::optional<int> minutes;
    // A written hour without am or pm means the evening ("tonight at 9").
    bool evening = false;
};

// A time of day in minutes from midnight, with the length when a range was written.
struct TimePart {
    int end = 0;
    int minutes = 0;
    std::optional<int> durationMinutes;
    // A bare hour after "at" and a part of the day name a time only beside a day.
    bool needsDay = false;
    // Written without am, pm, 午前 or 午後.
    bool plainHour = false;
};

// An hour and minute as written, before am or pm is applied. The hour isn't range-checked here;
// minutesOf() does that, because the valid range depends on the meridiem.
struct RawTime {
    int end = 0;
    int hour = 0;
    int minute = 0;
    bool colon = false;
    enum { none, am, pm } meridiem = none;
};

// One way to get from the first half of a phrase to the second: `next` is the token where that
// half would start, and `at` tells whether the word "at" led there, which allows a bare hour.
struct Join {
    int next;
    bool at;
    // Only blanks, の or nothing: what may stand between a day and a part of it.
    bool plain;
};

// One complete reading. It has no date when the day and time can't be placed in the zone;
// matchAt() passes over such a reading.
struct Found {
    int end = 0;
    std::optional<Date> date;
    bool hasTime = false;
    std::optional<int> durationMinutes;
};

// Reads date phrases by recursive descent. Each reader takes a token index and returns the index
// after what it read, or nothing; none changes any state, so different readings can be tried from
// the same token. The text is held by reference and must outlive the object.
class Grammar {
public:
    Grammar(const QString &norm, QList<Token> tokens, Date now, const QTimeZone &zone)
        : s(norm), toks(std::move(tokens)), now(now), zone(zone), today(now.toDateTime(zone).date())
    {
    }

    QList<Match> dates() const
    {
        QList<Match> found;
        const int count = int(toks.size()) - 1;
        for (int t = 0; t < count;) {
            const Kind kind = toks[t].kind;
            if ((kind == Kind::word || kind == Kind::number || kind == Kind::cjk) && startsCleanly(t)) {
                if (const auto hit = matchAt(t)) {
                    // The hit's end is a token index, so the last token used is the one before it.
                    // The scan goes on from that end, which keeps date matches from overlapping.
                    Match match;
                    match.start = toks[t].start;
                    match.length = toks[hit->end - 1].end - match.start;
                    match.date = hit->date;
                    match.hasTime = hit->hasTime;
                    if (hit->durationMinutes)
                        match.duration = *hit->durationMinutes * 60.0;
                    found << match;
                    t = hit->end;
                    continue;
                }
            }
            ++t;
        }
        return found;
    }

private:
    const QString &s;
    const QList<Token> toks;
    const Date now;
    const QTimeZone zone;
    const QDate today;

    // ---- Token tests; every index past the end reads as the closing barrier.

    const Token &at(int t) const { return toks[std::min<qsizetype>(t, toks.size() - 1)]; }
    QStringView view(int t) const
    {
        const Token &token = at(t);
        return QStringView(s).mid(token.start, token.end - token.start);
    }
    bool word(int t, QStringView w) const { return at(t).kind == Kind::word && view(t) == w; }
    bool anyWord(int t, std::initializer_list<QStringView> words) const
    {
        return std::any_of(words.begin(), words.end(), [&](QStringView w) { return word(t, w); });
    }
    bool blank(int t) const { return at(t).kind == Kind::blank; }
    bool sign(int t, char16_t c) const
    {
        const Token &token = at(t);
        return (token.kind == Kind::cjk || token.kind == Kind::other) && s.at(token.start) == c;
    }
    // Index after the signs of text, one token each, or -1.
    int signs(int t, QStringView text) const
    {
        for (const QChar c : text) {
            if (!sign(t, c.unicode()))
                return -1;
            ++t;
        }
        return t;
    }
    int number(int t, int minDigits, int maxDigits) const
    {
        const Token &token = at(t);
        // The digit count is what tells a year (exactly 4) from a day, month or hour (1 or 2).
        // Leading zeros count as digits, so "04" passes as two digits with the value 4.
        const int digits = token.end - token.start;
        return token.kind == Kind::number && digits >= minDigits && digits <= maxDigits ? token.value : -1;
    }
    template<size_t N>
    int named(int t, const Named (&table)[N]) const
    {
        if (at(t).kind != Kind::word)
            return 0;
        for (const auto &entry : table)
            if (view(t) == QStringView(entry.name))
                return entry.value;
        return 0;
    }
    template<size_t N>
    std::pair<int, int> namedSigns(int t, const Named (&table)[N]) const
    {
        for (const auto &entry : table)
            if (const int end = signs(t, entry.name); end >= 0)
                return {end, entry.value};
        return {-1, 0};
    }

    bool startsCleanly(int t) const
    {
        const Token &first = toks[t];
        if (first.start == 0 || first.kind == Kind::cjk)
            return true;
        // Tokens split between letters and digits, so "pm" in "3pm" could otherwise begin a phrase
        // of its own.
        const char16_t before = s.at(first.start - 1).unicode();
        if (isDigit(before) || isWordChar(before))
            return false;
        // A number after one of these signs is the rest of something larger: the 5 in "2.5pm" must
        // not become 5 pm.
        return first.kind != Kind::number || (before != u'/' && before != u'.' && before != u':');
    }

    bool endsCleanly(int end) const
    {
        // The counterpart for the last token: "10:30x" is refused, as a letter touches the 30. A
        // match that ends in a Japanese character or a sign can be followed by anything.
        const Token &last = at(end - 1);
        if ((last.kind != Kind::word && last.kind != Kind::number) || last.end >= s.size())
            return true;
        const char16_t after = s.at(last.end).unicode();
        return !isDigit(after) && !isWordChar(after);
    }

    // ---- Calendar work

    std::optional<Date> dateAt(QDate day, int minutes) const
    {
        // The minutes must lie between 0 and 1439, which the time readers and joined() keep to.
        QDateTime local(day, QTime(minutes / 60, minutes % 60), zone);
        // A time the clocks skip when they go forward is read as that long after the day began,
        // which lands as far past the change as it was written past it.
        if (!local.isValid())
            local = day.startOfDay(zone).addSecs(minutes * 60);
        if (!local.isValid())
            return std::nullopt;
        return Date::fromDateTime(local);
    }

    // The next such day from today on.
    std::optional<QDate> yearless(int month, int day) const
    {
        // Eight years are enough for February 29: leap years lie up to eight apart where a century
        // year is skipped, as from 2096 to 2104. A day that no year has, such as February 30, runs
        // through the loop and gives nothing.
        for (int year = today.year(); year <= today.year() + 8; ++year)
            if (const QDate date(year, month, day); date.isValid() && date >= today)
                return date;
        return std::nullopt;
    }

    std::optional<QDate> calendarDay(int year, int month, int day) const
    {
        // A negative year means none was written. A written year is taken as it stands, even when
        // the day is long past.
        if (year < 0)
            return yearless(month, day);
        if (const QDate date(year, month, day); date.isValid())
            return date;
        return std::nullopt;
    }

    std::optional<QDate> nextDayOfMonth(int day) const
    {
        // Counting months from the 1st avoids the clipping that addMonths() does at a month's end.
        // A month without that day is passed over: on April 5 the 31st is May 31.
        const QDate first(today.year(), today.month(), 1);
        for (int ahead = 0; ahead <= 12; ++ahead) {
            const QDate month = first.addMonths(ahead);
            if (const QDate date(month.year(), month.month(), day); date.isValid() && date >= today)
                return date;
        }
        return std::nullopt;
    }

    // Today counts. On a Wednesday (3), Wednesday gives 0 days and Monday (1 - 3 + 7) % 7 = 5.
    QDate weekdayFromToday(int weekday) const { return today.addDays((weekday - today.dayOfWeek() + 7) % 7); }
    QDate weekdayAfterToday(int weekday) const
    {
        // Today doesn't count, so the result is 1 to 7 days ahead. On a Wednesday, "next
        // Wednesday" is (0 + 6) % 7 + 1 = 7 days off, and "next Thursday" is tomorrow.
        return today.addDays((weekday - today.dayOfWeek() + 6) % 7 + 1);
    }

    // ---- Days

    std::optional<DayPart> day(int t) const
    {
        if (word(t, u"today"))
            return DayPart{t + 1, today};
        if (word(t, u"tomorrow"))
            return DayPart{t + 1, today.addDays(1)};
        if (word(t, u"tonight"))
            return DayPart{t + 1, today, 20 * 60, true};
        if (word(t, u"day") && blank(t + 1) && word(t + 2, u"after") && blank(t + 3) && word(t + 4, u"tomorrow"))
            return DayPart{t + 5, today.addDays(2)};
        if (word(t, u"in") && blank(t + 1) && blank(t + 3)) {
            // With six digits at most, seven times the count stays well within an int.
            const int count = number(t + 2, 1, 6);
            if (count >= 0 && anyWord(t + 4, {u"day", u"days"}))
                return DayPart{t + 5, today.addDays(count)};
            if (count >= 0 && anyWord(t + 4, {u"week", u"weeks"}))
                return DayPart{t + 5, today.addDays(7 * count)};
        }
        if (const int end = signs(t, u"明後日"); end >= 0)
            return DayPart{end, today.addDays(2)};
        if (const int end = signs(t, u"明日"); end >= 0)
            return DayPart{end, today.addDays(1)};
        if (const int end = signs(t, u"今日"); end >= 0)
            return DayPart{end, today};
        // signs() gives -1 for a miss, so the larger result is the one that matched.
        if (const int end = std::max(signs(t, u"今夜"), signs(t, u"今晩")); end >= 0)
            return DayPart{end, today, 20 * 60, true};
        if (const int end = signs(t, u"今朝"); end >= 0)
            return DayPart{end, today, 9 * 60};
        if (const int count = number(t, 1, 6); count >= 0) {
            if (const int end = signs(t + 1, u"日後"); end >= 0)
                return DayPart{end, today.addDays(count)};
        }
        if (auto weekday = weekdayPhrase(t))
            return weekday;
        return calendarDate(t);
    }

    std::optional<DayPart> weekdayPhrase(int t) const
    {
        int w = t;
        // "this Friday" reads the same as "Friday"; only "next" excludes today. Parts of the day
        // go with "this" alone, so "next morning" is no date.
        const bool next = word(t, u"next");
        if ((next || word(t, u"this")) && blank(t + 1)) {
            w = t + 2;
            if (!next) {
                if (const int minutes = named(w, partsOfDay))
                    return DayPart{w + 1, today, minutes};
            }
        }
        if (const int weekday = named(w, weekdayNames)) {
            DayPart part{w + 1, next ? weekdayAfterToday(weekday) : weekdayFromToday(weekday)};
            // "Friday, March 14": the date written after the weekday is the day meant.
            int k = w + 1;
            // Looks past the comma without using it up. If no date follows, the part still ends
            // after the weekday, and joins() can read the comma before a time, as in "Friday,
            // 3pm".
            if (sign(k, u','))
                ++k;
            if (blank(k)) {
                if (auto written = calendarDate(k + 1)) {
                    part.end = written->end;
                    part.date = written->date;
                }
            }
            return part;
        }
        // "next" or "this" was there but no weekday came after it. Without such a word the
        // Japanese forms are tried.
        if (w != t)
            return std::nullopt;

        int k = t;
        int week = -1;
        if (const int end = signs(t, u"今週"); end >= 0) {
            week = 0;
            k = end;
        } else if (const int end = signs(t, u"来週"); end >= 0) {
            week = 1;
            k = end;
        }
        if (week >= 0 && sign(k, u'の'))
            ++k;
        if (at(k).kind != Kind::cjk || !sign(k + 1, u'曜'))
            return std::nullopt;
        // The position in the list plus one gives Qt's weekday number; a character that isn't
        // there gives 0.
        const int weekday = int(QStringView(u"月火水木金土日").indexOf(s.at(at(k).start))) + 1;
        if (weekday <= 0)
            return std::nullopt;
        const int end = sign(k + 2, u'日') ? k + 3 : k + 2;
        // Without 今週 or 来週 the weekday looks ahead from today. With one it is a fixed day of that
        // week: on a Wednesday, 来週の月曜日 is Monday of this week (2 days ago) plus 7, so 5 days
        // ahead, while 今週の月曜日 is 2 days ago.
        if (week < 0)
            return DayPart{end, weekdayFromToday(weekday)};
        // Weeks run from Monday, as Japanese business calendars count them.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return DayPart{end, monday.addDays(weekday - 1 + 7 * week)};
    }

    // The weekday Japanese writes after a date, "(木)" or "（木曜日）", belongs to the date.
    int weekdayNoteEnd(int end) const
    {
        if (!sign(end, u'(') && !sign(end, u'（'))
            return end;
        int k = end + 1;
        if (at(k).kind != Kind::cjk || !QStringView(u"月火水木金土日").contains(s.at(at(k).start)))
            return end;
        ++k;
        if (sign(k, u'曜'))
            k = sign(k + 1, u'日') ? k + 2 : k + 1;
        // The note counts only when its bracket closes; otherwise the date ends where it did
        // before.
        return sign(k, u')') || sign(k, u'）') ? k + 1 : end;
    }

    // A day number with its ordinal ending: "14", "14th".
    std::optional<std::pair<int, int>> dayNumber(int t) const
    {
        const int day = number(t, 1, 2);
        if (day < 1 || day > 31)
            return std::nullopt;
        // The ordinal ending is its own token, since digits and letters split. It is not compared
        // with the number.
        const int end = anyWord(t + 1, {u"st", u"nd", u"rd", u"th"}) ? t + 2 : t + 1;
        return std::pair{end, day};
    }

    // ", 2026" or " 2026" after a month and day; {end, year} or {end, -1} when there is none.
    std::pair<int, int> yearAfter(int end) const
    {
        int k = end;
        if (sign(k, u','))
            ++k;
        if (blank(k)) {
            // Four digits are required, so in "March 14, 10am" the 10 is not a year. The end then
            // stays before the comma, leaving it for joins() to lead on to the time.
            if (const int year = number(k + 1, 4, 4); year >= 0)
                return {k + 2, year};
        }
        return {end, -1};
    }

    std::optional<DayPart> dated(int end, int year, int month, int day) const
    {
        if (auto date = calendarDay(year, month, day))
            return DayPart{end, *date};
        return std::nullopt;
    }

    std::optional<DayPart> calendarDate(int t) const
    {
        // 2025-04-15
        if (const int year = number(t, 4, 4); year >= 0 && sign(t + 1, u'-') && sign(t + 3, u'-')) {
            const int month = number(t + 2, 1, 2), day = number(t + 4, 1, 2);
            if (month >= 0 && day >= 0)
                return dated(t + 5, year, month, day);
        }
        // 2025年3月14日, 3月14日, 14日
        int k = t;
        int year = -1;
        if (const int y = number(t, 4, 4); y >= 0 && sign(t + 1, u'年')) {
            year = y;
            k = t + 2;
        }
        if (const int month = number(k, 1, 2); month >= 0 && sign(k + 1, u'月')) {
            const int day = number(k + 2, 1, 2);
            if (day >= 0 && sign(k + 3, u'日'))
                return dated(weekdayNoteEnd(k + 4), year, month, day);
            // A number with 月 but without a day is a month or a span of months, not a date, and no
            // later form can fit it.
            return std::nullopt;
        }
        if (year >= 0)
            return std::nullopt;
        if (const int day = number(t, 1, 2); day >= 1 && sign(t + 1, u'日')) {
            // 3日後, 3日間 and 3日前 are spans, not days of the month.
            if (sign(t + 2, u'後') || sign(t + 2, u'間') || sign(t + 2, u'前') || sign(t - 1, u'月'))
                return std::nullopt;
            if (auto date = nextDayOfMonth(day))
                return DayPart{t + 2, *date};
            return std::nullopt;
        }
        // 4/15, 4/15/2025, 4/15/25
        if (const int month = number(t, 1, 2); month >= 0 && sign(t + 1, u'/')) {
            const int day = number(t + 2, 1, 2);
            if (day < 0 || sign(t - 1, u'/'))
                return std::nullopt;
            int end = t + 3;
            // A two-digit year belongs to this century: 4/15/25 is 2025. A second slash without a
            // year after it spoils the whole reading.
            if (sign(end, u'/')) {
                if (const int full = number(end + 1, 4, 4); full >= 0)
                    year = full;
                else if (const int two = number(end + 1, 2, 2); two >= 0)
                    year = 2000 + two;
                else
                    return std::nullopt;
                end += 2;
            }
            if (sign(end, u'/'))
                return std::nullopt;
            return dated(end, year, month, day);
        }
        // March 14th, 2026
        if (const int month = named(t, monthNames); month && blank(t + 1)) {
            // In "March 2026" the four digits are no day number, so a month with just a year gives
            // nothing.
            if (const auto day = dayNumber(t + 2)) {
                const auto [end, y] = yearAfter(day->first);
                return dated(end, y, month, day->second);
            }
            return std::nullopt;
        }
        // 14 March, 14th of March 2026
        if (const auto day = dayNumber(t); day && blank(day->first)) {
            // In "14th of March" this index first stands on "of" and then moves over it and the
            // blank to the month.
            int m = day->first + 1;
            if (word(m, u"of") && blank(m + 1))
                m += 2;
            if (const int month = named(m, monthNames)) {
                const auto [end, y] = yearAfter(m + 1);
                return dated(end, y, month, day->second);
            }
        }
        return std::nullopt;
    }

    // ---- Times

    std::optional<RawTime> rawTime(int t) const
    {
        RawTime raw;
        // The hour is a number of one or two digits, which leaves years and longer figures out.
        raw.hour = number(t, 1, 2);
        if (raw.hour < 0)
            return std::nullopt;
        raw.end = t + 1;
        if (sign(raw.end, u':')) {
            raw.minute = number(raw.end + 1, 2, 2);
            if (raw.minute < 0 || raw.minute > 59)
                return std::nullopt;
            raw.colon = true;
            raw.end += 2;
        }
        // The blank is used up only if am or pm follows it; otherwise the end stays before it,
        // where joins() and timeRange() expect it.
        const int m = blank(raw.end) ? raw.end + 1 : raw.end;
        if (anyWord(m, {u"am", u"pm"})) {
            raw.meridiem = word(m, u"am") ? RawTime::am : RawTime::pm;
            raw.end = m + 1;
        } else if (anyWord(m, {u"a", u"p"}) && sign(m + 1, u'.') && word(m + 2, u"m")) {
            raw.meridiem = word(m, u"a") ? RawTime::am : RawTime::pm;
            // The second full stop is optional. When it is there it becomes part of the match,
            // even at the end of a sentence.
            raw.end = sign(m + 3, u'.') ? m + 4 : m + 3;
        }
        return raw;
    }

    static int minutesOf(const RawTime &raw)
    {
        if (raw.meridiem != RawTime::none) {
            if (raw.hour < 1 || raw.hour > 12)
                return -1;
            // The remainder turns 12 into 0 before the half day is added: 12am is 0, 12pm is 720
            // and 3pm is 900. Hours outside 1 to 12 have no meaning with am or pm and give -1.
            return (raw.hour % 12 + (raw.meridiem == RawTime::pm ? 12 : 0)) * 60 + raw.minute;
        }
        return raw.hour <= 23 ? raw.hour * 60 + raw.minute : -1;
    }

    bool dash(int t) const
    {
        return sign(t, u'-') || sign(t, u'\u2013') || sign(t, u'\u2014') || sign(t, u'~') || sign(t, u'\u301C')
            || sign(t, u'\uFF5E') || sign(t, u'\uFF0D');
    }

    // An end not after the start lies on the next day: 11pm to 1am is 60 - 1380 + 1440 = 120
    // minutes. Equal times make a full day.
    static int span(int from, int to) { return to > from ? to - from : to - from + 24 * 60; }

    // "9-11am", "11am to 1pm", "9:00-10:30": a side without am or pm takes the other's when
    // that keeps the order, else the opposite.
    std::optional<TimePart> timeRange(const RawTime &first) const
    {
        int j = first.end;
        const bool spaced = blank(j);
        if (spaced)
            ++j;
        // A dash may stand with or without blanks, but "to" needs them on both sides.
        if (dash(j))
            ++j;
        else if (spaced && word(j, u"to") && blank(j + 1))
            ++j;
        else
            return std::nullopt;
        if (blank(j))
            ++j;
        const auto second = rawTime(j);
        if (!second)
            return std::nullopt;
        RawTime from = first, to = *second;
        // Two bare numbers, as in "9-11", may be a score or a page range, so without am or pm both
        // sides must have a colon.
        if (from.meridiem == RawTime::none && to.meridiem == RawTime::none && !(from.colon && to.colon))
            return std::nullopt;
        const auto opposite = [](auto meridiem) { return meridiem == RawTime::am ? RawTime::pm : RawTime::am; };
        if (from.meridiem == RawTime::none && to.meridiem != RawTime::none && from.hour >= 1 && from.hour <= 12) {
            // In "9-11am" the 9 becomes am and is kept, as 540 is not after 660. In "11-1pm" the
            // 11 would be 23:00, after 13:00, so it turns into 11am and the range lasts 120
            // minutes.
            from.meridiem = to.meridiem;
            if (minutesOf(from) > minutesOf(to))
                from.meridiem = opposite(to.meridiem);
        } else if (to.meridiem == RawTime::none && from.meridiem != RawTime::none && to.hour >= 1 && to.hour <= 12) {
            // The same from the other side: in "11am-1" the 1 would be 1am, not after 11am, so it
            // becomes 1pm.
            to.meridiem = from.meridiem;
            if (minutesOf(to) <= minutesOf(from))
                to.meridiem = opposite(from.meridiem);
        }
        const int start = minutesOf(from), end = minutesOf(to);
        if (start < 0 || end < 0)
            return std::nullopt;
        return TimePart{to.end, start, span(start, end), false, first.meridiem == RawTime::none};
    }

    std::optional<TimePart> japaneseTime(int t, bool allowRange) const
    {
        if (const int end = signs(t, u"正午"); end >= 0)
            return TimePart{end, noon};
        int j = t;
        decltype(RawTime::meridiem) meridiem = RawTime::none;
        if (const int end = signs(j, u"午前"); end >= 0) {
            meridiem = RawTime::am;
            j = end;
        } else if (const int end = signs(j, u"午後"); end >= 0) {
            meridiem = RawTime::pm;
            j = end;
        }
        int hour = number(j, 1, 2);
        if (hour < 0)
            return std::nullopt;
        ++j;
        int minute = 0;
        if (sign(j, u'時')) {
            // 2時間 is a length of time, not two o'clock.
            if (sign(j + 1, u'間'))
                return std::nullopt;
            ++j;
            if (sign(j, u'半')) {
                minute = 30;
                ++j;
            } else if (const int m = number(j, 1, 2); m >= 0 && sign(j + 1, u'分')) {
                // "10分後" after the hour means ten minutes later, so the phrase as a whole is no
                // clock time.
                if (m > 59 || sign(j + 2, u'後'))
                    return std::nullopt;
                minute = m;
                j += 2;
            }
        } else if (meridiem != RawTime::none && sign(j, u':')) {
            // The colon form is read here only after 午前 or 午後; a plain "15:30" is left to
            // rawTime().
            minute = number(j + 1, 2, 2);
            if (minute < 0 || minute > 59)
                return std::nullopt;
            j += 2;
        } else {
            return std::nullopt;
        }
        if (meridiem != RawTime::none) {
            if (hour > 12)
                return std::nullopt;
            // Hour 0 is valid in this style: 午後0時 is 12:00, and 午前12時 is 0:00.
            hour = hour % 12 + (meridiem == RawTime::pm ? 12 : 0);
        } else if (hour > 23) {
            return std::nullopt;
        }
        TimePart part{j, hour * 60 + minute, {}, false, meridiem == RawTime::none};
        if (!allowRange)
            return part;
        // 15時から17時, 午後3時〜5時
        int k = blank(j) ? j + 1 : j;
        if (const int end = signs(k, u"から"); end >= 0)
            k = end;
        else if (dash(k))
            ++k;
        else
            return part;
        if (blank(k))
            ++k;
        // The second time is read without a range of its own, which ends the recursion. If none
        // follows, the part keeps its end before から or the dash.
        if (auto until = japaneseTime(k, false)) {
            int end = until->minutes;
            // A plain closing hour is moved to the afternoon if that puts it after the start. For
            // 午後3時〜5時, 300 is not after 900 but 300 + 720 = 1020 is, giving 120 minutes. For
            // 午後11時から1時, 780 is still before 1380, so it stays 1:00 and span() carries it past
            // midnight, again 120 minutes.
            if (until->plainHour && end <= part.minutes && end < noon && end + noon > part.minutes)
                end += noon;
            part.durationMinutes = span(part.minutes, end);
            part.end = until->end;
        }
        return part;
    }

    std::optional<TimePart> time(int t, bool afterAt) const
    {
        if (word(t, u"noon"))
            return TimePart{t + 1, noon};
        // The start of the day it is joined to, so "tomorrow midnight" is the moment tomorrow
        // begins.
        if (word(t, u"midnight"))
            return TimePart{t + 1, 0};
        if (auto japanese = japaneseTime(t, true))
            return japanese;
        const auto raw = rawTime(t);
        if (!raw)
            return std::nullopt;
        // The range goes first, because its opening side alone may be a valid time or a bare hour
        // that would be refused.
        if (auto range = timeRange(*raw))
            return range;
        const int minutes = minutesOf(*raw);
        if (minutes < 0)
            return std::nullopt;
        const bool plain = raw->meridiem == RawTime::none;
        // A lone number is a time only after "at", and even then it needs a day beside it: "at 9
        // tomorrow" is read, "at 9" is not.
        if (plain && !raw->colon)
            return afterAt ? std::optional(TimePart{raw->end, minutes, {}, true, true}) : std::nullopt;
        return TimePart{raw->end, minutes, {}, false, plain};
    }

    std::optional<TimePart> partOfDay(int t) const
    {
        // Marked as needing a day, since "morning" by itself names no date.
        if (const int minutes = named(t, partsOfDay))
            return TimePart{t + 1, minutes, {}, true};
        if (const auto [end, minutes] = namedSigns(t, japanesePartsOfDay); end >= 0)
            return TimePart{end, minutes, {}, true};
        return std::nullopt;
    }

    // "in 2 hours", 30分後, 2時間後: a moment counted from now.
    std::optional<Found> fromNow(int t) const
    {
        if (word(t, u"in") && blank(t + 1) && blank(t + 3)) {
            const int count = number(t + 2, 1, 9);
            // Multiplied as a double, because nine digits times 3600 would not fit an int. The
            // result keeps the seconds of the present moment.
            if (const int unit = named(t + 4, minuteUnits); count >= 0 && unit)
                return Found{t + 5, now.adding(double(count) * unit), true};
        }
        if (const int count = number(t, 1, 9); count >= 0) {
            if (const int end = signs(t + 1, u"分後"); end >= 0)
                return Found{end, now.adding(count * 60.0), true};
            if (const int end = signs(t + 1, u"時間後"); end >= 0)
                return Found{end, now.adding(count * 3600.0), true};
        }
        return std::nullopt;
    }

    // ---- Whole phrases

    // What may stand between a day and a time: blanks, "at", "on", a comma, or in Japanese の,
    // 、 or nothing at all.
    QVarLengthArray<Join, 4> joins(int a) const
    {
        QVarLengthArray<Join, 4> out;
        const auto linking = [&](int t) { return anyWord(t, {u"at", u"on"}) && blank(t + 1); };
        // Both the place after the blank and the place after "at" or "on" are offered; the caller
        // tries each, and the one that doesn't fit simply yields nothing.
        if (blank(a)) {
            out.append({a + 1, false, true});
            if (linking(a + 1))
                out.append({a + 3, word(a + 1, u"at"), false});
        } else if (sign(a, u',') || sign(a, u'、') || sign(a, u'，')) {
            int k = a + 1;
            if (blank(k)) {
                ++k;
                if (linking(k))
                    out.append({k + 2, word(k, u"at"), false});
            }
            // Not plain, so a part of the day can't follow a comma: "Friday morning" joins,
            // "Friday, morning" does not.
            out.append({k, false, false});
        } else if (sign(a, u'の')) {
            out.append({a + 1, false, true});
        } else if (a > 0 && a < toks.size() - 1
                   && (isCjk(s.at(toks[a - 1].end - 1).unicode()) || isCjk(s.at(toks[a].start).unicode()))) {
            // Halves may touch without anything between them only where a Japanese character meets
            // the border, as in 明日15時.
            out.append({a, false, true});
        }
        return out;
    }

    Found alone(const DayPart &day) const
    {
        // A day without a time is set at noon and marked as having none; "tonight" and "this
        // morning" bring their own.
        return {day.end, dateAt(day.date, day.minutes.value_or(noon)), day.minutes.has_value()};
    }

    // A time alone is its next occurrence.
    Found alone(const TimePart &time) const
    {
        auto date = dateAt(today, time.minutes);
        // At 16:00, "3pm" means tomorrow. A time equal to the present moment stays today, and a
        // range is judged by its start.
        if (date && *date < now)
            date = dateAt(today.addDays(1), time.minutes);
        return {time.end, date, true, time.durationMinutes};
    }

    Found joined(const DayPart &day, const TimePart &time, int end) const
    {
        int minutes = time.minutes;
        // "tonight at 9" is 540 + 720 = 1260, or 21:00. With am written, or an hour from noon on,
        // nothing is moved.
        if (day.evening && time.plainHour && minutes < noon)
            minutes += noon;
        return {end, dateAt(day.date, minutes), true, time.durationMinutes};
    }

    // "for 2 hours" after a time.
    std::optional<Found> withDuration(const Found &found) const
    {
        const int e = found.end;
        // Only a reading with a time can be given a length, and a range already has one. So
        // "tomorrow for 2 hours" stays a day, and "for" is left out of the match.
        if (!found.hasTime || found.durationMinutes || !blank(e) || !word(e + 1, u"for") || !blank(e + 2)
            || !blank(e + 4))
            return std::nullopt;
        const int count = number(e + 3, 1, 6);
        const int unit = named(e + 5, minuteUnits);
        if (count < 0 || !unit)
            return std::nullopt;
        Found longer = found;
        longer.end = e + 6;
        longer.durationMinutes = count * unit / 60;
        return longer;
    }

    // Collects the readings that begin at this token, in the orders day then time and time then
    // day, then picks one. Shorter readings stay in the list as fallbacks in case a longer one
    // ends badly.
    std::optional<Found> matchAt(int t) const
    {
        QVarLengthArray<Found, 16> candidates;
        int first = t;
        bool afterAt = false;
        if (anyWord(t, {u"at", u"on"}) && blank(t + 1)) {
            afterAt = word(t, u"at");
            // The reading goes on after "at" or "on", but the match still starts at token t, so
            // the word is part of the reported range.
            first = t + 2;
        } else if (auto moment = fromNow(t)) {
            candidates.append(*moment);
        }
        if (const auto day = this->day(first)) {
            candidates.append(alone(*day));
            for (const Join &join : joins(day->end)) {
                if (const auto time = this->time(join.next, join.at))
                    candidates.append(joined(*day, *time, time->end));
                // A day that already implies a time, such as "tonight", takes no part of the day
                // as well.
                if (!day->minutes && join.plain) {
                    if (const auto part = partOfDay(join.next))
                        candidates.append(joined(*day, *part, part->end));
                }
            }
        }
        if (const auto time = this->time(first, afterAt)) {
            // A bare hour may not stand alone but is still offered to a day that follows it.
            if (!time->needsDay)
                candidates.append(alone(*time));
            for (const Join &join : joins(time->end)) {
                if (const auto day = this->day(join.next))
                    candidates.append(joined(*day, *time, day->end));
            }
        }
        // The longest reading comes first, and equal ends keep the order in which they were
        // collected. For "tomorrow at 3pm" the joined reading ends after "pm" and goes before the
        // plain day.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Found &a, const Found &b) { return a.end > b.end; });
        for (const Found &candidate : candidates) {
            if (!candidate.date)
                continue;
            // The length is added only if the longer phrase also ends cleanly; if not, the reading
            // is judged without it.
            if (const auto longer = withDuration(candidate); longer && endsCleanly(longer->end))
                return longer;
            // In "tomorrow 10:30x" the joined reading fails here, and the next one, "tomorrow"
            // alone, is returned.
            if (endsCleanly(candidate.end))
                return candidate;
        }
        return std::nullopt;
    }
};

} // namespace

QList<Match> matches(const QString &text, Date now, const QTimeZone &zone)
{
    // Links are read from the original text, since lower-casing could change what a path points
    // to. Their positions hold for the normalized copy too.
    const QList<Match> linkMatches = links(text);
    const QString norm = normalized(text);
    const QList<Match> dateMatches = Grammar(norm, tokens(norm, linkMatches), now, zone).dates();
    QList<Match> all;
    all.reserve(linkMatches.size() + dateMatches.size());
    // Both lists are already in order of position, as merging requires, and they can't overlap
    // because links are barriers to the date reader.
    std::merge(linkMatches.begin(), linkMatches.end(), dateMatches.begin(), dateMatches.end(), std::back_inserter(all),
               [](const Match &a, const Match &b) { return a.start < b.start; });
    return all;
}

} // namespace TextDetector
