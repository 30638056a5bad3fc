#pragma once

#include "Clock.h"
#include "Date.h"

#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <optional>

// Finds dates and links in typed text, in reading order.
namespace TextDetector {

struct Match {
    enum class Kind { date, link };
    Kind kind = Kind::date;
    // The span in UTF-16 code units of the text given.
    int start = 0;
    int length = 0;
    // date: the point in time; a day alone gives noon of it, a time alone its next occurrence.
    std::optional<Date> date;
    // date: whether a time of day was written.
    bool hasTime = false;
    // date: the span's duration in seconds, where one was given ("for 2 hours", "9-11am" ...).
    std::optional<double> duration;
    // link: the address (http(s), or mailto: for an e-mail address), percent-encoded.
    std::optional<QUrl> url;
    bool operator==(const Match &) const = default;
};

// Matches in reading order, never overlapping. Dates are worked out against `now` in `zone`.
QList<Match> matches(const QString &text, Date now = Clock::current().now(),
                     const QTimeZone &zone = QTimeZone::systemTimeZone());

}
