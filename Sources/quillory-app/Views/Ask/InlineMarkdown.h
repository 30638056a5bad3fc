#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include <optional>

class AppModel;

// An answer of the assistant drawn as inline Markdown (MarkdownReader): strong, emphasis, code,
// strikethrough and links, with spaces and line breaks as written; block syntax and HTML show as
// typed. The model is fed mail and message text, so a link is made only for an http, https or
// mailto target, opened through the model with the target as its tooltip; any other target
// shows its text alone. Selectable. A long answer is shown in several of these (AnswerText).
class InlineMarkdown final : public QLabel {
    Q_OBJECT

public:
    explicit InlineMarkdown(AppModel &model, QWidget *parent = nullptr);

    // The answer; shown as plain text when it cannot be read.
    void setMarkdown(const QString &text);
    // Rich text that MarkdownReader made.
    void setRich(const QString &rich);

    // The rich text of the answer; none when it cannot be read (a broken surrogate pair), which
    // is then shown as plain text.
    static std::optional<QString> html(const QString &text);

    // Kept for the last width asked: a long answer is laid out once per change, not once per
    // question of every layout pass.
    int heightForWidth(int width) const override;
    // A wrapped label works its hints out by laying its text out at widths of its own choosing
    // (its ideal width, its narrowest) after each change: for a long answer that is most of the
    // cost of a snapshot. Its column gives it its width, so the hints ask only for the height at
    // the width it has.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QPointer<AppModel> model;
    mutable int measuredWidth = -1;
    mutable int measuredHeight = 0;
};
