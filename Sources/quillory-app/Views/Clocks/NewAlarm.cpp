/*
 * Builds the alarm editor and turns its fields into one call of the `add` callback. The confirming
 * button and the Return and Enter keys all lead to confirm(), while the dismissing button and
 * Escape call `cancel`. Either callback may be empty, in which case nothing happens. The editor
 * neither closes nor clears itself after a call, so a second Return would add again while it stays
 * open.
 */
#include "Views/Clocks/NewAlarm.h"

#include "Views/Clocks/AlarmsCard.h"
#include "Views/Clocks/ClockTexts.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

constexpr int editorWidth = 280;

QPushButton *segment(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCheckable(true);
    // Inside a dialog a push button is auto default from the start and would take Return as its
    // own click; turned off, Return is left to confirming.
    button->setAutoDefault(false);
    // Tab reaches the button, but a mouse click on it leaves the focus in the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

NewAlarm::NewAlarm(Date now, Add add, std::function<void()> cancel, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), add(std::move(add)), cancel(std::move(cancel))
{
    setObjectName(QStringLiteral("newAlarm"));
    setFixedWidth(editorWidth);
    setAutoFillBackground(true);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);

    auto *title = new QLabel(ClockTexts::newAlarm(), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(pixelFont(13, QFont::DemiBold));
    stack->addWidget(title);

    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    time = new QTimeEdit(AlarmsCard::proposed(now).time(), this);
    time->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
    form->addRow(ClockTexts::time(), time);
    label = new QLineEdit(this);
    form->addRow(ClockTexts::label(), label);
    auto *choices = new QHBoxLayout;
    choices->setSpacing(0);
    // A button group is exclusive by default, so checking one choice unchecks the other. That is
    // why keeping only `daily` is enough: unchecked means once.
    auto *group = new QButtonGroup(this);
    QPushButton *once = segment(ClockTexts::once(), this);
    QPushButton *every = segment(ClockTexts::everyDay(), this);
    group->addButton(once);
    group->addButton(every);
    once->setChecked(true);
    choices->addWidget(once);
    choices->addWidget(every);
    daily = every;
    form->addRow(ClockTexts::repeat(), choices);
    stack->addLayout(form);

    auto *note = new QLabel(ClockTexts::ringsNote(), this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(pixelFont(11));
    Color::ink(*note, Color::tertiary);
    stack->addWidget(note);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *dismiss = new QPushButton(ClockTexts::cancel(), this);
    dismiss->setAutoDefault(false);
    auto *confirming = new QPushButton(ClockTexts::add(), this);
    confirming->setDefault(true);
    buttons->addWidget(dismiss);
    buttons->addWidget(confirming);
    stack->addLayout(buttons);

    connect(dismiss, &QPushButton::clicked, this, [this] {
        // `this->` is needed because the constructor's parameter has the same name and was moved
        // into the member.
        if (this->cancel)
            this->cancel();
    });
    connect(confirming, &QPushButton::clicked, this, &NewAlarm::confirm);
}

void NewAlarm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Done at each showing, so that typing goes to the time straight away.
    time->setFocus(Qt::PopupFocusReason);
}

void NewAlarm::keyPressEvent(QKeyEvent *event)
{
    // Keys arrive here only when the focused field leaves them unhandled. Escape returns without
    // calling the base class, which would close a popup window by itself; here that decision
    // belongs to the callback.
    switch (event->key()) {
    case Qt::Key_Escape:
        if (cancel)
            cancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void NewAlarm::confirm()
{
    const QTime chosen = time->time();
    // An invalid time falls back to 07:00. The label is passed as typed, so it may be empty or
    // have spaces around it.
    if (add)
        add(chosen.isValid() ? chosen.hour() : 7, chosen.isValid() ? chosen.minute() : 0, label->text(), daily->isChecked());
}

#include "moc_NewAlarm.cpp"
