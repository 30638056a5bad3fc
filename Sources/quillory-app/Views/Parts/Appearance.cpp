/*
 * Sets the style and palette of the whole application, either once for a fixed word or through a
 * follower object tied to the desktop portal. The follower subscribes to changes, reads the
 * current scheme with a blocking call, and then repaints the application from each matching
 * signal. Every apply removes the previous follower first, so at most one is listening at a time.
 * All paths end in setDark.
 */
#include "Views/Parts/Appearance.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceSpace = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");
// A portal that does not answer in this time counts as none.
constexpr int portalTimeout = 1500;

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 32);
    const QColor text(230, 230, 230);
    const QColor disabled(128, 128, 128);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(70, 70, 74));
    palette.setColor(QPalette::Midlight, QColor(60, 60, 64));
    palette.setColor(QPalette::Mid, QColor(40, 40, 42));
    palette.setColor(QPalette::Dark, QColor(20, 20, 22));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(64, 156, 255));
    // The calls above set a role for every colour group, so the disabled text colours have to come
    // after them or they would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

void setDark(bool dark)
{
    // The style is replaced only when it is not Fusion already, which spares a needless restyle on
    // each scheme change. It has to be in place before the next step, because the standard palette
    // is taken from the current style.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
}

// The portal's answer: 1 prefers dark; 0 (no preference) and 2 (prefers light) are light.
bool prefersDark(const QVariant &value)
{
    // The value may arrive wrapped in one or more D-Bus variants, so the loop peels them until a
    // plain value is left. A nested 1 gives dark; a 2, or a value that is not a number, gives
    // light.
    QVariant inner = value;
    while (inner.userType() == qMetaTypeId<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    return ok && scheme == 1;
}

// Follows the portal's colour scheme while the setting is "system".
class SchemeFollower : public QObject {
    Q_OBJECT
public:
    explicit SchemeFollower(const QDBusConnection &session) : bus(session)
    {
        // The slot's argument type is looked up by name, which needs it registered first.
        qRegisterMetaType<QDBusVariant>();
        // Subscribing comes before the read, so a change made between the two still arrives as a
        // signal.
        bus.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
        QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, QStringLiteral("Read"));
        read << appearanceSpace << schemeKey;
        // This blocks the calling thread until the portal answers or the timeout of 1.5 seconds
        // passes.
        const QDBusMessage reply = bus.call(read, QDBus::Block, portalTimeout);
        // An error, a timeout or a reply without arguments fails one of these tests and gives the
        // light look.
        setDark(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                prefersDark(reply.arguments().constFirst()));
    }
    ~SchemeFollower() override
    {
        bus.disconnect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
                       SLOT(settingChanged(QString, QString, QDBusVariant)));
    }

private slots:
    void settingChanged(const QString &space, const QString &key, const QDBusVariant &value)
    {
        // The signal reports changes to other settings as well, so both the namespace and the key
        // have to match.
        if (space == appearanceSpace && key == schemeKey)
            setDark(prefersDark(value.variant()));
    }

private:
    QDBusConnection bus;
};

// Clears itself when the application deletes the follower as its child, so a later delete acts on
// null instead of a dangling pointer.
QPointer<SchemeFollower> follower;

} // namespace

void Appearance::apply(const QString &word)
{
    apply(word, QDBusConnection::sessionBus());
}

void Appearance::apply(const QString &word, const QDBusConnection &session)
{
    // Goes first for every word: a follower left alive would let the next desktop change override
    // a fixed "light" or "dark". Deleting null does nothing.
    delete follower;
    if (word == QLatin1String("light") || word == QLatin1String("dark")) {
        setDark(word == QLatin1String("dark"));
        return;
    }
    // Without a bus there is nothing to ask or follow, so the light look stays until the next
    // apply.
    if (!session.isConnected()) {
        setDark(false);
        return;
    }
    follower = new SchemeFollower(session);
    // The application becomes the owner, so the follower does not outlive it.
    follower->setParent(qApp);
}

#include "Appearance.moc"
