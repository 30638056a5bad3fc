// Ask's inline Markdown reader over any text: it finishes, every "<" it writes opens one of its own
// tags, and reading on from where a prefix settled gives what reading the whole gives.
#include "FuzzTarget.h"

#include "Views/Ask/MarkdownReader.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool ownTagsOnly(const QString &html)
{
    static const QStringList tags = {"<div ", "</div>", "<br>", "<b>", "</b>", "<i>", "</i>", "<s>", "</s>",
                                     "<code>", "</code>", "<a href=\"", "</a>"};
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        const QStringView rest = QStringView(html).sliced(at);
        if (std::none_of(tags.cbegin(), tags.cend(), [&](const QString &tag) { return rest.startsWith(tag); }))
            return false;
    }
    return true;
}

} // namespace

QUILLORY_FUZZ_TARGET(InlineMarkdown)
{
    const QString text = Fuzz::text(input);
    const std::optional<QString> html = MarkdownReader::html(text);
    if (!html)
        return;
    if (!ownTagsOnly(*html))
        abort();
    // A snapshot cut somewhere, read on from where it settled.
    const qsizetype cut = input.isEmpty() ? 0 : qsizetype(uchar(input.at(0))) * text.size() / 256;
    const QString prefix = text.left(cut);
    if (!MarkdownReader::readable(prefix))
        return;
    const MarkdownReader first(prefix);
    const MarkdownReader rest(text, first.settled());
    if (MarkdownReader::html(first.settledPieces() + rest.pieces()) != *html)
        abort();
}
