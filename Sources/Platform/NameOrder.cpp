/*
 * Builds a new collator on each call from the current default locale, so a later change of locale
 * reaches the next caller.
 */
#include "NameOrder.h"

#include <QLocale>

QCollator NameOrder::collator()
{
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}
