/*
 * Lays out the alarms card as a column: preset buttons, an optional notice, timers, alarms and at
 * most one closing row. AlarmsCard decides what is shown for a given number of rows, while height,
 * describe and build each walk those same answers in the same order. A change to one of the three
 * therefore needs the matching change in the others, or the measured height and the description no
 * longer fit the widgets. The static card function makes the surrounding frame and gives its
 * header and the closing add row the same callback, which opens the editor.
 */
#include "Views/Clocks/AlarmsBody.h"

#include "Model/DisplayTime.h"
#include "Views/Clocks/AddRow.h"
#include "Views/Clocks/AlarmRow.h"
#include "Views/Clocks/ClockTexts.h"
#include "Views/Clocks/NewAlarm.h"
#include "Views/Clocks/TimerRow.h"
#include "Views/Clocks/UnderCard.h"
#include "Views/Parts/CardNote.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/TextButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

constexpr int sideInset = 16;
constexpr int noticeGap = 6;

// Rounded up to whole pixels, because button sizes are integers and the height sums must agree
// with them.
qreal lineHeight(qreal pixels)
{
    return std::ceil(QFontMetricsF(pixelFont(pixels)).height());
}

// A preset's button: its minutes on a faint capsule that takes its share of the row.
class Preset final : public QAbstractButton {
public:
    Preset(double minutes, QWidget *parent) : QAbstractButton(parent)
    {
        setText(AlarmsCard::presetLabel(minutes));
        setToolTip(AlarmsCard::presetTip(minutes));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(pixelFont(12, QFont::Medium));
        // Expanding lets the buttons of a row share its width, while the fixed height keeps them
        // at the size hint that presetsHeight counts on.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The height must stay equal to presetsHeight; the width of 40 is only a starting point, as
    // the row stretches the button.
    QSize sizeHint() const override { return {40, int(lineHeight(12)) + 10}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF area = rect();
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        painter.fillPath(capsule, Color::withOpacity(Color::primary(palette()), isDown() ? 0.12 : 0.06));
        FocusRing::paint(painter, *this, area, area.height() / 2);
        painter.setPen(Color::primary(palette()));
        painter.drawText(area, Qt::AlignCenter, text());
    }
};

// Makes one row of presets. The top and bottom margins add to the row's height, so height has to
// count the same numbers that build passes here.
QWidget *presets(const AlarmsCard &card, const QList<double> &values, int top, int bottom, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("presets"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(sideInset, top, sideInset, bottom);
    row->setSpacing(6);
    for (double minutes : values) {
        auto *button = new Preset(minutes, line);
        // The card is captured by value, so a click does not depend on the reference passed in
        // still being alive. With line as context, the connection ends with the row.
        QObject::connect(button, &QAbstractButton::clicked, line, [card, minutes] { card.startTimer(minutes); });
        row->addWidget(button);
    }
    return line;
}

// The height of a preset row without its margins, the same sum as the size hint of Preset.
qreal presetsHeight()
{
    return lineHeight(12) + 10;
}

// The notice that nothing can ring, and the way to the notification settings.
QWidget *notice(const AlarmsCard &card, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("ringingOff"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(sideInset, 4, sideInset, 4);
    row->setSpacing(noticeGap);
    auto *text = new QLabel(ClockTexts::ringingOff(), line);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(pixelFont(12));
    Color::ink(*text, Color::secondary);
    row->addWidget(text, 1);
    auto *turnOn = new TextButton(ClockTexts::turnOn(), 12, QFont::Medium, Color::accent, line);
    turnOn->setObjectName(QStringLiteral("turnOn"));
    QObject::connect(turnOn, &QToolButton::clicked, line, [card] { card.turnOn(); });
    // The label takes all spare width and may wrap; the button stays level with its first line.
    row->addWidget(turnOn, 0, Qt::AlignTop);
    return line;
}

// Predicts the height of the notice before any widget exists, by wrapping its text in the width
// left beside the button. With a width of 300 and a button text 50 wide, the room is 300 - 32 - 6
// - 50 - 8 = 204. It never falls below 40, so a narrow card still gives a usable measure.
qreal noticeHeight(qreal width)
{
    const QFontMetricsF button(pixelFont(12, QFont::Medium));
    const qreal room = std::max<qreal>(width - 2 * sideInset - noticeGap - button.horizontalAdvance(ClockTexts::turnOn()) - 8, 40);
    const QRectF text = QFontMetricsF(pixelFont(12)).boundingRect(QRectF(0, 0, room, 1000), Qt::TextWordWrap, ClockTexts::ringingOff());
    // At least one line of text, plus the margins of 4 above and below that notice sets.
    return std::ceil(std::max(text.height(), lineHeight(12))) + 8;
}

// Shows the alarm editor under the card until it adds, cancels or a click lands elsewhere.
void showEditor(const AlarmsCard::Parts &parts, HomeCard &card, int budget)
{
    // The editor's callbacks need a way to close it before it has been made, so they share a
    // pointer that is filled in afterwards. The QPointer does not own the editor and turns null
    // when it is destroyed, which makes a later close do nothing.
    const AlarmsCard alarms(parts, budget);
    auto shown = std::make_shared<QPointer<NewAlarm>>();
    const auto close = [shown] {
        if (*shown)
            (*shown)->close();
    };
    auto *editor = new NewAlarm(
        parts.time.now(),
        [alarms, close](int hour, int minute, const QString &label, bool daily) {
            // The alarm is added before closing, while the label passed by reference is still in
            // use by its caller.
            alarms.addAlarm(hour, minute, label, daily);
            close();
        },
        close, &card, Qt::Popup);
    *shown = editor;
    showUnderCard(*editor, card);
}

} // namespace

AlarmsBody::AlarmsBody(const Parts &parts, int budget, std::function<void()> adding)
    : parts(parts), alarms(parts.card, budget), adding(std::move(adding))
{
}

// Builds the frame with the body inside it. The callback holds a shared QPointer that is empty
// until the card exists and null again once it is gone, so calling it at either time does nothing.
// Parts and budget are copied into the callbacks, which run long after this function has returned.
HomeCard *AlarmsBody::card(const Parts &parts, HomeCard::Head head, int budget, QWidget *parent)
{
    // The header's action is made before the card it opens the editor under.
    auto made = std::make_shared<QPointer<HomeCard>>();
    const auto adding = [made, card = parts.card, budget] {
        if (*made)
            showEditor(card, **made, budget);
    };
    head.action = HomeCard::Action{ClockTexts::newAlarm(), adding};
    head.link = HomeCard::Action{ClockTexts::openClock(), [card = parts.card, budget] { AlarmsCard(card, budget).openClock(); }};
    *made = new HomeCard(parts.navigation, std::move(head), std::make_unique<AlarmsBody>(parts, budget, adding), parent);
    return *made;
}

qreal AlarmsBody::height(int rows, qreal width) const
{
    // The 2 and 4 are the margins build gives the quick presets; the longer ones have none. With a
    // preset height of 25, the first row counts 31 and both together 56.
    qreal total = 2 + presetsHeight() + 4;
    if (alarms.showsLonger(rows))
        total += presetsHeight();
    if (alarms.ringingOff())
        total += noticeHeight(width);
    // Only the alarms depend on the number of rows; the timers are asked for without it. One timer
    // and two alarms add three row heights.
    total += qreal(alarms.shownTimers().size() + alarms.shownAlarms(rows).size()) * ClockRow::rowHeight;
    switch (alarms.tail(rows)) {
    case AlarmsCard::Tail::addRow:
        return total + ClockRow::rowHeight;
    case AlarmsCard::Tail::note:
        return total + CardNote::height(false);
    case AlarmsCard::Tail::none:
        break;
    }
    return total;
}

// Gives the card's content as plain lines, one for each preset row, notice, timer, alarm and
// closing row, in the order build stacks them.
QStringList AlarmsBody::describe(int rows) const
{
    const auto labels = [](const QList<double> &values) {
        QStringList shown;
        for (double minutes : values)
            shown.append(AlarmsCard::presetLabel(minutes));
        return shown.join(QStringLiteral(", "));
    };
    QStringList lines{QStringLiteral("presets: ") + labels(AlarmsCard::quick)};
    if (alarms.showsLonger(rows))
        lines.append(QStringLiteral("presets: ") + labels(AlarmsCard::longer));
    if (alarms.ringingOff())
        lines.append(QStringLiteral("notice: ") + ClockTexts::ringingOff() + QStringLiteral(" [") + ClockTexts::turnOn() + QStringLiteral("]"));
    // Read once, so every timer's line is worked out against the same moment.
    const Date now = parts.card.time.now();
    for (const KTimer &timer : alarms.shownTimers()) {
        const AlarmsCard::TimerLine line = AlarmsCard::timerLine(timer, now);
        lines.append(QStringLiteral("timer: ") + line.title + QStringLiteral(" | ") + line.detail + QStringLiteral(" | ") + line.left);
    }
    for (const KAlarm &alarm : alarms.shownAlarms(rows)) {
        const AlarmsCard::AlarmLine line = alarms.alarmLine(alarm);
        lines.append(QStringLiteral("alarm: ") + line.time + QStringLiteral(" | ") + line.detail +
                     (line.on ? QStringLiteral(" | on") : QStringLiteral(" | off")));
    }
    switch (alarms.tail(rows)) {
    case AlarmsCard::Tail::addRow:
        lines.append(QStringLiteral("add: ") + ClockTexts::setAnAlarm());
        break;
    case AlarmsCard::Tail::note:
        lines.append(QStringLiteral("note: ") + ClockTexts::nothingSet());
        break;
    case AlarmsCard::Tail::none:
        break;
    }
    return lines;
}

// Returns a widget without a parent, so the caller has to take it over. The rows inside are its
// children and go with it.
QWidget *AlarmsBody::build(int rows) const
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("alarmsCard"));
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(presets(alarms, AlarmsCard::quick, 2, 4, content));
    // The longer presets close up under the quick ones.
    if (alarms.showsLonger(rows))
        stack->addWidget(presets(alarms, AlarmsCard::longer, 0, 0, content));
    if (alarms.ringingOff())
        stack->addWidget(notice(alarms, content));
    for (const KTimer &timer : alarms.shownTimers())
        stack->addWidget(new TimerRow(alarms, timer, content));
    for (const KAlarm &alarm : alarms.shownAlarms(rows))
        stack->addWidget(new AlarmRow(alarms, alarm, content));
    switch (alarms.tail(rows)) {
    case AlarmsCard::Tail::addRow:
        // Runs the callback passed to the constructor; card passes the one that the header action
        // uses too.
        stack->addWidget(new AddRow(ClockTexts::setAnAlarm(), QStringLiteral("alarm"), adding, content));
        break;
    case AlarmsCard::Tail::note:
        stack->addWidget(new CardNote(parts.navigation, ClockTexts::nothingSet(), std::nullopt, content));
        break;
    case AlarmsCard::Tail::none:
        break;
    }
    // Takes up any spare height, so the rows stay together at the top instead of spreading out.
    stack->addStretch(1);
    return content;
}
