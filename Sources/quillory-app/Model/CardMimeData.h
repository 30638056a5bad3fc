#pragma once

#include "Model/HomeCardID.h"

#include <QByteArray>
#include <QMimeData>

#include <optional>

// A Home card being dragged: the card's raw value as a JSON string under the app's own card
// type, and nothing else. The clipboard and drag protocols of the desktop show every format to
// every client, so no text, link or item form goes with it.
class CardMimeData final : public QMimeData {
    Q_OBJECT

public:
    static const QString format;

    explicit CardMimeData(HomeCardID card);

    HomeCardID card() const { return dragged; }
    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    // The bytes carried: `"today"` for Today.
    static QByteArray payload(HomeCardID card);
    // The card a payload names: only a JSON string equal to a raw value is one.
    static std::optional<HomeCardID> decode(const QByteArray &payload);
    // The card a drop carries; none when it carries no card.
    static std::optional<HomeCardID> decode(const QMimeData &data);

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    HomeCardID dragged;
};
