#include "Model/LaunchOptions.h"

#include "BundleInfo.h"
#include "FileWrite.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <iterator>

#include <locale.h>
#include <stdlib.h>

namespace {

using Value = std::optional<QString>;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A floating-point number from the whole text, whatever the process locale: an optional sign,
// then a decimal or a "0x" hexadecimal form, or inf, infinity or nan in any case. Leading
// white space, anything left over and "nan(...)" do not read.
std::optional<double> readNumber(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    qsizetype at = 0;
    if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-'))
        ++at;
    const QByteArray rest = bytes.mid(at).toLower();
    const bool negative = at > 0 && bytes[0] == '-';
    if (rest == "inf" || rest == "infinity")
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (rest == "nan")
        return std::nan("");
    // strtod would also skip blanks, take a second sign or read "nan(...)".
    if (rest.isEmpty() || !(isDigit(rest[0]) || rest[0] == '.'))
        return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!cLocale)
        return std::nullopt;
    char *end = nullptr;
    // Out of range is no error here: it reads as infinity or zero.
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

// An optional sign and decimal digits that fit 64 bits.
std::optional<qint64> readInteger(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    const qsizetype digits = begin != end && (*begin == '+' || *begin == '-') ? 1 : 0;
    if (bytes.size() == digits || !isDigit(bytes[digits]))
        return std::nullopt;
    // from_chars takes a minus sign but no plus sign.
    if (*begin == '+')
        ++begin;
    qint64 value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Width and height joined by lower-case "x": the text is split at every "x", and empty pieces
// and pieces that are no finite number are dropped; exactly two numbers must be left. So a
// hexadecimal number cannot be given here: its "x" splits it.
std::optional<LaunchOptions::Size> readSize(const QString &text)
{
    QList<double> numbers;
    for (const QString &piece : text.split(QLatin1Char('x'), Qt::SkipEmptyParts)) {
        const std::optional<double> number = readNumber(piece);
        if (number && std::isfinite(*number))
            numbers.append(*number);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    return LaunchOptions::Size{numbers[0], numbers[1]};
}

template <std::optional<QString> LaunchOptions::*field>
void setText(LaunchOptions &options, const Value &value)
{
    options.*field = value;
}

template <QStringList LaunchOptions::*field>
void appendText(LaunchOptions &options, const Value &value)
{
    if (value)
        (options.*field).append(*value);
}

void setSize(LaunchOptions &options, const Value &value)
{
    if (value) {
        if (const std::optional<LaunchOptions::Size> size = readSize(*value))
            options.size = size;
    }
}

void setScroll(LaunchOptions &options, const Value &value)
{
    options.scrollEnd = value == QStringLiteral("end");
    options.scrollFraction.reset();
    if (value) {
        if (const std::optional<double> number = readNumber(*value))
            options.scrollFraction = std::isnan(*number) ? 0.0 : std::clamp(*number, 0.0, 1.0);
    }
}

void setCoverTab(LaunchOptions &options, const Value &value)
{
    options.coverTab = value ? readInteger(*value) : std::nullopt;
}

void setEmpty(LaunchOptions &options, const Value &value)
{
    options.empty.clear();
    if (value) {
        for (const QString &name : value->split(QLatin1Char(','), Qt::SkipEmptyParts))
            options.empty.insert(name);
    }
}

struct Flag {
    QLatin1StringView name;
    bool LaunchOptions::*field;
};

const Flag flags[] = {
    {QLatin1StringView("--demo"), &LaunchOptions::demo},
    {QLatin1StringView("--agent-launch"), &LaunchOptions::agentLaunch},
    {QLatin1StringView("--show-empty"), &LaunchOptions::showEmpty},
    {QLatin1StringView("--intent-check"), &LaunchOptions::intentCheck},
    {QLatin1StringView("--ask-check"), &LaunchOptions::askCheck},
    {QLatin1StringView("--plan-check"), &LaunchOptions::planCheck},
    {QLatin1StringView("--live"), &LaunchOptions::live},
    {QLatin1StringView("--side-check"), &LaunchOptions::sideCheck},
    {QLatin1StringView("--bar-check"), &LaunchOptions::barCheck},
    {QLatin1StringView("--hide-check"), &LaunchOptions::hideCheck},
    {QLatin1StringView("--start-hidden"), &LaunchOptions::startHidden},
    {QLatin1StringView("--cover-hold"), &LaunchOptions::coverHold},
    {QLatin1StringView("--update-hide"), &LaunchOptions::updateHide},
    {QLatin1StringView("--update-relaunch"), &LaunchOptions::updateRelaunch},
    {QLatin1StringView("--send-check"), &LaunchOptions::sendCheck},
    {QLatin1StringView("--mail-check"), &LaunchOptions::mailCheck},
    {QLatin1StringView("--files-check"), &LaunchOptions::filesCheck},
    {QLatin1StringView("--drag-check"), &LaunchOptions::dragCheck},
    {QLatin1StringView("--review-check"), &LaunchOptions::reviewCheck},
    {QLatin1StringView("--stack-check"), &LaunchOptions::stackCheck},
    {QLatin1StringView("--music-check"), &LaunchOptions::musicCheck},
    {QLatin1StringView("--freeform-check"), &LaunchOptions::freeformCheck},
    {QLatin1StringView("--keys-check"), &LaunchOptions::keysCheck},
    {QLatin1StringView("--offer-check"), &LaunchOptions::offerCheck},
    {QLatin1StringView("--freeform-probe"), &LaunchOptions::freeformProbe},
    {QLatin1StringView("--journal-check"), &LaunchOptions::journalCheck},
    {QLatin1StringView("--cloud-check"), &LaunchOptions::cloudCheck},
    {QLatin1StringView("--cloud-erase"), &LaunchOptions::cloudErase},
};

// Each applies its value, or none when the switch has no value.
struct ValueSwitch {
    QLatin1StringView name;
    void (*apply)(LaunchOptions &, const Value &);
};

const ValueSwitch valueSwitches[] = {
    {QLatin1StringView("--view"), setText<&LaunchOptions::view>},
    {QLatin1StringView("--search"), setText<&LaunchOptions::query>},
    {QLatin1StringView("--appearance"), setText<&LaunchOptions::appearance>},
    {QLatin1StringView("--zone"), setText<&LaunchOptions::zone>},
    {QLatin1StringView("--size"), setSize},
    {QLatin1StringView("--scroll"), setScroll},
    {QLatin1StringView("--ask"), appendText<&LaunchOptions::ask>},
    {QLatin1StringView("--type"), setText<&LaunchOptions::type>},
    {QLatin1StringView("--sync-off"), appendText<&LaunchOptions::syncOff>},
    {QLatin1StringView("--sync"), setText<&LaunchOptions::sync>},
    {QLatin1StringView("--cover"), setText<&LaunchOptions::cover>},
    {QLatin1StringView("--cover-tab"), setCoverTab},
    {QLatin1StringView("--update-test"), setText<&LaunchOptions::updateTest>},
    {QLatin1StringView("--freeform-live"), setText<&LaunchOptions::freeformLive>},
    {QLatin1StringView("--freeform-live-link"), setText<&LaunchOptions::freeformLiveLink>},
    {QLatin1StringView("--empty"), setEmpty},
};

// "?" stands for a key the bundle information lacks.
QString plainText(const QVariantMap &info, const QString &key)
{
    const auto found = info.constFind(key);
    return found == info.constEnd() ? QStringLiteral("?") : found->toString();
}

} // namespace

LaunchOptions LaunchOptions::parse(const QStringList &arguments)
{
    LaunchOptions options;
    for (qsizetype at = 1; at < arguments.size();) {
        const QString &argument = arguments[at];
        const auto flag = std::find_if(std::begin(flags), std::end(flags),
                                       [&](const Flag &candidate) { return argument == candidate.name; });
        if (flag != std::end(flags)) {
            options.*(flag->field) = true;
            ++at;
            continue;
        }
        const auto valueSwitch = std::find_if(std::begin(valueSwitches), std::end(valueSwitches),
                                              [&](const ValueSwitch &candidate) { return argument == candidate.name; });
        if (valueSwitch != std::end(valueSwitches)) {
            // A switch is never taken for a value: "--freeform-live --demo" stays a demo run.
            if (at + 1 < arguments.size() && !arguments[at + 1].startsWith(QStringLiteral("--"))) {
                valueSwitch->apply(options, arguments[at + 1]);
                at += 2;
            } else {
                valueSwitch->apply(options, std::nullopt);
                ++at;
            }
            continue;
        }
        ++at;
    }
    return options;
}

LaunchOptions LaunchOptions::fromCommandLine()
{
    const QVariantMap info = BundleInfo::dictionary();
    const QVariant probe = info.value(QStringLiteral("QuilloryUpdateProbe"));
    if (probe.typeId() == QMetaType::QString) {
        // A relaunch after an update is being checked: say which version came up, and stop.
        const QString version = plainText(info, QStringLiteral("CFBundleShortVersionString"));
        const QString build = plainText(info, QStringLiteral("CFBundleVersion"));
        const QString line = QStringLiteral("relaunched ") + version + QStringLiteral(" (") + build + QStringLiteral(")\n");
        // The checker looks only for the file; a failed write shows there.
        FileWrite::replace(probe.toString(), line.toUtf8());
        std::fflush(nullptr);
        std::exit(0);
    }
    return parse(QCoreApplication::arguments());
}
