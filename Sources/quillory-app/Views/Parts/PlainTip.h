#pragma once

#include <QString>
#include <QTextDocument>

// A tooltip text shown as written: Qt reads a tooltip as markup whenever it looks like some, and
// texts from other apps' items (a place, a title) may.
inline QString plainTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
