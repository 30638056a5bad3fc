/*
 * Lays out the shortcuts pane: one KeyRow for each action of the two groups, a note line, a hint
 * and a button that resets all shortcuts. The rows talk to Keys themselves; the pane follows just
 * the note and whether anything in the map is changed. It also ends a running recording when it is
 * hidden or destroyed, so that Keys is not left waiting for a shortcut with no pane on screen.
 */
#include "KeysSettings.h"

#include "KeyRow.h"
#include "Model/KeyTexts.h"
#include "Model/Keys.h"
#include "Model/PageRefresh.h"
#include "Views/Settings/SettingsText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor warningOrange(0xFF, 0x95, 0x00);

// The note's mark: an exclamation mark or a tick in a circle.
QPixmap noteMark(bool warn, const QColor &color, qreal size, qreal ratio)
{
    // The pixmap is sized in device pixels, rounded up: a size of 15 at a ratio of 1.5 gives 23.
    // With the ratio set on it, the drawing below works in logical units.
    QPixmap pixmap(QSize(qCeil(size * ratio), qCeil(size * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The round cap matters for the exclamation mark, as it makes drawPoint() leave a round dot.
    QPen pen(color, size / 11.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // A stroke lies half on each side of its path, so a circle drawn at the very edge would be cut
    // off. An inset of one pen width keeps it whole.
    const qreal inset = pen.widthF();
    painter.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
    if (warn) {
        painter.drawLine(QPointF(size / 2, size * 0.27), QPointF(size / 2, size * 0.56));
        painter.drawPoint(QPointF(size / 2, size * 0.72));
    } else {
        QPainterPath tick;
        tick.moveTo(size * 0.3, size * 0.52);
        tick.lineTo(size * 0.44, size * 0.66);
        tick.lineTo(size * 0.7, size * 0.36);
        painter.drawPath(tick);
    }
    return pixmap;
}

QLabel *header(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

KeysSettings::KeysSettings(Keys &holder, QWidget *parent)
    : QWidget(parent), keys(&holder), noteIcon(new QLabel(this)), noteText(new QLabel(this)),
      resetAllButton(new QPushButton(KeyTexts::resetAll(), this))
{
    auto *layout = new QVBoxLayout(this);
    // Goes through all actions and keeps those of the wanted group, so the rows follow the order
    // of allCases(). keyRows collects both groups, general first.
    const auto section = [&](const QString &title, KeyActionGroup wanted) {
        layout->addWidget(header(title, this));
        for (KeyAction action : KeyActionInfo::allCases()) {
            if (group(action) != wanted)
                continue;
            auto *row = new KeyRow(action, holder, this);
            keyRows.append(row);
            layout->addWidget(row);
        }
        layout->addSpacing(12);
    };
    section(KeyTexts::generalHeader(), KeyActionGroup::general);
    section(KeyTexts::goHeader(), KeyActionGroup::go);

    noteIcon->setObjectName(QStringLiteral("noteIcon"));
    noteText->setObjectName(QStringLiteral("note"));
    noteText->setWordWrap(true);
    noteText->setFont(SettingsText::callout(font()));
    auto *noteLine = new QHBoxLayout;
    noteLine->setSpacing(6);
    noteLine->addWidget(noteIcon, 0, Qt::AlignTop);
    noteLine->addWidget(noteText, 1);
    layout->addLayout(noteLine);

    auto *hint = new QLabel(KeyTexts::hint(), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    hint->setFont(SettingsText::callout(font()));
    hint->setForegroundRole(QPalette::PlaceholderText);
    resetAllButton->setObjectName(QStringLiteral("resetAll"));
    auto *hintLine = new QHBoxLayout;
    hintLine->addWidget(hint, 1);
    hintLine->addWidget(resetAllButton, 0, Qt::AlignTop);
    layout->addLayout(hintLine);
    layout->addStretch(1);

    connect(resetAllButton, &QPushButton::clicked, this, [this] {
        if (keys)
            keys->resetAll();
    });
    PageRefresh::forward(holder, &Keys::noteChanged, this, [this] { refreshNote(); });
    PageRefresh::forward(holder, &Keys::mapChanged, this, [this] { refreshResetAll(); });
    refreshNote();
    refreshResetAll();
}

KeysSettings::~KeysSettings()
{
    // The QPointer is null when Keys was destroyed first; there is then no recording to stop.
    if (keys)
        keys->setRecording(std::nullopt);
}

void KeysSettings::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (keys)
        keys->setRecording(std::nullopt);
}

void KeysSettings::refreshNote()
{
    const auto &note = keys->note();
    noteIcon->setVisible(note.has_value());
    noteText->setVisible(note.has_value());
    if (!note)
        return;
    // Reached just when there is a note; without one, both labels are hidden and keep their old
    // content.
    noteText->setText(note->text);
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.55f);
    const QColor color = note->warn ? warningOrange : secondary;
    // The mark is as high as one line of the note's text, so it stands level with the first line
    // when the text wraps.
    const qreal size = QFontMetricsF(noteText->font()).height();
    noteIcon->setPixmap(noteMark(note->warn, color, size, devicePixelRatioF()));
}

void KeysSettings::refreshResetAll()
{
    resetAllButton->setEnabled(keys->map().anyChanged());
}

#include "moc_KeysSettings.cpp"
