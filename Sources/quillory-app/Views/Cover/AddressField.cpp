/*
 * Switches one line edit between two texts: the tab's short address without focus, and the whole
 * one with it. Focus alone decides the mode, so Return, Escape and a change of tab all end an edit
 * by moving the focus away, and focusOutEvent then restores the short form through showShort.
 */
#include "Views/Cover/AddressField.h"

#include "Views/Cover/WebTab.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

const QString AddressField::placeholder = QStringLiteral("Search or enter website name");

AddressField::AddressField(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("cover.addressField"));
    setFrame(false);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
}

void AddressField::showShort()
{
    setAlignment(Qt::AlignCenter);
    const QString shown = current ? current->shown() : QString();
    if (text() != shown)
        setText(shown);
    // Keeps the start of an address too long for the field in view.
    setCursorPosition(0);
}

void AddressField::setTab(WebTab *tab)
{
    if (tab != current && editing()) {
        // Set before clearFocus, because losing the focus runs showShort at once, and that must
        // read the new tab.
        current = tab;
        // Leaving the field drops what was typed and shows the new tab.
        clearFocus();
    }
    current = tab;
    if (!editing())
        showShort();
}

void AddressField::focusInEvent(QFocusEvent *event)
{
    // No tab, no address and about:blank all give an empty text, so the placeholder shows.
    const std::optional<QUrl> url = current ? current->url() : std::nullopt;
    QString full = url ? url->toString() : QString();
    if (full == QLatin1String("about:blank"))
        full.clear();
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setText(full);
    QLineEdit::focusInEvent(event);
    selectAll();
    // The focus arrives before the press itself, so mousePressEvent finds the flag set and
    // swallows that one press, which would undo selectAll. Focus by keyboard leaves it unset, and
    // the next click places the caret.
    pickOnPress = event->reason() == Qt::MouseFocusReason;
}

void AddressField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    pickOnPress = false;
    deselect();
    showShort();
}

void AddressField::mousePressEvent(QMouseEvent *event)
{
    if (pickOnPress) {
        pickOnPress = false;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void AddressField::toPage()
{
    QWidget *page = current ? current->view() : nullptr;
    if (page)
        page->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
}

void AddressField::keyPressEvent(QKeyEvent *event)
{
    pickOnPress = false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The text must be read before toPage, which takes the focus away and so replaces what was
        // typed with the short address.
        if (current)
            current->go(text());
        toPage();
        return;
    case Qt::Key_Escape:
        toPage();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

#include "moc_AddressField.cpp"
