/*
 * Shows an answer in a label as the HTML that MarkdownReader makes of it, or as plain text when it
 * makes none. The height for the last width asked is remembered, and each change of text, format,
 * font or style forgets it before Qt lays the label out again.
 */
#include "Views/Ask/InlineMarkdown.h"

#include "Model/AppModel.h"
#include "Views/Ask/MarkdownReader.h"

#include <QEvent>

InlineMarkdown::InlineMarkdown(AppModel &model, QWidget *parent) : QLabel(parent), model(&model)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setOpenExternalLinks(false);
    // The model is held by a QPointer, so a click after it is gone does nothing.
    connect(this, &QLabel::linkActivated, this, [this](const QString &target) {
        // Only links this label made arrive here; checked again all the same.
        if (this->model && MarkdownReader::linkable(target))
            this->model->openURL(target);
    });
    connect(this, &QLabel::linkHovered, this, [this](const QString &target) { setToolTip(target); });
}

void InlineMarkdown::setMarkdown(const QString &text)
{
    if (const std::optional<QString> rich = html(text)) {
        setRich(*rich);
        return;
    }
    measuredWidth = -1;
    setTextFormat(Qt::PlainText);
    setText(text);
}

void InlineMarkdown::setRich(const QString &rich)
{
    // The format is compared too, since a plain text may read the same as the rich one.
    if (textFormat() == Qt::RichText && rich == text())
        return;
    measuredWidth = -1;
    setTextFormat(Qt::RichText);
    setText(rich);
}

int InlineMarkdown::heightForWidth(int width) const
{
    // A measured width of -1 stands for nothing remembered.
    if (width != measuredWidth) {
        measuredHeight = QLabel::heightForWidth(width);
        measuredWidth = width;
    }
    return measuredHeight;
}

QSize InlineMarkdown::sizeHint() const
{
    return {width(), heightForWidth(width())};
}

QSize InlineMarkdown::minimumSizeHint() const
{
    return {0, 0};
}

void InlineMarkdown::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        measuredWidth = -1;
    QLabel::changeEvent(event);
}

std::optional<QString> InlineMarkdown::html(const QString &text)
{
    return MarkdownReader::html(text);
}

#include "moc_InlineMarkdown.cpp"
