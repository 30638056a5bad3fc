/*
 * Draws a panel with an app's icon, a line of text and a button that leads to the connections
 * pane. The source chooses only the icon; the button goes to the same pane for each source.
 */
#include "Views/Days/ConnectPrompt.h"

#include "Model/Navigation.h"
#include "Views/Parts/AppIconView.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/Panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

ConnectPrompt::ConnectPrompt(Navigation &navigation, Source source, const QString &line, QWidget *parent) : QWidget(parent)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto *icon = new AppIconView(30, content);
    icon->setApp(bundleID(source));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    QLabel *label = mutedLabel(line, 13);
    label->setObjectName(QStringLiteral("promptLine"));
    // The label has the row's only stretch, so a long line wraps within the width left by the icon
    // and button.
    label->setWordWrap(true);
    row->addWidget(label, 1, Qt::AlignVCenter);
    auto *connectButton = new QPushButton(button, content);
    connectButton->setObjectName(QStringLiteral("connectButton"));
    row->addWidget(connectButton, 0, Qt::AlignVCenter);
    // Held weakly, so a click after the navigation has gone does nothing.
    QObject::connect(connectButton, &QPushButton::clicked, this, [navigation = QPointer<Navigation>(&navigation)] {
        if (navigation)
            navigation->setSelection(Pane{Pane::Kind::connections});
    });
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The panel is made without a parent; adding it to this layout gives it one.
    outer->addWidget(new Panel(content, 14, false));
}

#include "moc_ConnectPrompt.cpp"
