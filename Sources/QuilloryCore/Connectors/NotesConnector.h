#pragma once

#include "Connector.h"

#include <QSet>

#include <optional>

// Notes: one item per note of every account and folder, read by asking Notes itself with one
// script that prints a record per note. Its consent is the automation consent for Notes; while
// Notes is not running, the last answer kept under "notes.granted" stands in for it.
class NotesConnector final : public Connector {
public:
    NotesConnector() : Connector(Source::notes) {}

    Access access() const override;
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The items of the script's output, parsed at now.
    static QList<Item> parse(const QString &output, Date now);
    // One record; none for a malformed record or a note already in seen.
    static std::optional<Item> record(const QString &text, QSet<QString> &seen, Date now);

    // The walk over every account's folders: records separated by recordSeparator, fields by
    // fieldSeparator (id, name, folder, seconds since the walk began, locked, plain text cut to
    // textLimit characters). Fields are written without either separator in them.
    static const QString &walkScript();
    static constexpr char16_t recordSeparator = 0x1E;
    static constexpr char16_t fieldSeparator = 0x1F;
    static constexpr int textLimit = 1500;
    static constexpr int snippetLimit = 160;
    static constexpr char grantedKey[] = "notes.granted";
};
