#include "Views/AddLine/AddRouteView.h"

#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Symbols.h"
#include "Views/AddLine/OutOfSight.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

// An app's icon at 15 points.
QPixmap appIcon(const QString &bundle, const QPalette &palette)
{
    QPixmap picture(15, 15);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    AppIcon::paint(painter, QRectF(0, 0, 15, 15), bundle, palette);
    return picture;
}

QLabel *label(const QString &text, const QColor &ink, QWidget *parent)
{
    // The preview and the confirmation carry what the user typed: never read as markup.
    auto *shown = new QLabel(parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setText(text);
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, ink);
    shown->setPalette(palette);
    return shown;
}

} // namespace

AddRouteView::AddRouteView(AppModel &model, AddLine &line, bool ai, std::optional<Project> project, QWidget *parent)
    : QWidget(parent), shown(model, line, ai, std::move(project)), line(&line), row(new QHBoxLayout(this))
{
    QFont small = font();
    small.setPointSizeF(12);
    setFont(small);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (auto signal : {&AddLine::textChanged, &AddLine::presetChanged, &AddLine::asksChanged, &AddLine::flashChanged})
        connect(&line, signal, this, &AddRouteView::redraw);
    connect(&model, &AppModel::nowChanged, this, &AddRouteView::redraw);
    redraw();
}

void AddRouteView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    redraw();
}

void AddRouteView::redraw()
{
    if (outOfSight(*this))
        return;
    const AddRoute::Look look = line ? shown.look() : AddRoute::Look{};
    // Typing within one shape changes only the preview: the row is kept.
    if (line && goesTo && look.shape == drawn.shape && look.shape != AddRoute::Shape::flash) {
        if (look.shape == AddRoute::Shape::dest) {
            if (look.iconBundle != drawn.iconBundle)
                goesTo->setIcon(QIcon(appIcon(look.iconBundle, palette())));
            if (look.preview != drawn.preview)
                goesTo->setText(look.preview);
        }
        drawn = look;
        if (const QList<AddRoute::Entry> entries = shown.menu(); entries != menuEntries) {
            goesTo->menu()->clear();
            fillMenu(entries);
        }
        return;
    }
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    goesTo = nullptr;
    menuEntries.clear();
    drawn = look;
    if (!line)
        return;
    const QPalette colors = palette();
    const AddRoute::Shape shape = look.shape;
    if (shape == AddRoute::Shape::none)
        return;
    if (shape == AddRoute::Shape::flash) {
        auto *mark = new QLabel(this);
        mark->setPixmap(Symbols::icon(QStringLiteral("checkmark.circle.fill"), Qt::darkGreen).pixmap(14, 14));
        row->addWidget(mark);
        row->addWidget(label(shown.flash(), Qt::darkGreen, this));
        row->addStretch(1);
        return;
    }
    row->addWidget(label(AddRoute::goesTo, Color::secondary(colors), this));
    goesTo = new QToolButton(this);
    goesTo->setObjectName(QStringLiteral("goesTo"));
    goesTo->setAutoRaise(true);
    goesTo->setPopupMode(QToolButton::InstantPopup);
    goesTo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    goesTo->setStyleSheet(QStringLiteral("QToolButton { padding: 3px 7px; border-radius: 9px; background: rgba(128,128,128,18); }"
                                         "QToolButton::menu-indicator { image: none; width: 0; }"));
    QFont medium = goesTo->font();
    medium.setWeight(QFont::Medium);
    goesTo->setFont(medium);
    if (shape == AddRoute::Shape::ask) {
        goesTo->setIcon(Symbols::icon(QStringLiteral("sparkles"), Color::accent(colors)));
        goesTo->setText(AddRoute::askTitle);
    } else {
        goesTo->setIcon(QIcon(appIcon(look.iconBundle, colors)));
        goesTo->setText(look.preview);
    }
    goesTo->setMenu(new QMenu(goesTo));
    fillMenu(shown.menu());
    row->addWidget(goesTo);
    if (shape == AddRoute::Shape::ask) {
        QLabel *tail = label(AddRoute::askTail, Color::tertiary(colors), this);
        tail->setContentsMargins(4, 0, 0, 0);
        row->addWidget(tail);
    }
    row->addStretch(1);
}

void AddRouteView::fillMenu(const QList<AddRoute::Entry> &entries)
{
    menuEntries = entries;
    QMenu *menu = goesTo->menu();
    for (const AddRoute::Entry &entry : entries) {
        if (entry.kind == AddRoute::Entry::Kind::divider) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.title);
        if (!entry.symbol.isEmpty())
            action->setIcon(Symbols::icon(entry.symbol, Color::accent(palette())));
        // Choosing redraws the row, which takes this menu with it: act once the menu closed.
        connect(action, &QAction::triggered, this, [this, entry] {
            QMetaObject::invokeMethod(this, [this, entry] { shown.choose(entry); }, Qt::QueuedConnection);
        });
    }
}

#include "moc_AddRouteView.cpp"
