/*
 * Shows one shortcut action as a row and keeps it in step with the shared Keys object. The row
 * stores no shortcut of its own: a click asks Keys to reset the action or to start or stop
 * recording, and the signals from Keys lead back to refresh(), which reads the map and the
 * recording state again. refresh() also writes the palette's colors into style sheets, so a
 * palette or style change has to run it too.
 */
#include "KeyRow.h"

#include "Model/KeyInput.h"
#include "Model/KeyTexts.h"
#include "Model/Keys.h"
#include "Model/PageRefresh.h"
#include "Views/Parts/Help.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// Sizes are in logical pixels, the points of the design.
namespace {

// HexArgb keeps the alpha, which the plain color name would drop. Black at 0.55 becomes #8c000000,
// a form that Qt style sheets read as a translucent color.
QString colorText(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

KeyRow::KeyRow(KeyAction action, Keys &holder, QWidget *parent)
    : QWidget(parent), rowAction(action), keys(holder), titleLabel(new QLabel(title(action), this)),
      resetButton(new QToolButton(this)), shortcutButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("keyRow.") + rawValue(action));
    resetButton->setObjectName(QStringLiteral("reset"));
    shortcutButton->setObjectName(QStringLiteral("shortcut"));

    resetButton->setAutoRaise(true);
    resetButton->setText(QStringLiteral("↩"));
    setHelp(*resetButton, KeyTexts::backTo(KeyInput::name(standard(action))));
    // The button can be reached with Tab, but a click on it does not take the focus.
    resetButton->setFocusPolicy(Qt::TabFocus);
    shortcutButton->setFlat(true);
    shortcutButton->setMinimumWidth(78);
    shortcutButton->setCursor(Qt::PointingHandCursor);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    layout->addWidget(titleLabel);
    layout->addStretch(1);
    layout->addWidget(resetButton);
    layout->addWidget(shortcutButton);

    connect(resetButton, &QToolButton::clicked, this, [this] { keys.reset(rowAction); });
    connect(shortcutButton, &QPushButton::clicked, this, [this] {
        // Keys holds at most one recording action. A click on the row that records clears it; a
        // click on another row replaces it with that row's action.
        keys.setRecording(keys.recording() == rowAction ? std::nullopt : std::optional(rowAction));
    });
    for (auto signal : {&Keys::mapChanged, &Keys::recordingChanged})
        PageRefresh::forward(keys, signal, this, [this] { refresh(); });
    refresh();
}

void KeyRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The style sheets hold colors as fixed text, so they would keep the old ones. refresh()
    // styles the two child buttons and not this widget, so it does not set off this branch again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
}

void KeyRow::refresh()
{
    const bool recording = keys.recording() == rowAction;
    const auto combo = keys.map().combo(rowAction);
    const QString current = combo ? KeyInput::name(*combo) : QString();

    // While the row records, the reset button stays hidden even if the shortcut was changed.
    resetButton->setVisible(keys.map().isChanged(rowAction) && !recording);
    shortcutButton->setText(recording ? KeyTexts::typeKeys() : combo ? current : KeyTexts::none());
    shortcutButton->setToolTip(recording ? KeyTexts::recordingHelp(combo ? current : KeyTexts::noneInHelp())
                                         : KeyTexts::changeHelp());

    const QPalette colors = palette();
    QColor secondary = colors.color(QPalette::WindowText);
    secondary.setAlphaF(0.55f);
    resetButton->setStyleSheet(QStringLiteral("QToolButton { border: none; font-size: 11px; font-weight: 600; color: %1; }")
                                   .arg(colorText(secondary)));

    QColor faint = colors.color(QPalette::WindowText);
    faint.setAlphaF(0.08f);
    const QColor text = combo || recording ? colors.color(QPalette::WindowText) : colors.color(QPalette::PlaceholderText);
    const QString shape = QStringLiteral("padding: 3.5px 8px; border-radius: 6px; font-size: 12.5px;");
    // Both states have a border 1.5px wide, transparent when idle, so the border appearing for a
    // recording takes no extra room.
    shortcutButton->setStyleSheet(
        recording ? QStringLiteral("QPushButton { %1 border: 1.5px solid %2; background: transparent; font-weight: 400; color: %3; }")
                        .arg(shape, colorText(colors.color(QPalette::Highlight)), colorText(text))
                  : QStringLiteral("QPushButton { %1 border: 1.5px solid transparent; background: %2; font-weight: 500; color: %3; }")
                        .arg(shape, colorText(faint), colorText(text)));
}

#include "moc_KeyRow.cpp"
