// Date and link detection over hostile lines: the time per character must stay flat as a line
// grows from 64 KiB to 4 MiB code units (linear time), whatever the line is made of.
// Run: build/bin/quillory-textdetector-bench

#include "TextDetector.h"

#include <chrono>
#include <cstdio>

namespace {

// A line of about `size` code units.
using Maker = QString (*)(int size);

struct Pattern {
    const char *name;
    Maker make;
};

// The text is a template argument so that each instantiation is a plain function that fits Maker.
// Whole pieces only: for the nine units of joiners, 65536 / 9 gives 7281 copies, a line of 65529
// units.
template<const char16_t *unit>
QString repeated(int size)
{
    const QString piece = QString::fromUtf16(unit);
    return piece.repeated(size / piece.size());
}

constexpr char16_t letters[] = u"a";
constexpr char16_t digits[] = u"7";
constexpr char16_t joiners[] = u"at on 9- ";
constexpr char16_t labels[] = u"a.";
constexpr char16_t atSigns[] = u"a@b.";
constexpr char16_t colonHosts[] = u"x.com:b";
constexpr char16_t dates[] = u"tomorrow at 3pm, ";
constexpr char16_t japanese[] = u"明日15時から";
constexpr char16_t slashes[] = u"1/";
constexpr char16_t typed[] = u"Call Ann next Wed 9-11am re www.example.org/x (ann@example.com). ";

QString bracketsAroundALink(int size)
{
    // Half the size on each side plus the 20 units of the link, so 65536 gives 65556 units; every
    // opening bracket has its closing one only beyond the link.
    return QString(size / 2, u'(') + QStringLiteral("https://example.com/") + QString(size / 2, u')');
}

QString linkOfClosingBrackets(int size)
{
    return QStringLiteral("https://example.com/") + QString(size, u')');
}

} // namespace

int main()
{
    // A fixed zone and moment keep words such as "tomorrow" from depending on the day or machine
    // of the run.
    const QTimeZone zone("Europe/Berlin");
    const Date now = Date::fromDateTime(QDateTime(QDate(2025, 3, 12), QTime(10, 0), zone));
    const Pattern patterns[] = {
        {"letters", repeated<letters>},
        {"digits", repeated<digits>},
        {"brackets around a link", bracketsAroundALink},
        {"a link of closing brackets", linkOfClosingBrackets},
        {"joiners", repeated<joiners>},
        {"dotted labels", repeated<labels>},
        {"at signs", repeated<atSigns>},
        {"hosts with colons", repeated<colonHosts>},
        {"dates", repeated<dates>},
        {"Japanese", repeated<japanese>},
        {"slashes", repeated<slashes>},
        {"typed text", repeated<typed>},
    };
    std::printf("%-28s %10s %12s %12s\n", "line", "code units", "ms", "ns per unit");
    for (const Pattern &pattern : patterns) {
        // Each step is four times the last: 65536, 262144, 1048576 and 4194304.
        for (int size = 1 << 16; size <= 1 << 22; size <<= 2) {
            // The line is built before the clock starts, so only detection is timed.
            const QString text = pattern.make(size);
            const auto start = std::chrono::steady_clock::now();
            const auto found = TextDetector::matches(text, now, zone);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            // Dividing by the real length evens out the makers' differing sizes: 65.536 ms over
            // 65536 units prints 1000.0 ns. Linear time shows as a level last column within a
            // pattern.
            std::printf("%-28s %10lld %12.1f %12.1f   (%lld matches)\n", pattern.name, (long long)text.size(),
                        took.count(), took.count() * 1e6 / double(text.size()), (long long)found.size());
        }
    }
    return 0;
}
