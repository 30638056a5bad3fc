/*
 * Shows the current tab's address, loading state and progress in one rounded strip. The follow
 * method is the hub: it runs at the end of the constructor and on the followed tab's changed
 * signal, and updates the field, the button and the sweep. The sweep writes drawnShare step by
 * step, and paintEvent takes the line's length from that value, not from the tab's progress. A
 * current tab must exist from the constructor on, since follow reads it there.
 */
#include "Views/Cover/AddressBar.h"

#include "Symbols.h"
#include "Views/Cover/AddressField.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/WebTab.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/Help.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

QColor secondary(const QWidget &widget)
{
    QColor colour = widget.palette().color(QPalette::WindowText);
    colour.setAlphaF(0.55f);
    return colour;
}

} // namespace

AddressBar::AddressBar(BrowserTabs &tabs, QWidget *parent)
    : QWidget(parent)
    , tabs(&tabs)
    , addressField(new AddressField(this))
    , reload(new QToolButton(this))
    , sweep(new QVariantAnimation(this))
{
    sweep->setDuration(200);
    sweep->setEasingCurve(QEasingCurve::OutCubic);
    connect(sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        drawnShare = value.toDouble();
        QWidget::update();
    });
    setObjectName(QStringLiteral("cover.addressBar"));
    setFixedHeight(height);
    QFont font = this->font();
    font.setPointSizeF(13);
    setFont(font);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 0, 11, 0);
    layout->setSpacing(8);
    auto *glyph = new QLabel(this);
    glyph->setFixedWidth(18);
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setPixmap(Symbols::pixmap(QStringLiteral("text.page"), 13, secondary(*this), devicePixelRatioF()));
    layout->addWidget(glyph);
    layout->addWidget(addressField, 1);
    reload->setObjectName(QStringLiteral("cover.reload"));
    reload->setFixedWidth(18);
    reload->setAutoRaise(true);
    FocusRing::reach(*reload);
    reload->setIconSize(QSize(12, 12));
    layout->addWidget(reload);
    // The tab is looked up at the click, so the button acts on the current one, not on the one of
    // construction time.
    connect(reload, &QToolButton::clicked, this, [this] {
        WebTab *tab = this->tabs->currentTab();
        if (tab->loading())
            tab->engine().stop();
        else
            tab->engine().reload();
    });
    follow();
}

QSize AddressBar::sizeHint() const
{
    return QSize(BrowserWindow::addressWidth, height);
}

void AddressBar::follow()
{
    WebTab *tab = tabs->currentTab();
    if (tab != followed) {
        // A tab left behind would go on calling follow without this; followed turns null by itself
        // when its tab is destroyed.
        if (followed)
            disconnect(followed, nullptr, this, nullptr);
        followed = tab;
        connect(tab, &WebTab::changed, this, &AddressBar::follow);
    }
    addressField->setTab(tab);
    const QString symbol = tab->loading() ? QStringLiteral("xmark") : QStringLiteral("arrow.clockwise");
    // The property remembers the icon in use, so a change in progress alone does not build it
    // again.
    if (reload->property("symbol").toString() != symbol) {
        reload->setProperty("symbol", symbol);
        reload->setIcon(Symbols::icon(symbol, secondary(*this)));
        setHelp(*reload, tab->loading() ? QStringLiteral("Stop") : QStringLiteral("Reload"));
    }
    const double share = progressShare();
    // The second test lets a running sweep finish: on the way from 0.2 to 0.6, another change at
    // 0.6 does not restart it. A new share of 0.9 arriving when 0.45 is drawn starts a fresh sweep
    // from 0.45, so the line does not jump.
    if (share != drawnShare && share != sweep->endValue().toDouble()) {
        sweep->stop();
        sweep->setStartValue(drawnShare);
        sweep->setEndValue(share);
        sweep->start();
    }
    // Needed even when the share stands still, since the end of loading must take the line away.
    QWidget::update();
}

bool AddressBar::progressShown() const
{
    const WebTab *tab = tabs->currentTab();
    return tab->loading() && tab->progress() < 1;
}

double AddressBar::progressShare() const
{
    return std::clamp(tabs->currentTab()->progress(), 0.0, 1.0);
}

void AddressBar::paintEvent(QPaintEvent *)
{
    if (!progressShown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height / 2.0, height / 2.0);
    painter.setClipPath(capsule);
    // With a width of 400 and a drawn share of 0.5 this fills 200 by 2 pixels at y 28; the clip
    // keeps the line inside the rounded ends.
    painter.fillRect(QRectF(0, height - 2, width() * drawnShare, 2), palette().color(QPalette::Highlight));
}

#include "moc_AddressBar.cpp"
