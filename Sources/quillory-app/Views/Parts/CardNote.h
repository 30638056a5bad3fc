#pragma once

#include "Model/Source.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class Navigation;

// The one-line note of a card with nothing to list, or whose app is not connected: then a
// "Connect" button follows that opens the Connections page.
class CardNote final : public QWidget {
    Q_OBJECT

public:
    CardNote(Navigation &navigation, const QString &text, std::optional<Source> connect, QWidget *parent = nullptr);

    // The height of a note, with or without its Connect button: one line whatever the text.
    static qreal height(bool connect);

private:
    QPointer<Navigation> navigation;
};
