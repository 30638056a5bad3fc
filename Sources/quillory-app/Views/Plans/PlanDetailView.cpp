/*
 * Shows one plan in a scrolling column and turns its buttons into calls on the plan. The
 * constructor builds the fixed widgets once and leaves filling them to setPlan, which makes a
 * fresh PlanDetail, copies its texts into the labels and then has showActions update or rebuild
 * the row of controls. Button clicks and pressDefault both go through press, which puts a
 * confirmation in front of a big run and otherwise calls the detail directly. The list of controls
 * and the list of their widgets run in parallel, index for index, and must change together.
 */
#include "Views/Plans/PlanDetailView.h"

#include "Model/PlanRunner.h"
#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Plans/StepList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int widest = 760;
constexpr int progressWidth = 180;
// Room for the text of a prominent button, not the width of the whole button; its padding comes on
// top.
constexpr int runWidth = 60;

using Control = PlanDetail::Control;

// The orange box behind the big-plan warning.
class WarningBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 9, 9);
        painter.fillPath(path, Color::withOpacity(Color::orange(), 0.1));
    }
};

// Names a button by what it does rather than by its title, so that a lookup by object name still
// works when the same action is worded differently. A control that does nothing gets a null name.
QString controlName(Control::Does does)
{
    switch (does) {
    case Control::Does::run: return QStringLiteral("runButton");
    case Control::Does::cancelPlan: return QStringLiteral("cancelPlanButton");
    case Control::Does::stop: return QStringLiteral("stopButton");
    case Control::Does::undo: return QStringLiteral("undoButton");
    case Control::Does::nothing: break;
    }
    return {};
}

// Whether the row can keep its widgets: the same controls, whatever their states and progress.
bool sameShape(const QList<Control> &a, const QList<Control> &b)
{
    // The four-iterator form also compares lengths, so a row that gains or loses a control never
    // matches. The title of a count is left out because showActions can rewrite it in place; a new
    // title on a button, note or label makes the row anew.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const Control &x, const Control &y) {
        return x.kind == y.kind && x.does == y.does && x.symbol == y.symbol && (x.kind == Control::Kind::count || x.title == y.title);
    });
}

} // namespace

// The labels, the warning box and the action row start without a parent. They get one when their
// layouts are installed under the content widget, which the scroll area then owns.
PlanDetailView::PlanDetailView(const PlanDetail::Parts &parts, const Plan &plan, QWidget *parent)
    : QScrollArea(parent), parts(parts), runner(&parts.runner), id(plan.id), detail(parts, plan), title(new QLabel), byline(mutedLabel(QString(), 12)),
      how(mutedLabel(QString(), 13)), warning(new WarningBox), warningText(new QLabel), actionRow(new QHBoxLayout), stepList(new StepList)
{
    setObjectName(QStringLiteral("planDetail"));
    setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so long texts wrap instead of needing the
    // horizontal bar that is switched off below.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("planDetailContent"));
    auto *outer = new QHBoxLayout(content);
    outer->setContentsMargins(24, 20, 24, 20);
    auto *columnBox = new QWidget(content);
    columnBox->setMaximumWidth(widest);
    // The column takes the width first, up to its maximum, and the stretch after it gets only what
    // is left. In a content 1000 wide, the margins leave 952: the column gets 760 and 192 stay
    // empty on its right. Aligning to the top alone keeps the column filling its width.
    outer->addWidget(columnBox, 1, Qt::AlignTop);
    outer->addStretch(0);
    auto *column = new QVBoxLayout(columnBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    QFont heading = pixelFont(20, QFont::Bold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    title->setFont(heading);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setObjectName(QStringLiteral("planTitle"));
    byline->setObjectName(QStringLiteral("planByline"));
    header->addWidget(title);
    header->addWidget(byline);
    column->addLayout(header);

    how->setObjectName(QStringLiteral("planHow"));
    how->setWordWrap(true);
    column->addWidget(how);

    warning->setObjectName(QStringLiteral("planWarning"));
    auto *warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(10, 10, 10, 10);
    warningRow->setSpacing(6);
    auto *warningIcon = new QLabel(warning);
    warningIcon->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 14, Color::orange(), devicePixelRatioF()));
    warningText->setTextFormat(Qt::PlainText);
    warningText->setWordWrap(true);
    warningText->setFont(pixelFont(12.5));
    warningText->setObjectName(QStringLiteral("planWarningText"));
    warningRow->addWidget(warningIcon, 0, Qt::AlignTop);
    warningRow->addWidget(warningText, 1);
    column->addWidget(warning);

    actionRow->setSpacing(10);
    actionRow->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item of the row for good. showActions inserts the controls in
    // front of it, which keeps them together at the left.
    actionRow->addStretch(1);
    column->addLayout(actionRow);
    column->addWidget(stepList);
    column->addStretch(1);
    setWidget(content);

    // Comes last because it writes to the widgets made above and inserts into the action row. The
    // id was taken from this same plan, so the check in setPlan lets it through.
    setPlan(plan);
}

void PlanDetailView::setPlan(const Plan &plan)
{
    // A state of another plan is dropped, since this view belongs to one id. The runner is checked
    // first because the parts hold plain references, which must not be used for a new detail once
    // the runner is gone.
    if (!runner || plan.id != id)
        return;
    detail = PlanDetail(parts, plan);
    title->setText(plan.title);
    byline->setText(detail.byline());
    const QString explanation = detail.how();
    how->setText(explanation);
    how->setVisible(!explanation.isEmpty());
    const std::optional<QString> warns = detail.warning();
    warningText->setText(warns.value_or(QString()));
    // The box is hidden as a whole, so a plan without a warning leaves neither the icon nor an
    // orange area behind.
    warning->setVisible(warns.has_value());
    showActions();
    stepList->setSteps(plan.steps);
}

void PlanDetailView::retime()
{
    // Only the byline is worded again; the plan, its controls and its steps stay as setPlan left
    // them.
    byline->setText(detail.byline());
}

void PlanDetailView::showActions()
{
    const QList<Control> now = detail.actions();
    // While the shape holds, the widgets are kept and only their changing parts are written, so a
    // button keeps its focus as a run advances. At first the controls are empty, so a row with
    // controls in it goes on to the building code below.
    if (sameShape(now, controls)) {
        for (qsizetype at = 0; at < now.size(); ++at) {
            const Control &control = now.at(at);
            QWidget *widget = controlWidgets.at(at);
            widget->setEnabled(control.enabled);
            if (auto *bar = qobject_cast<QProgressBar *>(widget)) {
                // The maximum goes first because QProgressBar ignores a value outside its range.
                // Going from 3 of 5 to 6 of 8, setting 6 before the new maximum would leave the
                // bar at 3.
                bar->setMaximum(int(control.total));
                bar->setValue(int(control.value));
            } else if (auto *label = qobject_cast<QLabel *>(widget); label && control.kind == Control::Kind::count) {
                label->setText(control.title);
            }
        }
        controls = now;
        return;
    }
    // Deleting a widget also takes it out of its layout, so only the trailing stretch remains and
    // inserting can start at index 0 again. The list is cleared at once so that it holds no
    // deleted pointers.
    qDeleteAll(controlWidgets);
    controlWidgets.clear();
    controls = now;
    int at = 0;
    for (const Control &control : now) {
        QWidget *widget = nullptr;
        switch (control.kind) {
        case Control::Kind::button: {
            auto *button = new QPushButton(control.title);
            button->setObjectName(controlName(control.does));
            button->setEnabled(control.enabled);
            if (control.prominent) {
                QFont font = button->font();
                font.setWeight(QFont::DemiBold);
                button->setFont(font);
                QPalette colors = button->palette();
                colors.setColor(QPalette::Button, Color::accent(colors));
                // The text colour changes along with the background, so that the title stays
                // readable on the accent colour.
                colors.setColor(QPalette::ButtonText, colors.color(QPalette::HighlightedText));
                button->setPalette(colors);
                // Swaps the width of the title for the fixed room and keeps the style's padding.
                // With a hint of 80 and a title 30 wide, the minimum is 80 - 30 + 60 = 110. It is
                // measured after the font is set, since the heavier weight changes the width.
                button->setMinimumWidth(button->sizeHint().width() - button->fontMetrics().horizontalAdvance(control.title) + runWidth);
            }
            // The action is captured by value, because the control itself belongs to a list that
            // is local to this call.
            connect(button, &QPushButton::clicked, this, [this, does = control.does] { press(does); });
            widget = button;
            break;
        }
        case Control::Kind::progress: {
            auto *bar = new QProgressBar;
            bar->setObjectName(QStringLiteral("planProgress"));
            bar->setFixedWidth(progressWidth);
            bar->setTextVisible(false);
            bar->setMaximum(int(control.total));
            bar->setValue(int(control.value));
            widget = bar;
            break;
        }
        case Control::Kind::count: {
            // The interface font's digits are of one width already, so the count does not jiggle.
            QLabel *label = mutedLabel(control.title, 12);
            label->setObjectName(QStringLiteral("planCount"));
            widget = label;
            break;
        }
        case Control::Kind::note:
        case Control::Kind::label: {
            auto *box = new QWidget;
            box->setObjectName(control.kind == Control::Kind::note ? QStringLiteral("planNote") : QStringLiteral("planLabel"));
            auto *line = new QHBoxLayout(box);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(5);
            const qreal size = control.kind == Control::Kind::note ? 12 : 12.5;
            if (control.symbol) {
                auto *icon = new QLabel;
                // The symbol needs a whole size, so a note's 12 stays 12 and a label's 12.5
                // becomes 13.
                icon->setPixmap(Symbols::pixmap(*control.symbol, qRound(size), Color::secondary(palette()), devicePixelRatioF()));
                line->addWidget(icon);
            }
            line->addWidget(mutedLabel(control.title, size));
            widget = box;
            break;
        }
        }
        actionRow->insertWidget(at++, widget, 0, Qt::AlignVCenter);
        controlWidgets.append(widget);
    }
}

bool PlanDetailView::pressDefault()
{
    // Goes by the controls the row shows now, and a disabled default is passed over. True tells
    // the caller that a press was made, even if it has only opened the confirmation.
    for (qsizetype at = 0; at < controls.size(); ++at) {
        if (controls.at(at).isDefault && controls.at(at).enabled) {
            press(controls.at(at).does);
            return true;
        }
    }
    return false;
}

void PlanDetailView::press(Control::Does does)
{
    switch (does) {
    case Control::Does::run:
        // Whether the plan is big is asked anew at the press, not taken from the warning on show,
        // so the answer fits the counts of this moment.
        if (const std::optional<QString> big = detail.big())
            confirm(*big);
        else
            detail.run();
        break;
    case Control::Does::cancelPlan:
        detail.cancelPlan();
        break;
    case Control::Does::stop:
        detail.stop();
        break;
    case Control::Does::undo:
        detail.undo();
        break;
    case Control::Does::nothing:
        break;
    }
}

bool PlanDetailView::confirming() const
{
    return !confirmation.isNull();
}

void PlanDetailView::confirm(const QString &big)
{
    // One confirmation at a time: pressing Run again while it is open changes nothing.
    if (confirmation)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, PlanDetail::confirmTitle(), PlanDetail::confirmTitle(), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("bigPlanConfirmation"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(PlanDetail::confirmMessage(big));
    QPushButton *runIt = box->addButton(QStringLiteral("Run It"), QMessageBox::AcceptRole);
    runIt->setObjectName(QStringLiteral("runItButton"));
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    box->setDefaultButton(runIt);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    // The box is opened without blocking, so the answer arrives here later. With this view as both
    // its parent and the context of the connection, the box goes away with the view and no answer
    // reaches a deleted one.
    connect(box, &QMessageBox::finished, this, [this, box, runIt] {
        // Either button closes it; only Run It runs, without weighing the plan again.
        const bool run = box->clickedButton() == runIt;
        // Cleared by hand because deleteLater keeps the box alive until the event loop runs again,
        // and confirming would report true until then.
        confirmation = nullptr;
        box->deleteLater();
        if (run)
            detail.run();
    });
    confirmation = box;
    box->open();
}

#include "moc_PlanDetailView.cpp"
