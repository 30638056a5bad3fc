#pragma once

#include <QString>

class QLabel;

// A plain-text label in the secondary colour at the given pixel size.
QLabel *mutedLabel(const QString &text, qreal size);
