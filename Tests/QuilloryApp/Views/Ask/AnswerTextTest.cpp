// The answer view: one document for the whole answer as it streams in, the height it takes at
// its width, and which links it follows.
#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Ask/AnswerText.h"
#include "Views/Ask/MarkdownReader.h"
#include "Model/WriteBacks.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace QUILLORY_UNITY_ID {

namespace {

class AnswerTextTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        model = make({QStringLiteral("--demo")});
    }

    // Several thousand characters over many lines, with every mark, links and runs of spaces,
    // so that streaming it settles many times and at every kind of point.
    static QString longAnswer()
    {
        const QString words[] = {"**Dinner** ", "*at* ", "`8:15` ", "[map](https://e.example) ", "2 * 3 ", "_snake_case ",
                                 "[x ", "\\* ", "\n", "  two  spaces ", "~~old~~ ", "<b>&amp;</b> ", "__Ana__\n\n"};
        QString answer;
        for (int i = 0; answer.size() < 3 * MarkdownReader::reach + 3000; ++i)
            answer += words[i * 7 % std::size(words)];
        return answer;
    }

    // The text as the view draws it in one go, in a document of its own.
    static std::unique_ptr<QTextDocument> rendered(const QString &text, const QFont &font)
    {
        auto document = std::make_unique<QTextDocument>();
        document->setDefaultFont(font);
        document->setDocumentMargin(0);
        document->setHtml(MarkdownReader::html(text).value());
        return document;
    }

    static int heightAt(QTextDocument &document, int width)
    {
        document.setTextWidth(width);
        return int(std::ceil(document.size().height()));
    }

    // The pointer moved over the widget with those buttons held.
    static void moveTo(QWidget &widget, QPoint at, Qt::MouseButtons held = Qt::NoButton)
    {
        QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
    }

    std::unique_ptr<AppModel> model;
};

TEST_F(AnswerTextTest, AStreamedAnswerIsTheDocumentOfItsWholeText)
{
    const QString answer = longAnswer();
    for (const int step : {29, 211, 997}) {
        SCOPED_TRACE(step);
        AnswerText view(model->actions());
        for (qsizetype length = step; length < answer.size() + step; length += step) {
            const QString snapshot = answer.left(length);
            view.setMarkdown(snapshot);
            pass(AnswerText::pace);
            ASSERT_EQ(view.document()->toHtml(), rendered(snapshot, view.font())->toHtml()) << length;
        }
    }

    // A snapshot that does not go on from the last is drawn whole; one that cannot be read shows
    // as typed, and the next that can is drawn whole again.
    AnswerText view(model->actions());
    view.setMarkdown(answer);
    pass(AnswerText::pace);
    const QString broken = QStringLiteral("**a** ") + QChar(0xD800);
    for (const QString &snapshot : {QStringLiteral("Sorry, **no**."), broken, broken + QStringLiteral(" more"), answer}) {
        SCOPED_TRACE(snapshot.left(20).toStdString());
        view.setMarkdown(snapshot);
        pass(AnswerText::pace);
        if (snapshot.startsWith(broken)) {
            QTextDocument typed;
            typed.setDefaultFont(view.font());
            typed.setDocumentMargin(0);
            typed.setPlainText(snapshot);
            EXPECT_EQ(view.document()->toHtml(), typed.toHtml());
        } else {
            EXPECT_EQ(view.document()->toHtml(), rendered(snapshot, view.font())->toHtml());
        }
    }

    // Snapshots that come within the pace of the last drawing wait for the next, and only the
    // latest is drawn.
    pass(1);
    view.setMarkdown(QStringLiteral("**One**"));
    view.setMarkdown(QStringLiteral("**One** two"));
    view.setMarkdown(QStringLiteral("**One** two *three*"));
    EXPECT_EQ(view.document()->toPlainText(), QStringLiteral("One"));
    pass(AnswerText::pace);
    EXPECT_EQ(view.document()->toHtml(), rendered(QStringLiteral("**One** two *three*"), view.font())->toHtml());
}

TEST_F(AnswerTextTest, TheAnswerTakesTheHeightItsTextNeedsAtItsWidthAndIsSelectedWhole)
{
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new AnswerText(model->actions(), &column);
    view->setFont(QFont(view->font().family(), 14));
    layout->addWidget(view);
    layout->addStretch(1);
    column.resize(500, 4000);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));

    const QString answer = longAnswer().left(3000);
    view->setMarkdown(answer.left(1500));
    pass(AnswerText::pace);
    spin();
    const auto half = rendered(answer.left(1500), view->font());
    EXPECT_EQ(view->height(), heightAt(*half, 500));

    // More text makes it taller; a new width wraps it anew.
    view->setMarkdown(answer);
    pass(AnswerText::pace);
    spin();
    const auto whole = rendered(answer, view->font());
    EXPECT_EQ(view->height(), heightAt(*whole, 500));
    EXPECT_GT(view->height(), heightAt(*half, 500));
    column.resize(300, 4000);
    spin();
    EXPECT_EQ(view->width(), 300);
    EXPECT_EQ(view->height(), heightAt(*whole, 300));
    EXPECT_GT(view->height(), heightAt(*whole, 500));

    // A drag from before the first character to past the last selects all of it.
    QWidget &surface = *view->viewport();
    const QPoint end(surface.width() - 1, surface.height() - 1);
    QTest::mousePress(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(0, 1));
    moveTo(surface, end, Qt::LeftButton);
    QTest::mouseRelease(&surface, Qt::LeftButton, Qt::NoModifier, end);
    QGuiApplication::clipboard()->clear();
    view->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole->toPlainText());

    // The wheel, with or without Ctrl, goes on to what holds the answer and zooms nothing.
    const QFont font = view->font();
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        const QPointF at(40, 40);
        QWheelEvent turn(at, surface.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&surface, &turn);
        EXPECT_FALSE(turn.isAccepted());
    }
    EXPECT_EQ(view->document()->defaultFont(), font);
}

TEST_F(AnswerTextTest, OnlyWebAndMailLinksAreFollowed)
{
    const struct {
        QString markdown;
        QStringList opened;
        QString tip;
    } cases[] = {
        {"[s](https://e.example/a%20b)", {"url:https://e.example/a%20b"}, "https://e.example/a%20b"},
        {"[m](mailto:ana@e.example)", {"url:mailto:ana@e.example"}, "mailto:ana@e.example"},
        {"[f](file:///etc/passwd)", {}, ""},
        {"[j](javascript:1)", {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.markdown.toStdString());
        model->demoState().demoOpened.clear();
        AnswerText view(model->actions());
        view.setMarkdown(QStringLiteral("%1 %1 %1 %1").arg(c.markdown));
        view.resize(300, 40);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QPoint onFirst(3, QFontMetrics(view.font()).height() / 2);
        moveTo(*view.viewport(), onFirst);
        EXPECT_EQ(view.toolTip(), c.tip);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onFirst);
        spin();
        EXPECT_EQ(model->demoState().demoOpened, c.opened);
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
