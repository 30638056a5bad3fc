/*
 * Tests how a list of command-line switches becomes a LaunchOptions record. Tables of cases go to
 * check(), which parses the switches, lets the case turn a fresh record into the expected one and
 * compares the two whole, so a stray write to another field fails as well. describe() words both
 * records for the failure message and has no part in the verdict. The tests of number forms skip
 * check() and read one field straight from parsed(), since their tables pair a text with a value.
 * Parsing returns a new record, so no case sees what an earlier one set.
 */
#include "Model/LaunchOptions.h"

#include "Fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

namespace QUILLORY_UNITY_ID {

namespace {

// Stands before describe() because argument-dependent lookup would not find it: both std::optional
// and QString belong to other namespaces. The quotes tell a set but empty text, printed as "",
// from one that is not set.
std::ostream &operator<<(std::ostream &out, const std::optional<QString> &text)
{
    return text ? out << '"' << text->toStdString() << '"' : out << "none";
}

// Only what differs from a fresh record, so a failure shows the fields that went wrong.
void describe(const LaunchOptions &options, std::ostream *out)
{
    // The yardstick for FIELD: a field equal to its value here stays out of the text.
    const LaunchOptions defaults;
// The macro ends in an unfinished stream expression, and the "<< value;" after each use completes
// it inside the if. The value is thus neither built nor printed for a field at its default. With
// --demo alone the whole text is " demo=1".
#define FIELD(name)                                                                                                    \
    if (!(options.name == defaults.name))                                                                              \
        *out << " " #name "="
    FIELD(demo) << options.demo;
    FIELD(view) << options.view;
    FIELD(query) << options.query;
    FIELD(appearance) << options.appearance;
    FIELD(zone) << options.zone;
    // FIELD is not used for the optional numbers, as it would need a stream operator for the
    // optional itself. Their default is no value, so having one already means they differ, and
    // 1200 by 780 prints as size=1200x780.
    if (options.size)
        *out << " size=" << options.size->width << "x" << options.size->height;
    FIELD(scrollEnd) << options.scrollEnd;
    if (options.scrollFraction)
        *out << " scrollFraction=" << *options.scrollFraction;
    FIELD(agentLaunch) << options.agentLaunch;
    FIELD(showEmpty) << options.showEmpty;
    // The names are a QSet, whose order is not fixed. Sorting them makes equal sets print alike,
    // so the two texts of a failure can be compared by eye.
    QStringList empty(options.empty.begin(), options.empty.end());
    empty.sort();
    FIELD(empty) << "{" << empty.join(QLatin1Char('|')).toStdString() << "}";
    FIELD(intentCheck) << options.intentCheck;
    // Kept in the order given, unlike the set above, because the order of the questions is part of
    // the comparison. Two entries print as [one|two].
    FIELD(ask) << "[" << options.ask.join(QLatin1Char('|')).toStdString() << "]";
    FIELD(askCheck) << options.askCheck;
    FIELD(type) << options.type;
    FIELD(planCheck) << options.planCheck;
    FIELD(live) << options.live;
    FIELD(sideCheck) << options.sideCheck;
    FIELD(barCheck) << options.barCheck;
    FIELD(cover) << options.cover;
    FIELD(hideCheck) << options.hideCheck;
    FIELD(startHidden) << options.startHidden;
    FIELD(coverHold) << options.coverHold;
    if (options.coverTab)
        *out << " coverTab=" << *options.coverTab;
    FIELD(updateTest) << options.updateTest;
    FIELD(updateHide) << options.updateHide;
    FIELD(updateRelaunch) << options.updateRelaunch;
    FIELD(sendCheck) << options.sendCheck;
    FIELD(mailCheck) << options.mailCheck;
    FIELD(filesCheck) << options.filesCheck;
    FIELD(dragCheck) << options.dragCheck;
    FIELD(reviewCheck) << options.reviewCheck;
    FIELD(stackCheck) << options.stackCheck;
    FIELD(musicCheck) << options.musicCheck;
    FIELD(freeformCheck) << options.freeformCheck;
    FIELD(keysCheck) << options.keysCheck;
    FIELD(offerCheck) << options.offerCheck;
    FIELD(freeformProbe) << options.freeformProbe;
    FIELD(journalCheck) << options.journalCheck;
    FIELD(freeformLive) << options.freeformLive;
    FIELD(freeformLiveLink) << options.freeformLiveLink;
    FIELD(cloudCheck) << options.cloudCheck;
    FIELD(cloudErase) << options.cloudErase;
    FIELD(syncOff) << "[" << options.syncOff.join(QLatin1Char('|')).toStdString() << "]";
    FIELD(sync) << options.sync;
#undef FIELD
}

LaunchOptions parsed(const QStringList &switches)
{
    // A program path goes in front because parse() passes over the first entry. Without it the
    // first switch of each case would be lost.
    return LaunchOptions::parse(QStringList{QStringLiteral("/opt/quillory/quillory")} + switches);
}

// Splits at blanks and drops empty pieces, so "--view today" gives two entries. A value that is
// empty or has a blank in it cannot be written this way; such cases build their list by hand with
// text().
QStringList words(const char *line)
{
    return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct Case {
    QStringList switches;
    // Gets a fresh record and sets the fields the switches should change. An empty body therefore
    // states that the switches leave everything at its default.
    std::function<void(LaunchOptions &)> expect;
};

// Each case lists the fields that differ from a fresh record; the whole record is compared.
void check(const std::vector<Case> &cases)
{
    // The expectation below does not end the loop, so one run reports all the cases that fail.
    for (const Case &one : cases) {
        LaunchOptions expected;
        one.expect(expected);
        const LaunchOptions got = parsed(one.switches);
        std::ostringstream gotText, expectedText;
        describe(got, &gotText);
        describe(expected, &expectedText);
        // The verdict comes from the record's own comparison, not from the texts. A field missing
        // from describe() would still fail here, but with nothing in the message to show it, so a
        // new field needs a line there too.
        EXPECT_TRUE(got == expected) << "switches: " << one.switches.join(QLatin1Char(' ')).toStdString()
                                     << "\n     got:" << gotText.str() << "\nexpected:" << expectedText.str();
    }
}

// Reads the bytes as UTF-8, which the cases with digits and blanks from outside ASCII need.
QString text(const char *value)
{
    return QString::fromUtf8(value);
}

} // namespace

// Looks at the default values themselves. The other tests build their expected record from the
// same defaults, so a wrong default would be on both sides there and go unnoticed.
TEST(LaunchOptions, NoSwitchesGiveEveryDefault)
{
    const LaunchOptions options = parsed({});
    EXPECT_FALSE(options.demo);
    // These are optionals, so the test is whether a value is present. An empty text stored by
    // mistake would count as set and fail.
    EXPECT_FALSE(options.view || options.query || options.appearance || options.zone || options.size);
    EXPECT_FALSE(options.scrollEnd || options.scrollFraction || options.coverTab);
    EXPECT_TRUE(options.empty.isEmpty() && options.ask.isEmpty() && options.syncOff.isEmpty());
    EXPECT_TRUE(options == LaunchOptions());
    // Not even the program's own name is needed.
    EXPECT_TRUE(LaunchOptions::parse({}) == LaunchOptions());
    // The program's name is never read as a switch.
    EXPECT_TRUE(LaunchOptions::parse({QStringLiteral("--demo")}) == LaunchOptions());
}

TEST(LaunchOptions, EachSwitchReachesItsOwnField)
{
    // Each switch stands alone with a usable value, if it takes one. Since the whole record is
    // compared, a case fails both when its field stays unset and when a second field moves with
    // it.
    check({
        {words("--demo"), [](auto &o) { o.demo = true; }},
        {words("--agent-launch"), [](auto &o) { o.agentLaunch = true; }},
        {words("--show-empty"), [](auto &o) { o.showEmpty = true; }},
        {words("--intent-check"), [](auto &o) { o.intentCheck = true; }},
        {words("--ask-check"), [](auto &o) { o.askCheck = true; }},
        {words("--plan-check"), [](auto &o) { o.planCheck = true; }},
        {words("--live"), [](auto &o) { o.live = true; }},
        {words("--side-check"), [](auto &o) { o.sideCheck = true; }},
        {words("--bar-check"), [](auto &o) { o.barCheck = true; }},
        {words("--hide-check"), [](auto &o) { o.hideCheck = true; }},
        {words("--start-hidden"), [](auto &o) { o.startHidden = true; }},
        {words("--cover-hold"), [](auto &o) { o.coverHold = true; }},
        {words("--update-hide"), [](auto &o) { o.updateHide = true; }},
        {words("--update-relaunch"), [](auto &o) { o.updateRelaunch = true; }},
        {words("--send-check"), [](auto &o) { o.sendCheck = true; }},
        {words("--mail-check"), [](auto &o) { o.mailCheck = true; }},
        {words("--files-check"), [](auto &o) { o.filesCheck = true; }},
        {words("--drag-check"), [](auto &o) { o.dragCheck = true; }},
        {words("--review-check"), [](auto &o) { o.reviewCheck = true; }},
        {words("--stack-check"), [](auto &o) { o.stackCheck = true; }},
        {words("--music-check"), [](auto &o) { o.musicCheck = true; }},
        {words("--freeform-check"), [](auto &o) { o.freeformCheck = true; }},
        {words("--keys-check"), [](auto &o) { o.keysCheck = true; }},
        {words("--offer-check"), [](auto &o) { o.offerCheck = true; }},
        {words("--freeform-probe"), [](auto &o) { o.freeformProbe = true; }},
        {words("--journal-check"), [](auto &o) { o.journalCheck = true; }},
        {words("--cloud-check"), [](auto &o) { o.cloudCheck = true; }},
        {words("--cloud-erase"), [](auto &o) { o.cloudErase = true; }},
        {words("--view today"), [](auto &o) { o.view = text("today"); }},
        {words("--search milk"), [](auto &o) { o.query = text("milk"); }},
        {words("--appearance dark"), [](auto &o) { o.appearance = text("dark"); }},
        {words("--zone Asia/Tokyo"), [](auto &o) { o.zone = text("Asia/Tokyo"); }},
        {words("--size 1200x780"), [](auto &o) { o.size = LaunchOptions::Size{1200, 780}; }},
        {words("--scroll 0.25"), [](auto &o) { o.scrollFraction = 0.25; }},
        {words("--ask why"), [](auto &o) { o.ask = {text("why")}; }},
        {words("--type lunch"), [](auto &o) { o.type = text("lunch"); }},
        {words("--sync-off notes"), [](auto &o) { o.syncOff = {text("notes")}; }},
        {words("--sync off"), [](auto &o) { o.sync = text("off"); }},
        {words("--cover blur"), [](auto &o) { o.cover = text("blur"); }},
        {words("--cover-tab 3"), [](auto &o) { o.coverTab = 3; }},
        {words("--update-test https://example.org/feed.xml"),
         [](auto &o) { o.updateTest = text("https://example.org/feed.xml"); }},
        {words("--freeform-live Board"), [](auto &o) { o.freeformLive = text("Board"); }},
        {words("--freeform-live-link https://example.org/b"),
         [](auto &o) { o.freeformLiveLink = text("https://example.org/b"); }},
        {words("--empty calendar"), [](auto &o) { o.empty = {text("calendar")}; }},
    });
}

TEST(LaunchOptions, RepeatsMissingValuesAndStrangers)
{
    // A repeated single value keeps the last one, and a repeat without a value clears it: "--view
    // home --view" leaves no view. The lists for --ask and --sync-off grow instead, keep order and
    // duplicates, and lose nothing to a repeat without a value. An empty text is a value too, so
    // the view is then set and empty, which differs from no view.
    check({
        {words("--view home --view today"), [](auto &o) { o.view = text("today"); }},
        {words("--view home --view"), [](auto &) {}},
        {words("--demo --demo"), [](auto &o) { o.demo = true; }},
        {words("--ask one --ask two"), [](auto &o) { o.ask = {text("one"), text("two")}; }},
        {words("--ask one --ask"), [](auto &o) { o.ask = {text("one")}; }},
        {words("--sync-off notes --sync-off mars --sync-off notes"),
         [](auto &o) { o.syncOff = {text("notes"), text("mars"), text("notes")}; }},
        // Values are taken as written, blanks, an empty text and a single dash included.
        {{text("--search"), text(" two  words ")}, [](auto &o) { o.query = text(" two  words "); }},
        {{text("--view"), QString()}, [](auto &o) { o.view = QString(); }},
        {words("--type -"), [](auto &o) { o.type = text("-"); }},
        // Whole, case-sensitive matches only.
        {words("--view=today --DEMO -demo --demo-mode demo"), [](auto &) {}},
        // Another part's switch is skipped, and its value is looked at as a switch of its own.
        {words("--probe-memos --first-run-check /tmp/run --clean --own-marks --demo"),
         [](auto &o) { o.demo = true; }},
        {words("--first-run-check --live"), [](auto &o) { o.live = true; }},
    });
}

TEST(LaunchOptions, AnEntryThatLooksLikeASwitchIsNeverAValue)
{
    // The two leading dashes decide, not whether the switch is known, so "--" and "--not-a-switch"
    // are refused as values as well. The refused entry is not used up: in "--ask --ask why" the
    // first --ask gets nothing, and the second is read as a switch and takes "why".
    check({
        {words("--view --demo"), [](auto &o) { o.demo = true; }},
        {words("--freeform-live --demo"), [](auto &o) { o.demo = true; }},
        {words("--ask --ask-check"), [](auto &o) { o.askCheck = true; }},
        {words("--ask --ask why"), [](auto &o) { o.ask = {text("why")}; }},
        // The switch still applies its rule for a missing value.
        {words("--view home --view --live"), [](auto &o) { o.live = true; }},
        {words("--cover-tab 3 --cover-tab --live"), [](auto &o) { o.live = true; }},
        {words("--empty notes --empty --demo"), [](auto &o) { o.demo = true; }},
        {words("--scroll end --scroll --demo"), [](auto &o) { o.demo = true; }},
        {words("--size 800x600 --size --demo"),
         [](auto &o) {
             // A size differs from the view, tab, scroll and empty-list cases above: a missing
             // value leaves the earlier one in place instead of clearing it.
             o.size = LaunchOptions::Size{800, 600};
             o.demo = true;
         }},
        {words("--search --"), [](auto &) {}},
        {words("--search --not-a-switch"), [](auto &) {}},
        // One dash is an ordinary value.
        {words("--scroll -3"), [](auto &o) { o.scrollFraction = 0.0; }},
    });
}

TEST(LaunchOptions, SizeForm)
{
    // Makes the expectation for a size. The returned lambda copies both numbers, as it runs later
    // in check(), when these parameters are gone.
    const auto sized = [](double width, double height) {
        return [=](LaunchOptions &o) { o.size = LaunchOptions::Size{width, height}; };
    };
    // The text is cut at each "x", pieces that are not finite numbers are dropped, and exactly two
    // must remain. "infx780x2" leaves 780 and 2 and is taken; "0x10x20" leaves 0, 10 and 20 and is
    // not. A refused text changes nothing, which the cases with 800x600 in front show. Zero and
    // negative numbers pass, so the parsed size has no lower bound.
    check({
        {words("--size 1200x780"), sized(1200, 780)},
        {words("--size x1200xx780x"), sized(1200, 780)},
        {words("--size 1200.5x-3"), sized(1200.5, -3)},
        {words("--size 0x0"), sized(0, 0)},
        {words("--size 0x600"), sized(0, 600)},
        // Every lower-case "x" splits, the one of a hexadecimal number too: "0", "1p3" and "2"
        // leave the numbers 0 and 2.
        {words("--size 0x1p3x2"), sized(0, 2)},
        {words("--size 0xAx0x1p1"), sized(0, 0)},
        {words("--size 0x10x20"), [](auto &) {}},
        // An upper-case "X" splits nothing, so a piece may be a hexadecimal number written with it.
        {words("--size 2x0X1P-1"), sized(2, 0.5)},
        // Pieces that are no number drop out; what is left must be two numbers.
        {words("--size wx1200xhx780"), sized(1200, 780)},
        {words("--size 1200X780"), [](auto &) {}},
        {words("--size 1200x780x5"), [](auto &) {}},
        {words("--size 1200"), [](auto &) {}},
        {words("--size 800x600 --size big"), sized(800, 600)},
        {words("--size 800x600 --size 1200X780"), sized(800, 600)},
        {words("--size 800x600 --size 1024x768"), sized(1024, 768)},
        // A window cannot be infinite or not a number wide.
        {words("--size 800x600 --size infx780"), sized(800, 600)},
        {words("--size 800x600 --size 1200xNaN"), sized(800, 600)},
        {words("--size 800x600 --size 1e999x780"), sized(800, 600)},
        {words("--size 800x600 --size nan(1)x2"), sized(800, 600)},
        {words("--size infx780x2"), sized(780, 2)},
        {words("--size 800x600 --size"), sized(800, 600)},
    });
}

TEST(LaunchOptions, ScrollForm)
{
    // Both fields are always assigned, so each case below also states what the other one must be.
    const auto scrolled = [](bool end, std::optional<double> fraction) {
        return [=](LaunchOptions &o) {
            o.scrollEnd = end;
            o.scrollFraction = fraction;
        };
    };
    // The word "end" must match in case; any other text is read as a number and clamped, so 2
    // becomes 1 and -3 becomes 0. Not-a-number becomes 0 whatever its sign. A text that is neither
    // leaves no fraction and no end, even after a good --scroll, unlike a bad --size, which keeps
    // the earlier value.
    check({
        {words("--scroll end"), scrolled(true, std::nullopt)},
        {words("--scroll 0.25"), scrolled(false, 0.25)},
        {words("--scroll 2"), scrolled(false, 1.0)},
        {words("--scroll -3"), scrolled(false, 0.0)},
        {words("--scroll nan"), scrolled(false, 0.0)},
        {words("--scroll -NaN"), scrolled(false, 0.0)},
        {words("--scroll Infinity"), scrolled(false, 1.0)},
        {words("--scroll -inf"), scrolled(false, 0.0)},
        {words("--scroll 0x1p-2"), scrolled(false, 0.25)},
        {words("--scroll End"), scrolled(false, std::nullopt)},
        {words("--scroll halfway"), scrolled(false, std::nullopt)},
        // Every --scroll sets both fields anew.
        {words("--scroll 0.5 --scroll end"), scrolled(true, std::nullopt)},
        {words("--scroll end --scroll 0.5"), scrolled(false, 0.5)},
        {words("--scroll end --scroll word"), scrolled(false, std::nullopt)},
        {words("--scroll 0.5 --scroll"), scrolled(false, std::nullopt)},
    });
}

TEST(LaunchOptions, NumbersReadOnlyWhenTheWholeTextIsOne)
{
    // Read through --scroll: a fraction when the text reads (clamped into 0...1), none when not.
    const struct {
        const char *text;
        // The value after clamping: "5." reads as 5 and "1e999" overflows to infinity, and both
        // give 1. In the hexadecimal forms "0x.8" is 8/16, or 0.5, and "0x0.4p1" is 4/16 times 2,
        // again 0.5. No value means the text was refused, which is not the same as a fraction of
        // 0.
        std::optional<double> fraction;
    } numbers[] = {
        {"0.5", 0.5},     {"+0.5", 0.5},    {".5", 0.5},     {"25e-2", 0.25},  {"2.5E-1", 0.25},
        {"0x1p-2", 0.25}, {"0X1P-2", 0.25}, {"0x.8", 0.5},   {"0x0.4p1", 0.5}, {"-0", 0},
        {"5.", 1},        {"1e3", 1},       {"-2.5", 0},     {"1e999", 1},     {"1e-999", 0},
        {"inf", 1},       {"INF", 1},       {"+Inf", 1},     {"infinity", 1},  {"InFiNiTy", 1},
        {"-infinity", 0}, {"nan", 0},       {"NaN", 0},      {"-nan", 0},
        {"", std::nullopt},        {" 1", std::nullopt},      {"\t1", std::nullopt},    {"1 ", std::nullopt},
        {"1.5 ", std::nullopt},    {"1e", std::nullopt},      {"1e+", std::nullopt},     {"e3", std::nullopt},
        {".", std::nullopt},       {"+", std::nullopt},       {"++1", std::nullopt},     {"+-1", std::nullopt},
        {"1,5", std::nullopt},     {"1.5.2", std::nullopt},   {"0x", std::nullopt},      {"0xp3", std::nullopt},
        {"0x1p", std::nullopt},    {"0x-1", std::nullopt},    {"0x+1", std::nullopt},    {"0xinf", std::nullopt},
        {"00x1", std::nullopt},    {"nan(1)", std::nullopt},  {"nan()", std::nullopt},   {"infinit", std::nullopt},
        {"infinityy", std::nullopt}, {" inf", std::nullopt},  {"inf ", std::nullopt},    {"na", std::nullopt},
        {"1\u00a0", std::nullopt}, {"\u0661", std::nullopt}, {"\uff11", std::nullopt},
    };
    for (const auto &number : numbers) {
        // The expectation shows only the two fractions, so the trace adds the text that was being
        // read.
        SCOPED_TRACE(number.text);
        EXPECT_EQ(parsed({QStringLiteral("--scroll"), text(number.text)}).scrollFraction, number.fraction);
    }
    // A NUL inside the text ends nothing early.
    const QString withNul = QStringLiteral("0.5") + QChar(u'\0') + QStringLiteral("7");
    // A reader that stopped at the NUL would see "0.5" and accept it. The 7 behind it must count,
    // which makes the whole text no number.
    EXPECT_EQ(parsed({QStringLiteral("--scroll"), withNul}).scrollFraction, std::nullopt);
}

TEST(LaunchOptions, CoverTabTakesWholeNumbersThatFit)
{
    // The ends of the 64-bit range must still read, and one step past either end must give no
    // value rather than wrap round or stop at the limit.
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    // Digits are decimal with at most one sign, so "007" is 7 and not octal. The forms --scroll
    // accepts, such as "0x10", "1e3" and "3.0", are refused here even where they stand for a whole
    // number.
    const struct {
        const char *text;
        std::optional<qint64> value;
    } cases[] = {
        {"3", 3},           {"+3", 3},           {"-3", -3},           {"0", 0},
        {"007", 7},         {"9223372036854775807", largest},           {"-9223372036854775808", smallest},
        {"9223372036854775808", std::nullopt},   {"-9223372036854775809", std::nullopt},
        {"3.0", std::nullopt}, {"three", std::nullopt}, {"", std::nullopt}, {" 3", std::nullopt},
        {"3 ", std::nullopt},  {"+", std::nullopt},     {"-", std::nullopt}, {"+-3", std::nullopt},
        {"-+3", std::nullopt}, {"0x10", std::nullopt},  {"1e3", std::nullopt},
    };
    for (const auto &one : cases) {
        SCOPED_TRACE(one.text);
        EXPECT_EQ(parsed({QStringLiteral("--cover-tab"), text(one.text)}).coverTab, one.value);
        // A value that does not read clears an earlier one.
        const QStringList twice{QStringLiteral("--cover-tab"), QStringLiteral("5"), QStringLiteral("--cover-tab"),
                                text(one.text)};
        // The 5 in front makes the difference visible: for a refused text the result must be no
        // value, not the 5 left over from the first switch.
        EXPECT_EQ(parsed(twice).coverTab, one.value);
    }
    // Here the value is missing altogether, which clears the earlier 5 just as an unreadable one
    // does.
    EXPECT_EQ(parsed(words("--cover-tab 5 --cover-tab")).coverTab, std::nullopt);
}

TEST(LaunchOptions, EmptyListForm)
{
    // Takes a set, so the order and repetition of names do not matter to the comparison.
    const auto emptied = [](QSet<QString> names) { return [=](LaunchOptions &o) { o.empty = names; }; };
    // The last --empty replaces the whole set and does not add to it, so only "photos" remains in
    // the first case. Empty pieces between commas are dropped, while blanks and case are kept:
    // "calendar, notes" gives a second name that starts with a blank, and that list is built by
    // hand because words() would split it.
    check({
        {words("--empty calendar,notes --empty photos"), emptied({text("photos")})},
        {words("--empty calendar,,notes,"), emptied({text("calendar"), text("notes")})},
        {{text("--empty"), text("calendar, notes")}, emptied({text("calendar"), text(" notes")})},
        {words("--empty Calendar,calendar"), emptied({text("Calendar"), text("calendar")})},
        {words("--empty ,,"), emptied({})},
        {words("--empty calendar --empty"), emptied({})},
    });
}
} // namespace QUILLORY_UNITY_ID
