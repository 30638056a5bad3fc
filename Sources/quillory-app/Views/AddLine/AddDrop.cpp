/*
 * Builds the drop-down panel of the shared add line and keeps it in step with the models. Line and
 * Ask changes go to redraw(), which sets the contents and size; navigation and opening or closing
 * go to follow(), which shows or hides the panel, with a fade if motion is on. Both use place() to
 * pin it to the parent's top right corner, and the move and resize events that follow write the
 * panel's frame back to the line. The widget is larger than the visible panel by the shadow
 * margin, so geometry code has to allow for it.
 */
#include "Views/AddLine/AddDrop.h"

#include "Model/AddLine.h"
#include "Model/PageRefresh.h"
#include "Views/AddLine/AddLineLook.h"
#include "Views/AddLine/AddRouteView.h"
#include "Views/AddLine/CreateRow.h"
#include "Views/AddLine/LineTexts.h"
#include "Views/AddLine/OutOfSight.h"
#include "Views/Ask/HomeConversation.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FloatingCard.h"
#include "Views/Parts/Motion.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/ProminentButton.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {
constexpr qreal radius = 12;
constexpr int shadow = 16;
}

AddDrop::AddDrop(const SharedLineParts &parts, std::function<bool()> onHome, QWidget *over)
    : QWidget(over), adds(parts.adds), rows(parts.rows), apps(parts.apps), onHome(std::move(onHome)), shared(&parts.line), column(new QVBoxLayout(this)),
      routeBox(new QWidget(this)), line(new QFrame(this)), helpBox(new QWidget(this)), helpText(new QLabel(helpBox))
{
    setObjectName(QStringLiteral("addDrop"));
    setAttribute(Qt::WA_TranslucentBackground);
    const AddLineLook look = AddLineLook::of(adds.ask, adds.adder, parts.line);
    // The shadow is drawn in the margin around the panel.
    column->setContentsMargins(shadow, 0, shadow, shadow + 6);
    column->setSpacing(0);
    // The layout fixes the widget to its size hint. The width is then 16 + 540 + 16 = 572, and the
    // height follows whichever parts are visible.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto *routeRow = new QHBoxLayout(routeBox);
    routeRow->setContentsMargins(14, 10, 14, 10);
    routeRow->setSpacing(8);
    route = new AddRouteView(adds, parts.changes, parts.line, look.ai, std::nullopt, routeBox);
    routeRow->addWidget(route, 1);
    routeRow->addSpacing(8);
    button = new ProminentButton(QString(), routeBox);
    button->setObjectName(QStringLiteral("lineButton"));
    connect(button, &QPushButton::clicked, this, [this] {
        // The look is worked out again at the click, so the save uses the state of that moment and
        // not the one this constructor saw.
        if (shared)
            shared->save(adds, AddLineLook::of(adds.ask, adds.adder, *shared).ai, std::nullopt);
    });
    routeRow->addWidget(button);
    column->addWidget(routeBox);

    line->setObjectName(QStringLiteral("dropDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: rgba(128,128,128,60);"));
    column->addWidget(line);

    helpBox->setObjectName(QStringLiteral("dropHelp"));
    auto *helpColumn = new QVBoxLayout(helpBox);
    helpColumn->setContentsMargins(14, 14, 14, 14);
    helpColumn->setSpacing(11);
    helpText->setObjectName(QStringLiteral("helpText"));
    helpText->setTextFormat(Qt::PlainText);
    helpText->setWordWrap(true);
    helpText->setFont(pixelFont(12));
    Color::ink(*helpText, Color::secondary);
    helpColumn->addWidget(helpText);
    column->addWidget(helpBox);
    // Inside this class `width` is the constant 540 and hides QWidget::width(), whereas height()
    // is still the widget's own.
    for (QWidget *part : {routeBox, helpBox})
        part->setFixedWidth(width);

    // The panel hangs from the parent's right edge, so it has to move whenever the parent is
    // resized.
    over->installEventFilter(this);

    PageRefresh::forward(parts.changes, PageRefresh::Change::addLine | PageRefresh::Change::ask, this, [this] { redraw(); });
    PageRefresh::forward(parts.changes, PageRefresh::Change::navigation, this, [this] { follow(); });
    PageRefresh::forward(parts.line, &AddLine::openChanged, this, [this] { follow(); });
    redraw();
    // An explicit hide keeps the panel from appearing along with its parent. It also gives
    // follow() a hidden widget to start from if the line is already open.
    setVisible(false);
    follow();
}

bool AddDrop::wanted() const
{
    return shared && shared->open() && !onHome();
}

// redraw() does nothing while the panel is out of sight, so changes made in the meantime are
// caught up here.
void AddDrop::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    redraw();
}

void AddDrop::redraw()
{
    if (!shared || outOfSight(*this))
        return;
    const AddLineLook look = AddLineLook::of(adds.ask, adds.adder, *shared);
    // A blank line has no route worth showing, but a flash keeps the row up so that its message
    // can be read.
    const bool routeShown = !look.blank || shared->flash();
    routeBox->setVisible(routeShown);
    button->setVisible(look.offered);
    button->setText(look.button);
    button->setEnabled(look.enabled);
    // The conversation view exists only while there are turns. It goes in at the help box's index,
    // which puts it between the divider and the help. Deleting it clears `talk` by itself, as that
    // is a QPointer.
    if (look.conversation && !talk) {
        talk = new HomeConversation(adds.ask, rows, true, 420, this);
        talk->setFixedWidth(width);
        column->insertWidget(column->indexOf(helpBox), talk);
        talk->show();
    } else if (!look.conversation && talk) {
        delete talk.data();
    }
    const bool helps = !look.conversation && look.blank;
    // The help's chips are made the first time the drop-down shows it, or is about to: most runs
    // never open the drop-down.
    if (helps && !created && (wanted() || isVisible())) {
        // A pick hands the focus back to the toolbar field.
        created = new CreateRow(
            apps,
            [this](Dest dest) {
                if (!shared)
                    return;
                shared->setPreset(dest);
                shared->setAsks(false);
                // The request is a counter, so picking the same chip twice still changes the
                // value.
                shared->setFocusRequest(shared->focusRequest() + 1);
            },
            helpBox);
        helpBox->layout()->addWidget(created);
    }
    helpBox->setVisible(helps);
    helpText->setText(look.ai ? LineTexts::helpAsk : LineTexts::helpPlain);
    // The divider needs something on both sides: the route above, and the conversation or the help
    // below. With typed text and no conversation the route stands alone and the divider is hidden.
    line->setVisible(routeShown && (look.conversation || look.blank));
    adjustSize();
    place();
}

void AddDrop::follow()
{
    const bool show = wanted();
    // The widget counts as visible until a fade-out has finished. Closing during a fade-in
    // therefore passes this test and starts a new fade, while reopening during a fade-out returns
    // here and is settled by the finished handler below.
    if (show == isVisible())
        return;
    if (!Motion::on()) {
        setVisible(show);
        if (show) {
            raise();
            place();
        }
        return;
    }
    // Turned back halfway: the new fade starts where the old one stood.
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    const qreal from = fade ? fade->opacity() : (show ? 0.0 : 1.0);
    // An animation stopped before its end does not emit finished, so the old handler cannot hide
    // the panel or remove the effect that is reused here.
    if (fading)
        fading->stop();
    if (!fade) {
        fade = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(fade);
    }
    // Must come before the panel is shown, because a new opacity effect starts at Qt's default of
    // 0.7 and not at `from`.
    fade->setOpacity(from);
    auto *move = new QVariantAnimation(this);
    fading = move;
    move->setDuration(160);
    move->setEasingCurve(QEasingCurve::OutCubic);
    move->setStartValue(from);
    move->setEndValue(show ? 1.0 : 0.0);
    // The panel slides as it fades: at opacity 0 it sits 6 pixels high, at 0.25 the lift is
    // int(0.75 * 6) = 4, and at 1 it is 0. The effect is the connection's context, so the
    // connection ends when the effect is deleted.
    connect(move, &QVariantAnimation::valueChanged, fade, [this, fade](const QVariant &value) {
        const qreal shown = value.toReal();
        fade->setOpacity(shown);
        place(int((1 - shown) * rise));
    });
    connect(move, &QVariantAnimation::finished, this, [this] {
        // Opened again while it faded out: it stays.
        if (!wanted())
            setVisible(false);
        // Drawn through an opacity effect, every paint goes through a pixmap of its own.
        setGraphicsEffect(nullptr);
        place();
    });
    if (show) {
        setVisible(true);
        raise();
    }
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

// In a parent 1000 wide, x is 1000 - 14 - 540 - 16 = 430. The panel itself then spans 446 to 986,
// which leaves the inset of 14 on the right.
void AddDrop::place(int lift)
{
    const QWidget *over = parentWidget();
    const QSize size = sizeHint();
    resize(size);
    // The panel's own edge, not the shadow margin, sits at the insets.
    move(over->width() - trailingInset - width - shadow, topInset - lift);
}

// Takes the shadow margin off again: a widget 222 high gives a frame 222 - 16 - 6 = 200 high. The
// top needs no correction, as that margin is 0.
void AddDrop::writeRect()
{
    if (!shared || !window())
        return;
    const QPoint origin = mapTo(window(), QPoint(shadow, 0));
    shared->dropRect = QRect(origin, QSize(width, height() - shadow - 6));
}

bool AddDrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void AddDrop::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && shared) {
        // Closing the line emits openChanged, which brings follow() round to hide the panel.
        shared->setOpen(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The frame depends on position and height alike, so both this handler and resizeEvent() write it.
void AddDrop::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    writeRect();
}

void AddDrop::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    writeRect();
}

void AddDrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A soft shadow, 6 down.
    FloatingCard::paint(painter, QRectF(shadow, 0.5, width, height() - shadow - 6 - 1), radius, {shadow, 0.22, 6}, palette());
}

#include "moc_AddDrop.cpp"
