/*
 * Builds a one-line note from a label and, when a source is given, a button that moves the
 * navigation's selection to the connections pane. The static height answers from sample notes, so
 * a caller needs no note of its own.
 */
#include "Views/Parts/CardNote.h"

#include "Model/Navigation.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/TextButton.h"

#include <QHBoxLayout>
#include <QLabel>

CardNote::CardNote(Navigation &navigation, const QString &text, std::optional<Source> connect, QWidget *parent)
    : QWidget(parent), navigation(&navigation)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(6);
    QLabel *label = mutedLabel(text, 12.5);
    label->setObjectName(QStringLiteral("noteText"));
    row->addWidget(label);
    if (connect) {
        auto *button = new TextButton(QStringLiteral("Connect"), 12.5, QFont::Medium, Color::accent, this);
        button->setObjectName(QStringLiteral("connectButton"));
        // The QPointer turns null if the navigation goes before the note; a click then does
        // nothing.
        QObject::connect(button, &QToolButton::clicked, this, [this] {
            if (this->navigation)
                this->navigation->setSelection(Pane{Pane::Kind::connections});
        });
        row->addWidget(button);
    }
    row->addStretch(1);
}

qreal CardNote::height(bool connect)
{
    // Measured once on a sample: the text, or its Connect button, and the insets.
    static qreal heights[2] = {-1, -1};
    // One slot for each form of the note; -1 marks one not measured yet.
    qreal &height = heights[connect ? 1 : 0];
    if (height < 0) {
        // The sample note lives only for the next statement, so this local navigation outlasts it.
        // Which source is passed makes no difference, only that there is one.
        Navigation navigation{[](const Place &) { return QString(); }};
        height = CardNote(navigation, QStringLiteral("Nothing"), connect ? std::optional<Source>(Source::calendar) : std::nullopt).sizeHint().height();
    }
    return height;
}

#include "moc_CardNote.cpp"
