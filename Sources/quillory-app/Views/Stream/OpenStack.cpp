/*
 * Builds the header row of an opened stack and paints the panel behind it. The constructor lays
 * out icon, label, day word and Collapse button once, from the stack and the time it is given;
 * nothing here updates them afterwards, so a changed stack or day needs a new widget. A click on
 * the button runs the close callback, and folding the stack is left to whoever supplied it.
 */
#include "Views/Stream/OpenStack.h"

#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Rows/StackCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Corner radius of the whole panel, not of the app icon.
constexpr qreal iconRadius = 18;

class Icon final : public QWidget {
public:
    explicit Icon(QWidget *parent) : QWidget(parent) { setFixedSize(18, 18); }
    QString bundle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        AppIcon::paint(painter, QRectF(rect()), bundle, palette());
    }
};

} // namespace

OpenStack::OpenStack(const ItemStack &stack, Date now, std::function<void()> close, QWidget *parent) : QWidget(parent)
{
    auto *header = new QHBoxLayout(this);
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(8);
    auto *mark = new Icon(this);
    mark->bundle = bundleID(stack.source);
    auto *label = new QLabel(stack.label(), this);
    // The label is data, and QLabel would otherwise render text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(13, QFont::DemiBold));
    auto *day = new QLabel(StackCard::openDayWord(stack, now), this);
    day->setTextFormat(Qt::PlainText);
    day->setFont(pixelFont(12));
    Color::ink(*day, Color::secondary);
    auto *collapse = new QToolButton(this);
    collapse->setObjectName(QStringLiteral("collapseButton"));
    collapse->setAutoRaise(true);
    // Clicking leaves the keyboard focus where it was.
    collapse->setFocusPolicy(Qt::NoFocus);
    collapse->setCursor(Qt::PointingHandCursor);
    collapse->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Right to left puts the chevron after the word instead of before it.
    collapse->setLayoutDirection(Qt::RightToLeft);
    collapse->setText(StackCard::collapse());
    collapse->setFont(pixelFont(12, QFont::Medium));
    collapse->setIcon(Symbols::icon(QStringLiteral("chevron.up"), Color::accent(palette())));
    collapse->setIconSize(QSize(9, 9));
    QPalette ink = collapse->palette();
    ink.setColor(QPalette::ButtonText, Color::accent(palette()));
    collapse->setPalette(ink);
    connect(collapse, &QToolButton::clicked, this, [close = std::move(close)] { close(); });
    header->addWidget(mark);
    header->addWidget(label);
    header->addWidget(day);
    header->addStretch(1);
    header->addWidget(collapse);
}

void OpenStack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Half a pixel in on each side, the one-pixel outline falls on whole pixels instead of being
    // cut at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), iconRadius, iconRadius);
    painter.fillPath(path, Color::withOpacity(Color::primary(palette()), 0.03));
    painter.setPen(QPen(Color::withOpacity(Color::primary(palette()), 0.06), 1));
    painter.drawPath(path);
}

#include "moc_OpenStack.cpp"
