/*
 * A calculator card whose entry field is the only store of the sum: keys, paste, equals and the
 * menu all change it through setExpr. A changed text triggers refresh, which evaluates the sum
 * again and writes the answer line, so no result is kept that could go stale. Copying puts the
 * answer on the clipboard and sets a flag that shows "Copied" in its place until a timer clears
 * it. The widgets above the card's own code only paint themselves and report clicks.
 */
#include "CalculatorCard.h"

#include "Clock.h"
#include "Model/Calc.h"
#include "Text.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SectionHead.h"
#include "Workspace.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString placeholder = QStringLiteral("Type or tap");
const QString copyHelp = QStringLiteral("Copy the answer");
const QString copiedText = QStringLiteral("Copied");
// What the keypad's own signs and the typed ones may bring in from a paste.
constexpr QStringView pastable = u"0123456789.+-*/()%\u00d7\u00f7\u2212,";
// These have to be the same characters as the keypad labels, since a key knows that it is an
// operator by looking itself up here.
constexpr QStringView operatorKeys = u"\u00f7\u00d7\u2212+";
const QString clearKey = QStringLiteral("C");
const QString equalsKey = QStringLiteral("=");
// The desktop's calculator, whichever one is installed.
const QString calculatorApp = QStringLiteral("com.apple.calculator");
constexpr double copiedSeconds = 1.0;

// The sum and its answer sit on a faint rounded plate.
class DisplayBlock : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::withOpacity(Color::primary(palette()), 0.05));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// The answer: one line at the trailing edge, shrinking to half its size before it is cut.
class AnswerButton : public QAbstractButton {
public:
    explicit AnswerButton(QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The width does not depend on the text, so a long answer shrinks inside the card instead of
    // widening it.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.height() * 2, metrics.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        QFont shown = font();
        // The font must be sized in pixels: for one sized in points this is -1 and the scaling
        // below would be meaningless.
        const int full = shown.pixelSize();
        const int width = QFontMetrics(shown).horizontalAdvance(text());
        // With a 28 pixel font and 200 pixels of room, a text 300 wide gets 28 * 200 / 300 = 18.
        // One 600 wide would get 9, so the floor of 14 holds and the end is elided below. The test
        // for a positive width keeps the division from meeting zero.
        if (width > area.width() && width > 0)
            shown.setPixelSize(std::max((full + 1) / 2, full * area.width() / width));
        painter.setFont(shown);
        painter.setPen(Color::withOpacity(Color::primary(palette()), isDown() ? 0.6 : 1.0));
        const QString line = QFontMetrics(shown).elidedText(text(), Qt::ElideRight, area.width());
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, line);
        FocusRing::paint(painter, *this, QRectF(rect()), 6);
    }
};

// One key of the keypad: its label on a rounded plate that fills its cell.
class KeyButton : public QAbstractButton {
public:
    KeyButton(const QString &label, QWidget *parent) : QAbstractButton(parent)
    {
        // Set before isOperator is asked further down, because that reads the button's text.
        setText(label);
        setObjectName(QStringLiteral("key ") + label);
        // Keys can be reached with Tab but do not take focus on a click, so the cursor stays in
        // the entry while tapping.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setMinimumHeight(32);
        setMaximumHeight(44);
        const bool bold = isOperator() || label == equalsKey;
        setFont(pixelFont(15, bold ? QFont::DemiBold : QFont::Normal, font()));
    }

    QSize sizeHint() const override { return {44, 44}; }
    QSize minimumSizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor plate;
        QColor label;
        if (text() == equalsKey) {
            plate = Color::accent(palette());
            label = Qt::white;
        } else if (isOperator()) {
            plate = Color::withOpacity(Color::primary(palette()), 0.08);
            label = Color::accent(palette());
        } else {
            plate = Color::withOpacity(Color::primary(palette()), 0.055);
            label = Color::primary(palette());
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.setOpacity(0.6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        painter.setPen(label);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
        // Back to full strength, so that a pressed key dims its plate and label but not its focus
        // ring.
        painter.setOpacity(1);
        FocusRing::paint(painter, *this, QRectF(rect()), 8, text() == equalsKey ? std::optional(label) : std::nullopt);
    }

private:
    // The length test comes first because front() may not be called on an empty text.
    bool isOperator() const { return text().size() == 1 && operatorKeys.contains(text().front()); }
};

} // namespace

// Each label is both what the key shows and what tap receives, so apart from "C" and "=" it is
// added to the sum as it stands and has to be a sign the evaluation reads.
const QList<QStringList> CalculatorCard::keys = {
    {QStringLiteral("C"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("\u00f7")},
    {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("\u00d7")},
    {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("\u2212")},
    {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("+")},
    {QStringLiteral("%"), QStringLiteral("0"), QStringLiteral("."), QStringLiteral("=")},
};

CalculatorCard::CalculatorCard(bool chrome, QWidget *parent) : QWidget(parent)
{
    // Filled further down in either case. With chrome it sits inside the framed widget's layout,
    // so widgets added to it become children of that widget even though they were created with the
    // card as parent.
    auto *pad = new QVBoxLayout;
    pad->setContentsMargins(0, 0, 0, 0);
    pad->setSpacing(10);
    if (chrome) {
        // Its own heading and panel, for a caller that does not frame the card itself.
        auto *framed = new QWidget;
        auto *column = new QVBoxLayout(framed);
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(10);
        column->addWidget(new SectionHead({QStringLiteral("Calculator"), std::nullopt, QStringLiteral("plus.forwardslash.minus"),
                                           std::nullopt}));
        column->addLayout(pad);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(new Panel(framed, 14, false));
    } else {
        // Without chrome the pad itself is the card's layout, with no margins of its own.
        setLayout(pad);
    }

    display = new DisplayBlock(this);
    display->setObjectName(QStringLiteral("display"));
    auto *lines = new QVBoxLayout(display);
    lines->setContentsMargins(12, 8, 12, 8);
    lines->setSpacing(0);

    entry = new QLineEdit(display);
    entry->setObjectName(QStringLiteral("entry"));
    entry->setFrame(false);
    entry->setPlaceholderText(placeholder);
    entry->setAccessibleName(placeholder);
    entry->setAlignment(Qt::AlignRight);
    entry->setFont(pixelFont(14, QFont::Normal, entry->font()));
    // The display's own menu stands for the field's.
    entry->setContextMenuPolicy(Qt::NoContextMenu);
    lines->addWidget(entry);

    answerLine = new AnswerButton(display);
    answerLine->setObjectName(QStringLiteral("answer"));
    answerLine->setToolTip(copyHelp);
    answerLine->setFocusPolicy(Qt::TabFocus);
    answerLine->setFont(pixelFont(28, QFont::DemiBold, answerLine->font()));
    lines->addWidget(answerLine);
    pad->addWidget(display);

    auto *keypad = new QGridLayout;
    keypad->setSpacing(6);
    for (int row = 0; row < keys.size(); ++row) {
        for (int column = 0; column < keys.at(row).size(); ++column) {
            const QString label = keys.at(row).at(column);
            auto *key = new KeyButton(label, this);
            // The label is captured by value, since the loop's variable is gone by the time a key
            // is clicked.
            connect(key, &QAbstractButton::clicked, this, [this, label] { tap(label); });
            keypad->addWidget(key, row, column);
        }
    }
    pad->addLayout(keypad);
    // Takes the spare height, as the keys stop growing at 44 pixels.
    pad->addStretch(1);

    connect(entry, &QLineEdit::textChanged, this, &CalculatorCard::refresh);
    connect(entry, &QLineEdit::returnPressed, this, &CalculatorCard::equals);
    connect(answerLine, &QAbstractButton::clicked, this, &CalculatorCard::copy);
    // Neither a palette change nor a text change has been reported yet, so the colours and the
    // first answer are set by hand here.
    applyColours();
    refresh();
}

QList<MenuEntry> CalculatorCard::menu()
{
    // Both states are taken when the menu is built and are not updated while it is open.
    const bool hasAnswer = answer().has_value();
    const bool hasSum = !expr().isEmpty();
    // Inside this method the name hides the entry field, which is reached through expr and setExpr
    // instead.
    const auto entry = [](const QString &title, bool enabled, std::function<void()> action) {
        MenuEntry made = MenuEntry::item(title, std::move(action));
        made.enabled = enabled;
        return made;
    };
    return {
        entry(QStringLiteral("Copy answer"), hasAnswer, [this] { copy(); }),
        entry(QStringLiteral("Copy sum"), hasSum, [this] { copySum(); }),
        entry(QStringLiteral("Paste"), true, [this] { paste(); }),
        MenuEntry::separator(),
        entry(QStringLiteral("Clear"), hasSum, [this] { setExpr(QString()); }),
        MenuEntry::separator(),
        entry(QStringLiteral("Open Calculator"), true, [] { Workspace::current().open(calculatorApp); }),
    };
}

void CalculatorCard::contextMenuEvent(QContextMenuEvent *event)
{
    // Keys pass their clicks up here too; only the display carries the menu.
    if (!display->rect().contains(display->mapFromGlobal(event->globalPos()))) {
        // An ignored event goes on to the parent widget, which may show a menu of its own.
        event->ignore();
        return;
    }
    QMenu shown(this);
    MenuEntry::fill(shown, menu());
    shown.exec(event->globalPos());
}

void CalculatorCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // applyColours changes only the entry's palette, not the card's, so it does not bring this
    // event back. A new locale formats the answer again.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    else if (event->type() == QEvent::LocaleChange)
        refresh();
}

QString CalculatorCard::expr() const
{
    return entry->text();
}

void CalculatorCard::setExpr(const QString &text)
{
    // The field reports a change only when the text differs; that signal is what brings the answer
    // up to date.
    entry->setText(text);
}

std::optional<double> CalculatorCard::answer() const
{
    // Evaluated afresh on every call; empty when the sum has no value, such as one that is still
    // unfinished.
    return Calc::evaluate(expr());
}

void CalculatorCard::setCopied(bool on)
{
    // Only a real change redraws the line, so copying again while "Copied" is showing leaves it
    // alone.
    if (copied == on)
        return;
    copied = on;
    refresh();
}

void CalculatorCard::tap(const QString &key)
{
    if (key == clearKey)
        setExpr(QString());
    else if (key == equalsKey)
        equals();
    else
        setExpr(expr() + key);
}

void CalculatorCard::equals()
{
    // The result replaces the sum and can be calculated with further, so it is written in the
    // plain form and not in the display form of refresh. A sum without a value is left as it is.
    if (const std::optional<double> value = answer())
        setExpr(Calc::plain(*value));
}

void CalculatorCard::copy()
{
    const std::optional<double> value = answer();
    // The answer line can be clicked at any time, so a missing answer has to be handled here as
    // well as by the disabled menu entry.
    if (!value)
        return;
    QGuiApplication::clipboard()->setText(Calc::plain(*value));
    setCopied(true);
    // Each copy gets its full second; only the latest copy's wait turns "Copied" off.
    const quint64 copy = ++copies;
    // Copies at 0 and 0.6 seconds get the numbers 1 and 2. The wait ending at 1.0 finds 1 against
    // 2 and does nothing; the one ending at 1.6 matches and brings the answer back.
    Clock::current().after(copiedSeconds, this, [this, copy] {
        if (copy == copies)
            setCopied(false);
    });
}

void CalculatorCard::copySum()
{
    QGuiApplication::clipboard()->setText(expr());
}

void CalculatorCard::paste()
{
    QString kept;
    for (const QString &character : Text::characters(QGuiApplication::clipboard()->text())) {
        // Only characters of a single UTF-16 unit are looked up, so an emoji is dropped whole.
        // "$1,200" is kept as "1,200".
        if (character.size() == 1 && pastable.contains(character.front()))
            kept += character;
    }
    // Added to the end of the current sum, not put in its place; a paste with nothing usable
    // changes nothing.
    if (!kept.isEmpty())
        setExpr(expr() + kept);
}

void CalculatorCard::refresh()
{
    QString text;
    // Checked first, so edits made during the wait show their answer only once the flag is
    // cleared.
    if (copied) {
        text = copiedText;
    } else if (const std::optional<double> value = answer()) {
        text = Calc::format(*value);
    } else {
        // An empty sum reads "0", while a sum that cannot be evaluated leaves the line blank
        // instead of showing an old answer.
        text = expr().isEmpty() ? QStringLiteral("0") : QStringLiteral(" ");
    }
    answerLine->setText(text);
}

void CalculatorCard::applyColours()
{
    // Starts from the entry's own palette so that its other colours survive. The clear base lets
    // the plate show through, and the text colour is worked out from the card's palette, so it has
    // to be set again whenever that changes.
    QPalette colours = entry->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Color::secondary(palette()));
    entry->setPalette(colours);
}

#include "moc_CalculatorCard.cpp"
