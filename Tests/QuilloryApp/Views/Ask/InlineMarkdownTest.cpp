// Answers read as inline Markdown: what each mark does to the text shown, what stays as typed,
// and which links may be made.
#include "Views/Ask/MarkdownReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace QUILLORY_UNITY_ID {

namespace {

// The text as a reader sees it, with the marks of each run: b bold, i italic, s struck, c code,
// a link; line separators as "\n".
QString shownWithMarks(const QString &markdown)
{
    const std::optional<QString> html = MarkdownReader::html(markdown);
    if (!html)
        return QStringLiteral("<unreadable>");
    QTextDocument document;
    document.setHtml(*html);
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QString marks;
            if (format.fontWeight() >= QFont::Bold)
                marks += u'b';
            if (format.fontItalic())
                marks += u'i';
            if (format.fontStrikeOut())
                marks += u's';
            if (format.fontFixedPitch() || format.fontFamilies().toStringList().contains(QStringLiteral("monospace")))
                marks += u'c';
            if (format.isAnchor())
                marks += QStringLiteral("a=") + format.anchorHref();
            QString text = fragment.text();
            text.replace(QChar::LineSeparator, u'\n');
            out += marks.isEmpty() ? text : QLatin1Char('{') + marks + QLatin1Char(':') + text + QLatin1Char('}');
        }
        if (block.next().isValid())
            out += u'\n';
    }
    return out;
}

TEST(InlineMarkdownTest, MarksBecomeStylesAndEverythingElseStaysAsTyped)
{
    const struct {
        QString markdown;
        QString shown;
    } cases[] = {
        {"**Dinner** at 8", "{b:Dinner} at 8"},
        {"__Dinner__ at 8", "{b:Dinner} at 8"},
        {"a *quiet* _day_", "a {i:quiet} {i:day}"},
        {"~~lunch~~ dinner", "{s:lunch} dinner"},
        {"run `ls *.txt` now", "run {c:ls *.txt} now"},
        {"a  b\nc", "a  b\nc"},
        // Block syntax and HTML show as typed.
        {"# x", "# x"},
        {"- x", "- x"},
        {"1. x", "1. x"},
        {"> x", "> x"},
        {"<b>x</b>", "<b>x</b>"},
        {"&amp; \"q\"", "&amp; \"q\""},
        // Unpaired marks and escaped ones stay.
        {"2 * 3 * 4", "2 * 3 * 4"},
        {"**open", "**open"},
        {"snake_case_name", "snake_case_name"},
        {"\\*not\\*", "*not*"},
        {"~one~", "~one~"},
        // Links only to the web and to mail; any other target shows its text alone.
        {"[s](https://e.example)", "{a=https://e.example:s}"},
        {"[m](mailto:ana@e.example)", "{a=mailto:ana@e.example:m}"},
        {"[f](file:///etc/passwd)", "f"},
        {"[j](javascript:1)", "j"},
        {"[n](notes://x)", "n"},
        {"[e](https://)", "e"},
        {"[**b**](https://e.example)", "{ba=https://e.example:b}"},
        {"[x](has space)", "[x](has space)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shownWithMarks(c.markdown), c.shown) << c.markdown.toStdString();
}

TEST(InlineMarkdownTest, EdgesOfTheReaderStayAsTheyAre)
{
    const struct {
        QString markdown;
        QString shown;
    } cases[] = {
        // Unmatched marks of every kind stay as typed, and what follows them is still read.
        {"*a _b [c ~~d `e **f __g", "{i:a _b [c ~~d `e *}f __g"},
        {"*a [b](https://e.example) **c**", "{i:a }{ia=https://e.example:b}{i: *}c**"},
        {"* not * opened", "* not * opened"},
        {"**a *b** c*", "{b:a *b} c*"},
        {"***a***", "{b:*a}*"},
        {"_a_b_", "{i:a_b}"},
        {"x_a_ y", "x_a_ y"},
        {"~~~a~~~", "~~~a~~~"},
        // Code spans close on a run of the same length, take their content as typed and hide
        // the marks in them from marks around them.
        {"``a ` b``", "{c:a ` b}"},
        {"`a\\` b", "{c:a\\} b"},
        {"*a `b* c` d*", "{i:a }{ic:b* c}{i: d}"},
        {"```a`` b", "```a`` b"},
        // Escapes.
        {"\\*a*", "*a*"},
        {"\\[a](https://e.example)", "[a](https://e.example)"},
        {"a\\", "a\\"},
        {"\\q", "\\q"},
        // Links: nested brackets, a target with a space or no closing parenthesis, empty labels.
        {"[a [b] c](https://e.example)", "{a=https://e.example:a [b] c}"},
        {"[a](https://e.example", "[a](https://e.example"},
        {"[a](https://e.example/x y)", "[a](https://e.example/x y)"},
        {"[a] (https://e.example)", "[a] (https://e.example)"},
        {"[*a*](data:text/html,x)", "{i:a}"},
        {"[a](mailto:)", "a"},
        {"[a](HTTPS://E.EXAMPLE)", "{a=HTTPS://E.EXAMPLE:a}"},
        {"[a](https://e.example?q=\"<b>\")", "a"},
        {"[a](  https://e.example  )", "{a=https://e.example:a}"},
        // Markup as text.
        {"<script>x</script> &lt;", "<script>x</script> &lt;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shownWithMarks(c.markdown), c.shown) << c.markdown.toStdString();
}

TEST(InlineMarkdownTest, DeepNestingShowsPlainBeyondItsDepth)
{
    // Hundreds of kilobytes of nested links and emphasis, as a title or a subject can hold them.
    const int levels = 20000;
    QString links = QStringLiteral("[").repeated(levels) + QStringLiteral("x") +
                    QStringLiteral("](https://e.example)").repeated(levels);
    QString open = QStringLiteral("[a](").repeated(levels);
    QString marks = QStringLiteral("*_").repeated(levels) + QStringLiteral("x") + QStringLiteral("_*").repeated(levels);
    for (const QString *text : {&links, &open, &marks}) {
        const std::optional<QString> html = MarkdownReader::html(*text);
        ASSERT_TRUE(html.has_value());
        int depth = 0;
        int deepest = 0;
        for (qsizetype at = html->indexOf(u'<'); at >= 0; at = html->indexOf(u'<', at + 1)) {
            if (html->at(at + 1) == u'/')
                --depth;
            else if (!QStringView(*html).sliced(at).startsWith(u"<br>") && !QStringView(*html).sliced(at).startsWith(u"<div"))
                deepest = std::max(deepest, ++depth);
        }
        EXPECT_LE(deepest, MarkdownReader::deepest + 1);
    }
    // The outer links are made, down to the depth; the brackets inside them stay as typed.
    const QString shallow = QStringLiteral("[").repeated(40) + QStringLiteral("x") + QStringLiteral("](https://e.example)").repeated(40);
    const int plain = 40 - MarkdownReader::deepest;
    EXPECT_EQ(shownWithMarks(shallow), QStringLiteral("{a=https://e.example:") + QStringLiteral("[").repeated(plain) + u'x' +
                                           QStringLiteral("](https://e.example)").repeated(plain) + u'}');
}

TEST(InlineMarkdownTest, MarksPairOnlyWithinTheirReach)
{
    const QString near = QStringLiteral("**") + QStringLiteral("a").repeated(MarkdownReader::reach - 4) + QStringLiteral("**");
    EXPECT_EQ(shownWithMarks(near), QStringLiteral("{b:") + QStringLiteral("a").repeated(MarkdownReader::reach - 4) + u'}');
    const QString far = QStringLiteral("**") + QStringLiteral("a").repeated(MarkdownReader::reach) + QStringLiteral("**");
    EXPECT_EQ(shownWithMarks(far), far);
}

TEST(InlineMarkdownTest, ReadingOnFromTheSettledPointReadsAsTheWhole)
{
    // An answer streamed a few characters at a time, read on from where each snapshot settled.
    QString answer;
    const QString words[] = {"**Dinner** ", "*at* ", "`8:15` ", "[map](https://e.example) ", "2 * 3 ", "_snake_case ", "[x ", "\\* ", "\n"};
    for (int i = 0; answer.size() < 4 * MarkdownReader::reach + 500; ++i)
        answer += words[i * 7 % std::size(words)];
    QList<MarkdownReader::Piece> kept;
    qsizetype from = 0;
    for (qsizetype length = 1; length <= answer.size(); length += 37) {
        const QString snapshot = answer.left(length);
        const MarkdownReader reader(snapshot, from);
        ASSERT_EQ(MarkdownReader::html(kept + reader.pieces()), MarkdownReader::html(snapshot)) << length;
        kept += reader.settledPieces();
        from = reader.settled();
    }
    EXPECT_GT(from, 0);
}

TEST(InlineMarkdownTest, AnswerThatCannotBeReadIsPlainText)
{
    const QString broken = QStringLiteral("**a** ") + QChar(0xD800);
    EXPECT_EQ(MarkdownReader::html(broken), std::nullopt);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
