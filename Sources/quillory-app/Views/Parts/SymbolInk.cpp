/*
 * Sets a tinted symbol as a button's icon and tints it anew on palette events. An event filter
 * does this; it is a child of the button, so it lives exactly as long as it is needed.
 */
#include "Views/Parts/SymbolInk.h"

#include "Symbols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

#include <utility>

namespace {

// Draws the button's symbol again when the application's palette changes.
class Tint final : public QObject {
public:
    Tint(QAbstractButton &button, QString symbol, QColor (*from)(const QPalette &))
        : QObject(&button), symbol(std::move(symbol)), from(from)
    {
        button.installEventFilter(this);
    }

    // The colour comes from the application's palette for this kind of widget, so a palette set on
    // the button itself does not alter it.
    void apply(QAbstractButton &button) const { button.setIcon(Symbols::icon(symbol, from(QApplication::palette(&button)))); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
            apply(*static_cast<QAbstractButton *>(watched));
        // The event goes on to the button, which has its own work to do with it.
        return false;
    }

private:
    QString symbol;
    QColor (*from)(const QPalette &);
};

} // namespace

void SymbolInk::apply(QAbstractButton &button, const QString &symbol, QColor (*from)(const QPalette &))
{
    (new Tint(button, symbol, from))->apply(button);
}
