/*
 * Turns a mail item into what is needed to show or answer it in Mail: run arguments, the script
 * that takes them, and two kinds of link. args gets the row number through rowID and writes the
 * mode with rawValue; script reads those four values by position and compares the mode word, so
 * order and spelling must change on both sides together. The "mid:" answer carries a message id of
 * the kind link takes, while fallback builds a mailto link without asking Mail. Nothing here runs
 * the script or opens a link.
 */
#include "MailReply.h"

#include "MailConnector.h"

#include <algorithm>

namespace {

// Trims spaces and tabs only: a line break inside is kept, so the tests below see it.
QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// QChar::isSpace also counts tabs, line breaks and no-break spaces, so callers refuse more than
// the plain space.
bool hasSpace(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// Letters, marks and digits of any script.
bool alphanumeric(char32_t point)
{
    switch (QChar::category(point)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Percent-encodes the UTF-8 bytes of every character but the alphanumeric ones and those kept.
QString encoded(const QString &text, QLatin1StringView kept)
{
    QString result;
    // Goes by whole code points, so a character outside the 16-bit range is encoded as its four
    // UTF-8 bytes and not as two halves. The euro sign becomes %E2%82%AC, while a letter such as é
    // stays as it is. The test against 0x80 keeps the cast to char from cutting a larger code
    // point down to a kept ASCII character.
    for (const char32_t point : text.toUcs4()) {
        const QString character = QString::fromUcs4(&point, 1);
        if (alphanumeric(point) || (point < 0x80 && kept.contains(QLatin1Char(char(point))))) {
            result += character;
            continue;
        }
        // Without quint8 a byte above 0x7F could be widened as a negative number; the padding
        // makes a byte of 10 come out as %0A and not %A.
        for (const char byte : character.toUtf8())
            result += QLatin1Char('%') + QString::number(quint8(byte), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
    return result;
}

} // namespace

QString MailReply::rawValue(Mode mode)
{
    switch (mode) {
    case Mode::show: return QStringLiteral("show");
    case Mode::reply: return QStringLiteral("reply");
    case Mode::all: return QStringLiteral("all");
    }
    return QString();
}

std::optional<MailReply::Mode> MailReply::fromRaw(const QString &text)
{
    // A mode missing from allCases is not recognised here even if rawValue has a word for it. The
    // match is exact, so "Show" gives none.
    for (const Mode mode : allCases()) {
        if (rawValue(mode) == text)
            return mode;
    }
    return std::nullopt;
}

const QList<MailReply::Mode> &MailReply::allCases()
{
    static const QList<Mode> all{Mode::show, Mode::reply, Mode::all};
    return all;
}

std::optional<qint64> MailReply::rowID(const QString &id)
{
    const QString prefix = QStringLiteral("mail:");
    if (!id.startsWith(prefix))
        return std::nullopt;
    return MailConnector::decimal(id.mid(prefix.size()));
}

std::optional<QStringList> MailReply::args(const Item &item, Mode mode)
{
    if (item.source != Source::mail)
        return std::nullopt;
    const std::optional<qint64> row = rowID(item.id);
    if (!row)
        return std::nullopt;
    // Stays empty when no handle has an "@", and the script then skips its sender test.
    QString address;
    for (const QString &handle : item.handles) {
        if (handle.contains(QLatin1Char('@'))) {
            address = handle;
            break;
        }
    }
    // The position of each value is what the script relies on. A title of "No subject" is sent as
    // empty text, which turns the subject test off; a message without a subject would otherwise be
    // refused for not containing those words.
    return QStringList{QString::number(*row), item.title == QLatin1String("No subject") ? QString() : item.title, address,
                       rawValue(mode)};
}

QString MailReply::script()
{
    // Searches the joint inbox first and goes through the accounts only when that finds nothing;
    // AppleScript ignores case here, so a mailbox named "INBOX" matches too. Each lookup has its
    // own try, so one that fails leaves hits empty and the search goes on. The subject and sender
    // tests refuse a message that has the right number but does not match the item. Show returns
    // before activate; the other modes open a reply window and do not send.
    return QStringLiteral("on run argv\n"
                          "set n to (item 1 of argv) as integer\n"
                          "set want to item 2 of argv\n"
                          "set addr to item 3 of argv\n"
                          "set mode to item 4 of argv\n"
                          "tell application \"Mail\"\n"
                          "with timeout of 20 seconds\n"
                          "set hits to {}\n"
                          "try\n"
                          "set hits to (messages of inbox whose id is n)\n"
                          "end try\n"
                          "if (count of hits) is 0 then\n"
                          "repeat with a in accounts\n"
                          "repeat with b in mailboxes of a\n"
                          "if name of b is \"inbox\" then\n"
                          "try\n"
                          "set hits to (messages of b whose id is n)\n"
                          "end try\n"
                          "end if\n"
                          "if (count of hits) > 0 then exit repeat\n"
                          "end repeat\n"
                          "if (count of hits) > 0 then exit repeat\n"
                          "end repeat\n"
                          "end if\n"
                          "if (count of hits) is 0 then return \"none\"\n"
                          "set m to item 1 of hits\n"
                          "if want is not \"\" and (subject of m) does not contain want then return \"other\"\n"
                          "if addr is not \"\" and (sender of m) does not contain addr then return \"other\"\n"
                          "if mode is \"show\" then return \"mid:\" & (message id of m)\n"
                          "if mode is \"all\" then\n"
                          "reply m with opening window and reply to all\n"
                          "else\n"
                          "reply m with opening window\n"
                          "end if\n"
                          "activate\n"
                          "return \"ok\"\n"
                          "end timeout\n"
                          "end tell\n"
                          "end run");
}

std::optional<QString> MailReply::link(const QString &messageID)
{
    QString id = messageID.trimmed();
    if (id.startsWith(QLatin1Char('<')))
        id.remove(0, 1);
    if (id.endsWith(QLatin1Char('>')))
        id.chop(1);
    if (id.isEmpty() || hasSpace(id))
        return std::nullopt;
    return QStringLiteral("message://%3C") + encoded(id, QLatin1StringView("@.-_")) + QStringLiteral("%3E");
}

std::optional<QString> MailReply::fallback(const QString &address, const QString &subject)
{
    const QString to = trimBlanks(address);
    // The address comes from a stranger's mail: nothing in it may end the address part of the
    // link or hide in it unseen.
    const bool control = std::any_of(to.begin(), to.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (!to.contains(QLatin1Char('@')) || hasSpace(to) || control || to.contains(QLatin1Char('?')) ||
        to.contains(QLatin1Char('&')) || to.contains(QLatin1Char('#')))
        return std::nullopt;
    const QString link = MailConnector::mailto(to);
    QString wanted = trimBlanks(subject);
    if (wanted.isEmpty() || wanted == QLatin1String("No subject"))
        return link;
    // The test ignores case, so "RE: lunch" is kept and "lunch" becomes "Re: lunch", which ends up
    // in the link as Re%3A%20lunch. An "&" in the subject turns into %26 and cannot start another
    // field.
    if (!wanted.toLower().startsWith(QLatin1String("re:")))
        wanted = QStringLiteral("Re: ") + wanted;
    return link + QStringLiteral("?subject=") + encoded(wanted, QLatin1StringView("-._~"));
}
