#pragma once

#include "Date.h"

#include <QTextBrowser>

#include <memory>
#include <optional>

class ItemActions;

// An answer of the assistant drawn as inline Markdown (MarkdownReader) in one document, so that
// the whole of it can be selected and copied at once: strong, emphasis, code, strikethrough and
// links, with spaces and line breaks as written; block syntax and HTML show as typed. The model
// is fed mail and message text, so a link is made only for an http, https or mailto target,
// opened through the model with the target as its tooltip; any other target shows its text
// alone. An answer that cannot be read shows as plain text.
//
// It shows all of its text at the height that text needs at its width: no frame, no margin, no
// scroll bars, no background of its own; the wheel scrolls whatever holds it.
//
// As the answer streams in, a snapshot is read again only from the point where MarkdownReader
// settled, and only the document from the matching position on is replaced: what came before
// keeps its layout. A changing answer is drawn at most once per `pace`: the snapshots between
// wait for the next.
class AnswerText final : public QTextBrowser {
    Q_OBJECT

public:
    // Seconds between two drawings of a changing answer.
    static constexpr double pace = 0.05;

    explicit AnswerText(ItemActions &actions, QWidget *parent = nullptr);

    void setMarkdown(const QString &text);

    int heightForWidth(int width) const override;
    // Its column gives it its width: the hints ask only for the height at the width it has.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void draw(const QString &text);

    ItemActions &actions;
    // The text drawn and the one the next drawing shows.
    QString source;
    QString wanted;
    bool drawn = false;
    bool plain = false;
    std::optional<Date> drawnAt;
    bool waiting = false;
    // Where reading goes on in the source, and the position in the document that matches it.
    qsizetype readFrom = 0;
    int keptTo = 0;
    // A copy of the document for heights at other widths, and the revision it was copied at.
    mutable std::unique_ptr<QTextDocument> measured;
    mutable int measuredFrom = -1;
};
