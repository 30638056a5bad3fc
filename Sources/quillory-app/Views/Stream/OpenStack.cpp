#include "Views/Stream/OpenStack.h"

#include "Model/AppModel.h"
#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Stream/CardGrid.h"
#include "Views/Stream/StackCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr qreal radius = 18;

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

OpenStack::OpenStack(AppModel &model, ItemStack stack, std::function<void()> close, CardGrid *cards, QWidget *parent)
    : QWidget(parent), model(&model), shown(std::move(stack)), grid(cards)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *mark = new Icon(this);
    icon = mark;
    label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(13, QFont::DemiBold));
    day = new QLabel(this);
    day->setTextFormat(Qt::PlainText);
    day->setFont(pixelFont(12));
    Color::ink(*day, Color::secondary);
    auto *collapse = new QToolButton(this);
    collapse->setObjectName(QStringLiteral("collapseButton"));
    collapse->setAutoRaise(true);
    collapse->setFocusPolicy(Qt::NoFocus);
    collapse->setCursor(Qt::PointingHandCursor);
    collapse->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
    column->addLayout(header);
    column->addWidget(grid);
    setStack(shown);
}

void OpenStack::setStack(const ItemStack &stack)
{
    shown = stack;
    static_cast<Icon *>(icon)->bundle = bundleID(shown.source);
    icon->update();
    label->setText(shown.label());
    refreshTimes();
}

void OpenStack::refreshTimes()
{
    day->setText(StackCard::openDayWord(shown, model->now()));
}

void OpenStack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, Color::withOpacity(Color::primary(palette()), 0.03));
    painter.setPen(QPen(Color::withOpacity(Color::primary(palette()), 0.06), 1));
    painter.drawPath(path);
}

#include "moc_OpenStack.cpp"
