// What is typed into the browser cover's address field: an address when it reads as one, a
// search for the very words typed otherwise, and never an address without a scheme.
#include "FuzzTarget.h"

#include "Model/TypedAddress.h"

#include <cstdlib>

QUILLORY_FUZZ_TARGET(Address)
{
    const QString typed = Fuzz::text(input);
    const std::optional<QUrl> url = TypedAddress::destination(typed);
    if (!url)
        return;
    if (!url->isValid() || url->scheme().isEmpty())
        std::abort();
    // Text without a dot or a scheme is always a search, which keeps every word typed, "&",
    // "+" and "#" included.
    if (typed.contains(u'.') || typed.contains(QLatin1String("://")))
        return;
    if (!url->toString().startsWith(TypedAddress::searchAddress))
        std::abort();
    QString words = url->query(QUrl::FullyEncoded).mid(2);
    words.replace(u'+', u' ');
    const QString decoded = QUrl::fromPercentEncoding(words.toUtf8());
    if (decoded.isEmpty() || !typed.contains(decoded))
        std::abort();
}
