/*
 * Passes typed text to the line and the line's changes back to the field, without the two
 * answering each other in a loop. Return ends in save, which hands the line its parts, the project
 * and whether Ask is offered at that moment.
 */
#include "Views/AddLine/LineField.h"

#include "Model/AddLine.h"
#include "Model/Ask/AskBox.h"
#include "Model/PageRefresh.h"
#include "Views/AddLine/AddLineLook.h"
#include "Views/Parts/PixelFont.h"

#include <QKeyEvent>

LineField::LineField(const AddLine::Parts &adds, AddLine &line, std::optional<Project> project, qreal pixels, QWidget *parent)
    : QLineEdit(parent), adds(adds), ask(&adds.ask), line(&line), project(std::move(project))
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(pixelFont(pixels));
    // The field draws on the line's panel.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    setText(line.text());
    // textEdited comes from the user's edits and not from setText, so text taken from the line is
    // not written back to it.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (this->line)
            this->line->setText(text);
    });
    PageRefresh::forward(line, &AddLine::textChanged, this, [this] {
        // Setting equal text again would move the cursor to the end while the user types in the
        // middle.
        if (this->line && text() != this->line->text())
            setText(this->line->text());
    });
    PageRefresh::forward(line, &AddLine::focusRequestChanged, this, [this] {
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
    connect(this, &QLineEdit::returnPressed, this, &LineField::save);
}

void LineField::save()
{
    if (!ask || !line)
        return;
    line->save(adds, AddLineLook::of(*ask, adds.adder, *line, project).ai, project);
}

void LineField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit focusChanged(true);
}

void LineField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit focusChanged(false);
}

void LineField::keyPressEvent(QKeyEvent *event)
{
    // A plain Escape is reported and goes no further; with a modifier it is handled as usual.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit escaped();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

#include "moc_LineField.cpp"
