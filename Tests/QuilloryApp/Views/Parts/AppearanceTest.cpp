/*
 * Checks how a word, and for "system" the desktop portal, decides between the light and dark look.
 * Appearance::apply gets the word and a bus connection, and the outcome is read back from the
 * application's palette, which is shared by the whole process and carries over from one call to
 * the next. The portal is played by an object on a private bus, living in its own thread, which
 * has to be set up and taken down in a strict order.
 */
#include "PrivateBus.h"
#include "Support/TestLoop.h"
#include "Views/Parts/Appearance.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPalette>
#include <QStyle>
#include <QThread>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The desktop portal's settings, served from a thread of its own so that the blocking read
// of the main thread is answered.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Set before the thread starts and only read afterwards, so it needs no lock. The later
    // notices carry their own value and leave this one at 1.
    uint scheme = 0;

public slots:
    QDBusVariant Read(const QString &space, const QString &key)
    {
        if (space != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant());
        // The value sits in a variant inside the reply's variant, so a reader has to unwrap it
        // twice; the change notice below wraps it only once.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

// The portal's notice of a changed setting.
void announce(QDBusConnection &portalSide, uint scheme)
{
    QDBusMessage notice = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    notice << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
           << QVariant::fromValue(QDBusVariant(scheme));
    portalSide.send(notice);
}

bool dark()
{
    // Lightness runs from 0 to 255, so 128 splits it in half.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

// Named but never connected, so no portal can answer through it.
const QDBusConnection noBus(QStringLiteral("appearance-no-bus"));

TEST(Appearance, LightAndDarkAreExactWordsAndAnyOtherWordWithoutAPortalIsLight)
{
    Appearance::apply(QStringLiteral("dark"), noBus);
    EXPECT_TRUE(dark());
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    Appearance::apply(QStringLiteral("dark"), noBus);
    EXPECT_TRUE(dark());
    for (const char *word : {"light", "Dark", "", "system"}) {
        // Dark is applied first each time, so that a light result comes from the word and not from
        // the round before.
        Appearance::apply(QStringLiteral("dark"), noBus);
        Appearance::apply(QString::fromLatin1(word), noBus);
        EXPECT_FALSE(dark()) << word;
    }
}

TEST(Appearance, SystemFollowsThePortalUntilAWordFixesTheLook)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
    QDBusConnection portalSide = bus.connect(QStringLiteral("portal"));
    QThread thread;
    FakePortal portal;
    portal.scheme = 1;
    portal.moveToThread(&thread);
    thread.start();
    // Registered from the portal's own thread, where its signals are watched.
    bool registered = false;
    // Blocking makes the result ready to read on the next line. It would deadlock if the portal
    // still lived in the calling thread.
    QMetaObject::invokeMethod(&portal, [&] {
        registered = portalSide.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                               QDBusConnection::ExportAllSlots);
    }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(registered);
    ASSERT_TRUE(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    QDBusConnection app = bus.connect(QStringLiteral("app"));

    Appearance::apply(QStringLiteral("system"), app);
    EXPECT_TRUE(dark());
    // A bus delivers a signal only to connections already listening for it, so the subscription
    // has to settle before the first notice.
    ASSERT_TRUE(PrivateBus::settle(app, app));
    announce(portalSide, 2);
    EXPECT_TRUE(TestLoop::until([] { return !dark(); }));
    announce(portalSide, 1);
    EXPECT_TRUE(TestLoop::until([] { return dark(); }));

    Appearance::apply(QStringLiteral("light"), app);
    announce(portalSide, 1);
    // Nothing is expected to happen, so there is no change to wait for. The notice is given the
    // chance to arrive before the look is checked.
    PrivateBus::settle(portalSide, app);
    TestLoop::spin();
    EXPECT_FALSE(dark());

    QMetaObject::invokeMethod(&portal, [&] { portalSide.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop")); },
                              Qt::BlockingQueuedConnection);
    // An object can only be moved away by the thread it lives in, so this runs there, before that
    // thread quits.
    QMetaObject::invokeMethod(&portal, [&] { portal.moveToThread(QCoreApplication::instance()->thread()); },
                              Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

} // namespace
} // namespace QUILLORY_UNITY_ID

#include "AppearanceTest.moc"
