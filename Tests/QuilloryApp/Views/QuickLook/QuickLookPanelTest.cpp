/*
 * Drives the one shared preview panel with keys and files and reads back which face it shows, its
 * title and its plain text. A test picks or writes files in a demo folder, calls preview() with a
 * set, the file to start at and an owner, and then checks the panel's state. The owner is whoever
 * asked for the preview, and the released signal names it when it is let go. Since the panel
 * outlives a test, tearing down closes it. The harder cases are files that can't simply be read
 * and shown: too large, broken, missing, or a pipe.
 */
#include "Checks/WindowFinder.h"
#include "Demo/DemoFiles.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/ModelParts.h"
#include "Views/QuickLook/QuickLookPanel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

class QuickLookPanelTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        files = folder + QStringLiteral("/files");
        DemoFiles::write(files);
    }

    void TearDown() override
    {
        // The panel and QuickHide are shared by the whole process, so both are put back before the
        // base takes down what they may still refer to.
        QuickLookPanel::shared().close();
        QuickHide::shared().reset();
        ModelFixture::Test::TearDown();
    }

    // Only builds the address; the file needn't exist, which the missing-file case below relies
    // on.
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(files + QLatin1Char('/') + name); }

    QUrl write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(files + QLatin1Char('/') + name);
        // EXPECT and not ASSERT, since gtest's ASSERT returns without a value and this function
        // has to return one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return url(name);
    }

    QString files;
    QObject owner;
};

} // namespace

TEST_F(QuickLookPanelTest, TheArrowsStepThroughTheSetAndStopAtItsEnds)
{
    const QList<QUrl> set{url(QStringLiteral("IMG_2041.jpg")), write(QStringLiteral("notes.txt"), "two\nlines"),
                          url(QStringLiteral("Lease renewal 2027.pdf"))};
    QuickLookPanel &panel = QuickLookPanel::shared();
    EXPECT_TRUE(QuickLookPanel::exists());
    panel.preview(set, set[0], &owner);
    ASSERT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Tool));

    struct Step {
        Qt::Key key;
        int at;
        QuickLookPanel::Face face;
        const char *title;
    };
    // Each step goes on from the one before, so the order counts: from 0, Left stays at 0, Right
    // goes to 1 and 2, a further Right stays at 2, and Left returns to 1.
    const Step steps[] = {
        {Qt::Key_Left, 0, QuickLookPanel::Face::picture, "IMG_2041.jpg"},
        {Qt::Key_Right, 1, QuickLookPanel::Face::text, "notes.txt"},
        {Qt::Key_Right, 2, QuickLookPanel::Face::pdf, "Lease renewal 2027.pdf"},
        {Qt::Key_Right, 2, QuickLookPanel::Face::pdf, "Lease renewal 2027.pdf"},
        {Qt::Key_Left, 1, QuickLookPanel::Face::text, "notes.txt"},
    };
    for (const Step &step : steps) {
        QTest::keyClick(&panel, step.key);
        EXPECT_EQ(panel.currentUrl(), set[step.at]) << step.title;
        EXPECT_EQ(panel.face(), step.face) << step.title;
        EXPECT_EQ(panel.windowTitle(), QString::fromUtf8(step.title));
    }
    const auto *text = panel.findChild<QPlainTextEdit *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("two\nlines"));
    EXPECT_TRUE(text->isReadOnly());

    // A file outside the set is shown alone.
    panel.preview(set, url(QStringLiteral("Bracket sizes.png")), &owner);
    EXPECT_EQ(panel.set(), QList<QUrl>{url(QStringLiteral("Bracket sizes.png"))});
    EXPECT_EQ(panel.face(), QuickLookPanel::Face::picture);
}

TEST_F(QuickLookPanelTest, SpaceOrEscapeCloseAndLetTheOwnerGo)
{
    QuickLookPanel &panel = QuickLookPanel::shared();
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Escape}) {
        panel.preview({url(QStringLiteral("IMG_2042.jpg"))}, url(QStringLiteral("IMG_2042.jpg")), &owner);
        // Made after preview(), so just the release caused by the key is counted.
        QSignalSpy released(&panel, &QuickLookPanel::released);
        QTest::keyClick(&panel, key);
        EXPECT_FALSE(panel.isVisible()) << key;
        EXPECT_EQ(panel.currentUrl(), QUrl());
        ASSERT_EQ(released.size(), 1);
        EXPECT_EQ(released[0][0].value<QObject *>(), &owner);
    }

    // Another owner's preview lets the first go; closing for the first then leaves it open.
    QObject other;
    panel.preview({url(QStringLiteral("IMG_2042.jpg"))}, url(QStringLiteral("IMG_2042.jpg")), &owner);
    QSignalSpy released(&panel, &QuickLookPanel::released);
    panel.preview({url(QStringLiteral("IMG_2043.jpg"))}, url(QStringLiteral("IMG_2043.jpg")), &other);
    ASSERT_EQ(released.size(), 1);
    EXPECT_EQ(released[0][0].value<QObject *>(), &owner);
    // closeFor() acts only for the present owner, so a late call from an owner already let go
    // can't shut another's preview.
    panel.closeFor(&owner);
    EXPECT_TRUE(panel.isVisible());
    panel.closeFor(&other);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(QuickLookPanelTest, APhotoTooLargeToDecodeWholeIsShownAtThePanelsRoom)
{
    // 144 MB decoded whole, over the readers' limit; drawn at the room it is far less.
    QImage photo(9000, 4000, QImage::Format_Grayscale8);
    photo.fill(128);
    ASSERT_TRUE(photo.save(files + QStringLiteral("/large.jpg"), "JPEG", 50));
    QuickLookPanel &panel = QuickLookPanel::shared();
    panel.preview({url(QStringLiteral("large.jpg"))}, url(QStringLiteral("large.jpg")), &owner);
    EXPECT_EQ(panel.face(), QuickLookPanel::Face::picture);
    const auto *shown = panel.findChild<QLabel *>(QStringLiteral("picture"));
    ASSERT_NE(shown, nullptr);
    // The width is the tighter bound: 880 / 9000 is about 0.098, while 640 / 4000 is 0.16. The
    // smaller factor gives a height of 4000 × 880 / 9000 = 391.1, so 391.
    EXPECT_EQ(shown->pixmap().size(), QSize(880, 391)) << "fitted into 880 × 640";

    // A small picture is shown at its own size.
    panel.preview({url(QStringLiteral("Bracket sizes.png"))}, url(QStringLiteral("Bracket sizes.png")), &owner);
    EXPECT_EQ(shown->pixmap().size(), QImage(files + QStringLiteral("/Bracket sizes.png")).size());
}

TEST_F(QuickLookPanelTest, WhatCannotBeShownAsItselfShowsItsNameSizeAndKind)
{
    QuickLookPanel &panel = QuickLookPanel::shared();
    const QUrl big = write(QStringLiteral("big.txt"), QByteArray(2 * 1024 * 1024, 'a'));
    const QUrl program = write(QStringLiteral("run.sh"), "#!/bin/sh\ntouch ran\n");
    // Marked executable so that the last check means something: a panel that launched the script
    // would leave a file named ran behind.
    QFile(program.toLocalFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QUrl broken = write(QStringLiteral("broken.png"), "not a picture at all");
    struct Case {
        QUrl url;
        QString plain;
    };
    // The plain text is name, size and kind, a line each; a missing file has no size line, and its
    // kind comes from the name. The script and the broken picture are both 20 bytes long, and 2 *
    // 1024 * 1024 bytes read as 2.00 MiB.
    const Case cases[] = {
        {big, QStringLiteral("big.txt\n2.00 MiB\nplain text document")},
        {program, QStringLiteral("run.sh\n20 bytes\nshell script")},
        {broken, QStringLiteral("broken.png\n20 bytes\nPNG image")},
        {url(QStringLiteral("gone.txt")), QStringLiteral("gone.txt\nplain text document")},
    };
    for (const Case &c : cases) {
        panel.preview({c.url}, c.url, &owner);
        EXPECT_EQ(panel.face(), QuickLookPanel::Face::plain) << c.url.toString().toStdString();
        EXPECT_EQ(panel.plainText(), c.plain);
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("ran")));
}

TEST_F(QuickLookPanelTest, APipeNamedLikeTextShowsThePlainFaceWithoutWaiting)
{
    const QString path = files + QStringLiteral("/a.txt");
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does here, so a panel that went by the name alone would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Frees a reader stuck on the pipe, so a fault fails the test instead of hanging it.
    std::atomic<bool> done = false, freed = false;
    std::thread guard([&] {
        for (int i = 0; i < 50 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            freed = true;
            // With O_NONBLOCK the open fails at once when no reader is waiting, so the guard can't
            // get stuck itself; when one is, opening and closing gives it an end of file.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    });
    QuickLookPanel &panel = QuickLookPanel::shared();
    panel.preview({QUrl::fromLocalFile(path)}, QUrl::fromLocalFile(path), &owner);
    // Set before join(), or the guard would run its full 50 × 100 ms and then report a wait that
    // never happened.
    done = true;
    guard.join();
    EXPECT_FALSE(freed) << "the panel waited on the pipe";
    EXPECT_EQ(panel.face(), QuickLookPanel::Face::plain);
    EXPECT_EQ(panel.plainText(), QStringLiteral("a.txt\nplain text document"));
}

TEST_F(QuickLookPanelTest, ThePanelIsAWindowOfItsOwnThatQuickHidePutsAway)
{
    WindowFinder::follow();
    const auto model = make();
    spin();
    QuickHide::shared().install(ModelParts::hide(*model), [] {});
    QWidget main;
    main.setWindowTitle(QStringLiteral("Quillory"));
    main.resize(400, 300);
    main.show();
    QuickLookPanel &panel = QuickLookPanel::shared();
    panel.preview({url(QStringLiteral("IMG_2044.jpg"))}, url(QStringLiteral("IMG_2044.jpg")), &owner);
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(WindowFinder::main(), &main) << "a panel is never the main window";
    // Checked first, so that the comparison below can't pass just because the panel has no number.
    ASSERT_TRUE(WindowFinder::number(&panel));
    EXPECT_NE(WindowFinder::number(&panel), WindowFinder::number(&main));

    QuickHide::shared().hide(false);
    EXPECT_FALSE(panel.isVisible());
    const QList<QuickHide::Controller::Stashed> &stashed = QuickHide::shared().stashed();
    EXPECT_TRUE(std::any_of(stashed.cbegin(), stashed.cend(), [&](const auto &entry) { return entry.window == &panel; }));
    EXPECT_EQ(panel.currentUrl(), url(QStringLiteral("IMG_2044.jpg"))) << "put away as it is, not closed";
}

} // namespace QUILLORY_UNITY_ID
