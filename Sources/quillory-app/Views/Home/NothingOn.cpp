/*
 * Shows a banner with a line of text and a button that switches the app's selection to the
 * connections pane. The constructor lays it all out once; painting only draws the panel back.
 */
#include "Views/Home/NothingOn.h"

#include "Model/Navigation.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/PanelBack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

NothingOn::NothingOn(Navigation &navigation, QWidget *parent) : QWidget(parent), navigation(&navigation)
{
    setObjectName(QStringLiteral("nothingOn"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    QLabel *text = mutedLabel(QStringLiteral("Nothing is connected yet. Switch on the apps you use and Home fills in."), 13);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    auto *button = new QPushButton(QStringLiteral("Connect your apps"), this);
    button->setObjectName(QStringLiteral("connectApps"));
    connect(button, &QPushButton::clicked, this, [this] {
        // `this->` reaches the QPointer member rather than the constructor's parameter; it turns
        // null when the Navigation is destroyed, and a click then does nothing.
        if (this->navigation)
            this->navigation->setSelection(Pane{Pane::Kind::connections});
    });
    row->addWidget(button);
}

void NothingOn::paintEvent(QPaintEvent *)
{
    paintPanelBack(*this);
}

#include "moc_NothingOn.cpp"
