#pragma once

#include <QString>

// Sets what an empty field (a line or a text edit) shows. The placeholder is all that says what
// the field is for, so a screen reader reads it as the field's name, also once something is
// typed.
template <class Field>
void setPlaceholder(Field &field, const QString &text)
{
    field.setPlaceholderText(text);
    field.setAccessibleName(text);
}
