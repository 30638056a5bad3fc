/*
 * Builds a card's note as a CardNote and measures its height from a temporary one with the same
 * content.
 */
#include "Views/Home/NoteBody.h"

#include "Views/Home/CardNote.h"

QWidget *NoteBody::make(Navigation &navigation, const NoteLine &note)
{
    return new CardNote(navigation, note.text, note.connect);
}

qreal NoteBody::height(Navigation &navigation, const NoteLine &note)
{
    return CardNote(navigation, note.text, note.connect).sizeHint().height();
}
