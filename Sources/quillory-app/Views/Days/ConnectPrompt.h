#pragma once

#include "Model/Source.h"

#include <QWidget>

class Navigation;

// The prompt a page shows in place of what a source not connected would list: the source's
// icon, a line, and "Connect", which always opens the Connections page.
class ConnectPrompt final : public QWidget {
    Q_OBJECT

public:
    static inline const QString button = QStringLiteral("Connect");

    ConnectPrompt(Navigation &navigation, Source source, const QString &line, QWidget *parent = nullptr);
};
