// Tooltips from other apps' texts show as written.
#include "Fixtures/QtPrinters.h"
#include "Views/Parts/PlainTip.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {
namespace {

// A text Qt does not take for rich text must come back unchanged, since escapes in it would be
// shown literally. Any other is rendered as HTML and read back, and must equal the original to the
// character, tags included.
TEST(PlainTip, TextsThatLookLikeMarkupShowAsWritten)
{
    for (const QString &text : {QStringLiteral("Show Room 4 in Maps"), QStringLiteral("Show <b>Annex</b> in Maps"),
                                QStringLiteral("Show <img src=\"file:///etc/passwd\"> in Maps"), QStringLiteral("a &amp; b\n  c")}) {
        const QString tip = plainTip(text);
        if (!Qt::mightBeRichText(text)) {
            EXPECT_EQ(tip, text);
            continue;
        }
        QTextDocument shown;
        shown.setHtml(tip);
        EXPECT_EQ(shown.toPlainText(), text);
        EXPECT_FALSE(tip.contains(QStringLiteral("<b>")));
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
