#pragma once

#include <QHashFunctions>
#include <QList>

#include <optional>

// Feeds values into one hash in a fixed order, so a record's hash follows its field order.
// An optional counts as a 0/1 marker and then its value; a list as its count and then its
// elements in order.
class HashFeed {
public:
    explicit HashFeed(size_t seed) : value_(seed) {}

    template <typename T>
    HashFeed &operator<<(const T &value)
    {
        mix(qHash(value, 0));
        return *this;
    }

    template <typename T>
    HashFeed &operator<<(const std::optional<T> &value)
    {
        mix(qHash(value.has_value() ? 1 : 0, 0));
        if (value)
            *this << *value;
        return *this;
    }

    template <typename T>
    HashFeed &operator<<(const QList<T> &values)
    {
        mix(qHash(values.size(), 0));
        for (const T &value : values)
            *this << value;
        return *this;
    }

    size_t value() const { return value_; }

private:
    void mix(size_t hash) { value_ ^= hash + 0x9e3779b9 + (value_ << 6) + (value_ >> 2); }

    size_t value_;
};
