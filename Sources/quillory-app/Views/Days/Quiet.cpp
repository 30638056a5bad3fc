/*
 * Shows one muted, wrapping text on a panel, as the placeholder of an empty place. The label is
 * the one holder of the words: text() reads them back from it.
 */
#include "Views/Days/Quiet.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"

#include <QLabel>
#include <QVBoxLayout>

Quiet::Quiet(const QString &text, QWidget *parent) : QWidget(parent)
{
    auto *content = new QWidget;
    label = new QLabel(text, content);
    // Without a fixed format QLabel guesses from the words whether they are markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(pixelFont(13));
    QPalette muted = label->palette();
    muted.setColor(QPalette::WindowText, Color::secondary(palette()));
    label->setPalette(muted);
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(14, 14, 14, 14);
    inner->addWidget(label);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(content, 14, false));
}

QString Quiet::text() const
{
    return label->text();
}
