#include "Views/Ask/AnswerText.h"

#include "Clock.h"
#include "Model/ItemActions.h"
#include "Views/Ask/MarkdownReader.h"

#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <cmath>

namespace {

// How many characters the pieces put in the document.
int shownLength(const QList<MarkdownReader::Piece> &pieces)
{
    qsizetype length = 0;
    for (const MarkdownReader::Piece &piece : pieces) {
        if (piece.kind == MarkdownReader::Piece::Kind::text)
            length += piece.value.size();
    }
    return int(length);
}

} // namespace

AnswerText::AnswerText(ItemActions &actions, QWidget *parent) : QTextBrowser(parent), actions(actions)
{
    setObjectName(QStringLiteral("answer"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    document()->setDocumentMargin(0);
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        // Only links this view made arrive here; checked again all the same.
        const QString target = link.toString(QUrl::FullyEncoded);
        if (MarkdownReader::linkable(target))
            this->actions.openURL(target);
    });
}

void AnswerText::setMarkdown(const QString &text)
{
    wanted = text;
    if (waiting)
        return;
    Clock &clock = Clock::current();
    const double since = drawnAt ? clock.now().seconds - drawnAt->seconds : pace;
    if (since >= pace) {
        draw(text);
        return;
    }
    waiting = true;
    clock.after(pace - since, this, [this] {
        waiting = false;
        draw(wanted);
    });
}

void AnswerText::draw(const QString &text)
{
    drawnAt = Clock::current().now();
    if (drawn && text == source)
        return;
    const bool goesOn = drawn && !plain && text.startsWith(source);
    const qsizetype known = goesOn ? source.size() : 0;
    drawn = true;
    source = text;
    if (!MarkdownReader::readable(text, known)) {
        document()->setPlainText(text);
        plain = true;
        updateGeometry();
        return;
    }
    if (!goesOn) {
        readFrom = 0;
        keptTo = 0;
    }
    plain = false;
    const MarkdownReader reader(text, readFrom);
    // The document up to the settled point stays as it is; from there on it is made anew, in one
    // change, so that it is laid out once.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(keptTo);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.insertHtml(MarkdownReader::html(reader.pieces()));
    cursor.endEditBlock();
    readFrom = reader.settled();
    keptTo += shownLength(reader.settledPieces());
    updateGeometry();
}

int AnswerText::heightForWidth(int width) const
{
    // A column wider than the answer may be gives it its widest.
    width = std::min(width, maximumWidth());
    // The document drawn is laid out at the view's own width, and only a resize lays it out
    // anew: asked about another width, a copy is measured, so what shows is never laid out at a
    // width it does not have.
    const QTextDocument *text = document();
    if (text->textWidth() == width)
        return int(std::ceil(text->size().height()));
    if (!measured || measuredFrom != text->revision()) {
        measured.reset(text->clone());
        measuredFrom = text->revision();
    }
    measured->setTextWidth(width);
    return int(std::ceil(measured->size().height()));
}

QSize AnswerText::sizeHint() const
{
    return {width(), heightForWidth(width())};
}

QSize AnswerText::minimumSizeHint() const
{
    return {0, 0};
}

void AnswerText::mouseMoveEvent(QMouseEvent *event)
{
    QTextBrowser::mouseMoveEvent(event);
    setToolTip(anchorAt(event->position().toPoint()));
}

void AnswerText::wheelEvent(QWheelEvent *event)
{
    // All of the answer is in view: the wheel is for the list around it, and it zooms nothing.
    event->ignore();
}

#include "moc_AnswerText.cpp"
