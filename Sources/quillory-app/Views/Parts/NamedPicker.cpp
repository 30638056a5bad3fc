/*
 * Gives the picker its own accessible interface, through which assistive tools read its name and
 * current text and open or close its list. The first picker made installs the factory; Qt then
 * asks the factory for an interface by class name.
 */
#include "Views/Parts/NamedPicker.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace {

class Accessible final : public QAccessibleWidget {
public:
    explicit Accessible(NamedPicker *picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        // The cast holds because the factory makes this interface only for objects it was asked
        // about as NamedPicker.
        const auto *picker = static_cast<const NamedPicker *>(widget());
        // Without an accessible name of its own, the picker falls through to the base class's
        // answer.
        if (kind == QAccessible::Name && !picker->accessibleName().isEmpty())
            return picker->accessibleName();
        if (kind == QAccessible::Value)
            return picker->currentText();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override
    {
        auto *picker = static_cast<NamedPicker *>(widget());
        if (action != showMenuAction() && action != pressAction())
            return;
        // Both actions toggle the list, so pressing twice closes it again.
        if (picker->view()->isVisible())
            picker->hidePopup();
        else
            picker->showPopup();
    }
};

QAccessibleInterface *made(const QString &className, QObject *object)
{
    // Must match the class name Qt's meta-object gives; null leaves other objects to other
    // factories.
    if (className != QLatin1String("NamedPicker"))
        return nullptr;
    return new Accessible(static_cast<NamedPicker *>(object));
}

} // namespace

NamedPicker::NamedPicker(QWidget *parent) : QComboBox(parent)
{
    // Widgets live on the main thread only, so no other thread installs it at the same time.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(made);
        installed = true;
    }
}

#include "moc_NamedPicker.cpp"
