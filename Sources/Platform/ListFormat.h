#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// Lists of names in running text, worded as the locale words them.
namespace ListFormat {

// "A and B", "A, B, and C" in English: the conjunction list of standard width of the locale
// (the system's own unless the process set another).
// The names are joined as given; an empty list gives "".
QString conjunction(const QStringList &names, const QLocale &locale = QLocale());

}
