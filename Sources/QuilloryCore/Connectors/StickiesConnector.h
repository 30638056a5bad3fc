#pragma once

#include "Connector.h"

#include <optional>

// Stickies: one item per note. Each note is a rich-text package ("….rtfd") in the app's
// container; its text is the package's TXT.rtf. Access is whether that folder can be listed.
class StickiesConnector final : public Connector {
public:
    explicit StickiesConnector(Source source = Source::stickies) : Connector(source) {}

    static QString folder();
    Access access() const override;
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself, blocking the calling thread; throws ReadError::noAccess.
    QList<Item> read() const;
    // The item of one package, by its folder name; none when it holds no readable text.
    static std::optional<Item> note(const QString &package);

    static constexpr int titleLength = 120;
    static constexpr int snippetLength = 160;
    static constexpr int bodyLength = 2000;
};
