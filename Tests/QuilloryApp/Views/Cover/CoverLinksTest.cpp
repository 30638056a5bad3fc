// Links a page of the browser cover offers, followed with real clicks on the shown page in an X
// session of the test's own, where the desktop's URL services run stand-ins for the programs
// they hand addresses to.
#include "CoverSites.h"
#include "LiveEngine.h"
#include "TestLoop.h"
#include "Views/Cover/BrowserEngine.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/WebTab.h"
#include "Xvfb.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Where the stand-ins write down what they were asked to open; set only in the child run.
constexpr const char *recordVariable = "QUILLORY_TEST_OPENED";

// Four links side by side across the page, each filling a quarter of it, in a frame of its own
// or in the page itself. The frames come from another site, as an advertisement's do.
QByteArray quarters(const QStringList &links, const QByteArray &target, bool framed)
{
    QByteArray page = "<!doctype html><title>Links</title><body style='margin:0'>";
    for (int i = 0; i < links.size(); ++i) {
        const QByteArray place = "position:fixed;top:0;height:100%;width:25%;left:" + QByteArray::number(25 * i) + "%;";
        if (framed)
            page += "<iframe src='https://icon.test/link" + QByteArray::number(i) + "' style='border:0;" + place + "'></iframe>";
        else
            page += "<a href='" + links.at(i).toUtf8() + "' target='" + target + "' style='display:block;" + place + "'>link</a>";
    }
    return page;
}

QByteArray wholeLink(const QString &link, const QByteArray &target)
{
    return "<!doctype html><body style='margin:0'><a href='" + link.toUtf8() + "' target='" + target +
           "' style='display:block;position:fixed;inset:0'>link</a>";
}

TEST(CoverLinksTest, NoLinkAPageOffersReachesTheDesktop)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString record = bin.filePath(QStringLiteral("opened"));
    // Whatever the desktop's services would start for an address.
    for (const char *name : {"xdg-open", "gio", "kde-open", "kde-open5", "kfmclient", "exo-open", "gnome-open"}) {
        QFile standIn(bin.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
        standIn.write("#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '" + QFile::encodeName(record) + "'\n");
        standIn.close();
        standIn.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), x.display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QString::fromLatin1(recordVariable), record);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CoverLinksChild.*")});
    const bool ended = child.waitForFinished(240000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QByteArray output = child.readAll();
    ASSERT_TRUE(ended) << "the run in the X session did not end: " << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    QFile opened(record);
    EXPECT_FALSE(opened.exists()) << (opened.open(QIODevice::ReadOnly) ? opened.readAll().toStdString() : std::string());
}

class CoverLinksChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(recordVariable))
            GTEST_SKIP() << "run by CoverLinksTest, in an X session of its own";
        window = std::make_unique<BrowserWindow>(QStringLiteral("https://b.test/"), factory, nullptr);
        window->resize(1100, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    BrowserTabs &tabs() const { return window->tabs(); }
    TabEngine &page() const { return tabs().currentTab()->engine(); }

    // Goes to the page and waits until it and its frames have come.
    void show(const QString &address)
    {
        tabs().currentTab()->go(address);
        ASSERT_TRUE(TestLoop::until([&] { return page().url() == QUrl(address) && !tabs().currentTab()->loading(); }, 60000))
            << qPrintable(address);
        // Drawn and taking input.
        TestLoop::until([] { return false; }, 500);
    }

    // A click on the current page, in the middle of the given quarter.
    void click(int quarter) const
    {
        QWidget *view = tabs().currentTab()->view();
        QWidget *target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() * (2 * quarter + 1) / 8, target->height() / 2));
    }

    // What the stand-ins were asked to open since the last look, after the time one takes to
    // start.
    QString opened()
    {
        TestLoop::until([] { return false; }, 1500);
        QFile file(qEnvironmentVariable(recordVariable));
        if (!file.open(QIODevice::ReadOnly) || !file.seek(seen))
            return QString();
        const QByteArray added = file.readAll();
        seen += added.size();
        return QString::fromUtf8(added);
    }

    // The sites must be in place before the engine starts.
    CoverSites &sites = CoverSites::shared();
    VirtualClock clock{Date{0}};
    ScopedClock scoped{clock};
    BrowserEngine::Factory factory{BrowserEngine::plugin(), QString()};
    std::unique_ptr<BrowserWindow> window;
    qint64 seen = 0;
};

TEST_F(CoverLinksChild, ClickedOrTypedAddressesOfOtherSchemesEndInTheCover)
{
    const QStringList elsewhere = {QStringLiteral("smb://host/share"), QStringLiteral("mailto:someone@example.org"),
                                   QStringLiteral("quillory-test-scheme:x")};
    int round = 0;
    for (const bool framed : {true, false}) {
        for (const QByteArray target : {"_self", "_blank"}) {
            SCOPED_TRACE((framed ? "in a frame, " : "in the page, ") + target.toStdString());
            ++round;
            // The fourth link is a web address: it shows that the clicks land on the links.
            const QString web = QStringLiteral("https://b.test/landed") + QString::number(round);
            const QStringList links = elsewhere + QStringList{web};
            const QByteArray path = "/links" + QByteArray::number(round);
            sites.set(QStringLiteral("b.test"), path, {200, "text/html", quarters(links, target, framed)});
            for (int i = 0; i < links.size(); ++i)
                sites.set(QStringLiteral("icon.test"), "/link" + QByteArray::number(i), {200, "text/html", wholeLink(links.at(i), target)});
            ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("https://b.test") + QString::fromLatin1(path)));
            const qsizetype count = tabs().tabs().size();

            for (int i = 0; i < elsewhere.size(); ++i) {
                click(i);
                EXPECT_EQ(opened(), QString()) << qPrintable(elsewhere.at(i));
                EXPECT_EQ(tabs().tabs().size(), count) << qPrintable(elsewhere.at(i));
            }
            click(3);
            EXPECT_TRUE(TestLoop::until([&] { return sites.paths(QStringLiteral("b.test")).contains(QUrl(web).path().toUtf8()); }, 30000));
            if (target == "_blank") {
                EXPECT_EQ(tabs().tabs().size(), count + 1);
            }
        }
    }

    // Typed into the address bar: the same for other schemes, the web and the start page as ever.
    tabs().currentTab()->go(QStringLiteral("smb://host"));
    EXPECT_EQ(opened(), QString());
    ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("https://b.test/typed")));
    EXPECT_TRUE(sites.paths(QStringLiteral("b.test")).contains("/typed"));
    tabs().newTab(std::nullopt);
    ASSERT_TRUE(TestLoop::until([&] { return page().title() == WebTab::startPageTitle && !tabs().currentTab()->loading(); }, 30000));
    EXPECT_EQ(page().url().scheme(), QStringLiteral("data"));
}

} // namespace

} // namespace QUILLORY_UNITY_ID
