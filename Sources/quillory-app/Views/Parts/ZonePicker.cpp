#include "Views/Parts/ZonePicker.h"

#include "Model/AppModel.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SectionLabel.h"
#include "Views/Parts/ZoneList.h"
#include "Views/Parts/ZoneTexts.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int pickerWidth = 300;

QLabel *label(const QString &text, qreal pixels, QFont::Weight weight, const QColor &ink, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(pixelFont(pixels, weight, made->font()));
    QPalette palette = made->palette();
    palette.setColor(QPalette::WindowText, ink);
    made->setPalette(palette);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

// One zone: its title and detail on the left, its time and offset on the right; the whole
// rectangle is the button.
class ZoneRow final : public QAbstractButton {
public:
    ZoneRow(const ZoneList::Row &row, const QPalette &colors, QWidget *parent) : QAbstractButton(parent)
    {
        setText(row.title);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 6, 14, 6);
        layout->setSpacing(10);

        auto *left = new QVBoxLayout;
        left->setSpacing(1);
        left->addWidget(label(row.title, 13, row.labelled ? QFont::Medium : QFont::Normal, Color::primary(colors), this));
        if (!row.detail.isEmpty())
            left->addWidget(label(row.detail, 11, QFont::Normal, Color::secondary(colors), this));
        layout->addLayout(left);
        layout->addStretch(1);

        auto *right = new QVBoxLayout;
        right->setSpacing(1);
        QLabel *clock = label(row.clock, 12.5, QFont::Normal, Color::primary(colors), this);
        QLabel *offset = label(row.offset, 10.5, QFont::Normal, Color::tertiary(colors), this);
        clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        offset->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        right->addWidget(clock);
        right->addWidget(offset);
        layout->addLayout(right);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Borderless: only a faint fill under the pointer or while pressed.
        if (!underMouse() && !isDown())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), Color::quaternary(palette()));
    }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

} // namespace

ZonePicker::ZonePicker(AppModel &model, std::function<void()> close, QWidget *parent)
    : QWidget(parent, Qt::Popup), model(&model), close(std::move(close))
{
    // A click outside closes the picker and goes nowhere else, so a click on the button that
    // opened it does not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setFixedWidth(pickerWidth);
    setAutoFillBackground(true);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *heading = new QVBoxLayout;
    heading->setContentsMargins(14, 14, 14, 10);
    heading->setSpacing(3);
    heading->addWidget(new SectionLabel(ZoneTexts::heading(), this));
    city = label(QString(), 17, QFont::DemiBold, Color::primary(palette()), this);
    line = label(QString(), 12, QFont::Normal, Color::secondary(palette()), this);
    heading->addWidget(city);
    heading->addWidget(line);
    stack->addLayout(heading);

    field = new QLineEdit(this);
    field->setPlaceholderText(ZoneTexts::placeholder());
    field->setClearButtonEnabled(false);
    auto *search = new QHBoxLayout;
    search->setContentsMargins(12, 0, 12, 8);
    search->addWidget(field);
    stack->addLayout(search);

    list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 8);
    list->setSpacing(0);
    stack->addLayout(list);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    stack->addWidget(divider);

    QLabel *footnote = label(ZoneTexts::footnote(), 11, QFont::Normal, Color::tertiary(palette()), this);
    footnote->setWordWrap(true);
    auto *foot = new QVBoxLayout;
    foot->setContentsMargins(14, 10, 14, 10);
    foot->addWidget(footnote);
    stack->addLayout(foot);

    connect(field, &QLineEdit::textChanged, this, &ZonePicker::refresh);
    connect(field, &QLineEdit::returnPressed, this, &ZonePicker::chooseFirst);
    connect(&model, &AppModel::nowChanged, this, &ZonePicker::refresh);
    connect(&model, &AppModel::zoneIDChanged, this, &ZonePicker::refresh);
    connect(&model, &AppModel::recentZonesChanged, this, &ZonePicker::refresh);
    refresh();
}

const QStringList &ZonePicker::all()
{
    return ZoneList::all();
}

void ZonePicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    field->setFocus(Qt::PopupFocusReason);
}

void ZonePicker::refresh()
{
    if (!model)
        return;
    const ZoneList shown(*model, field->text());
    city->setText(shown.city());
    line->setText(shown.line());

    // The rows and the note go later: a click on a row may be what changed the zone.
    shownRows.clear();
    while (QLayoutItem *item = list->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    const QList<ZoneList::Row> rows = shown.rows();
    for (const ZoneList::Row &row : rows) {
        auto *button = new ZoneRow(row, palette(), this);
        connect(button, &QAbstractButton::clicked, this, [this, id = row.id] { choose(id); });
        list->addWidget(button);
        // Shown now, not from the event loop, so the height below counts it.
        button->show();
        shownRows.append(button);
    }
    if (const std::optional<QString> nothing = shown.nothingFound()) {
        QLabel *note = label(*nothing, 12.5, QFont::Normal, Color::secondary(palette()), this);
        note->setWordWrap(true);
        note->setContentsMargins(14, 14, 14, 14);
        list->addWidget(note);
        note->show();
    }
    // The width is fixed; the height follows the rows.
    adjustSize();
}

void ZonePicker::choose(const QString &id)
{
    if (model)
        model->setZone(id);
    if (close)
        close();
}

void ZonePicker::chooseFirst()
{
    if (!model)
        return;
    if (const std::optional<QString> first = ZoneList(*model, field->text()).first())
        choose(*first);
}

#include "moc_ZonePicker.cpp"
