#pragma once

#include <QCollator>

// Names ordered as the file manager orders them: by the user's locale, numbers by their value
// ("Note 2" before "Note 10"), letters without case.
namespace NameOrder {

// The C locale's collation knows no numeric mode; an English order stands in for it there.
QCollator collator();

} // namespace NameOrder
