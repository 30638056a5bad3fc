#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// A text broken at word boundaries (else anywhere) into at most `maxLines` lines of `width`,
// the last one cut short with an ellipsis when more is left; one empty line for an empty text.
// Line feeds inside the text read as spaces.
QStringList textLines(const QString &text, const QFont &font, qreal width, int maxLines);
