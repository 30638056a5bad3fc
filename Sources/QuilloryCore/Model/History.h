#pragma once

#include <QList>

#include <optional>

// The back-and-forward memory of a browser-like window, over any kind of place that compares
// for equality. A place is never recorded twice in a row, and `back` keeps at most `limit`.
template <typename Place>
class History {
public:
    explicit History(qsizetype limit) : limit_(std::max<qsizetype>(limit, 0)) {}

    const QList<Place> &back() const { return back_; }
    const QList<Place> &forward() const { return forward_; }
    qsizetype limit() const { return limit_; }

    // The user leaves `from` for a new place.
    void visit(const Place &from)
    {
        if (back_.isEmpty() || back_.last() != from)
            back_.append(from);
        if (back_.size() > limit_)
            back_.remove(0, back_.size() - limit_);
        forward_.clear();
    }

    // The place to show instead of `from`, or none. Entries equal to `from` are dropped on the way.
    std::optional<Place> goBack(const Place &from) { return step(back_, forward_, from); }
    std::optional<Place> goForward(const Place &from) { return step(forward_, back_, from); }

    // Where goBack / goForward would lead, without changing anything.
    std::optional<Place> previous(const Place &from) const { return peek(back_, from); }
    std::optional<Place> next(const Place &from) const { return peek(forward_, from); }

    bool operator==(const History &) const = default;

private:
    static std::optional<Place> step(QList<Place> &source, QList<Place> &other, const Place &from)
    {
        while (!source.isEmpty()) {
            Place place = source.takeLast();
            if (place == from)
                continue;
            other.append(from);
            return place;
        }
        return std::nullopt;
    }

    static std::optional<Place> peek(const QList<Place> &list, const Place &from)
    {
        for (auto it = list.crbegin(); it != list.crend(); ++it) {
            if (*it != from)
                return *it;
        }
        return std::nullopt;
    }

    QList<Place> back_;
    QList<Place> forward_;
    qsizetype limit_;
};
