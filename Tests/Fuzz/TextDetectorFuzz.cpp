// Dates and links in quick-add text, at a fixed time and zone.
#include "FuzzTarget.h"

#include "Date.h"
#include "TextDetector.h"

#include <QTimeZone>

QUILLORY_FUZZ_TARGET(TextDetector)
{
    const QString text = Fuzz::text(input);
    static const QTimeZone zone("Europe/Berlin");
    int end = 0;
    for (const TextDetector::Match &match : TextDetector::matches(text, Date{790000000.0}, zone)) {
        // Matches stay inside the text, in reading order, never overlapping.
        if (match.start < end || match.length <= 0 || match.start + match.length > text.size())
            abort();
        end = match.start + match.length;
    }
}
