// Answers drawn as inline Markdown: what each mark does to the text shown, what stays as typed,
// and which links may be followed.
#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Ask/InlineMarkdown.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace QUILLORY_UNITY_ID {

namespace {

// The text as a reader sees it, with the marks of each run: b bold, i italic, s struck, c code,
// a link; line separators as "\n".
QString shownWithMarks(const QString &markdown)
{
    const std::optional<QString> html = InlineMarkdown::html(markdown);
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

TEST(InlineMarkdownTest, AnswerThatCannotBeReadIsPlainText)
{
    const QString broken = QStringLiteral("**a** ") + QChar(0xD800);
    EXPECT_EQ(InlineMarkdown::html(broken), std::nullopt);
}

class InlineMarkdownViewTest : public ModelFixture::Test {};

TEST_F(InlineMarkdownViewTest, OnlyWebAndMailLinksAreFollowed)
{
    const auto model = make({QStringLiteral("--demo")});
    const struct {
        QString markdown;
        QStringList opened;
    } cases[] = {
        {"[s](https://e.example)", {"url:https://e.example"}},
        {"[f](file:///etc/passwd)", {}},
        {"[j](javascript:1)", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.markdown.toStdString());
        model->demoState().demoOpened.clear();
        InlineMarkdown view(*model);
        view.setMarkdown(QStringLiteral("%1 %1 %1 %1").arg(c.markdown));
        view.resize(300, 40);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(3, QFontMetrics(view.font()).height() / 2));
        spin();
        EXPECT_EQ(model->demoState().demoOpened, c.opened);
    }

    InlineMarkdown plain(*model);
    plain.setMarkdown(QStringLiteral("fine ") + QChar(0xDC00));
    EXPECT_EQ(plain.textFormat(), Qt::PlainText);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
