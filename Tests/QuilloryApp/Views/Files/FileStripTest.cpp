/*
 * Checks the tiles that stand for attached files, from the picture a tile draws to the strip that
 * scrolls them and the preview that opens over them. A file may have a path, stored bytes, both or
 * neither, and that decides whether a load runs, which picture comes back, whether its tile can be
 * clicked and whether the preview includes it. The fixture writes the demo files before a test,
 * records workspace calls, and closes the preview afterwards because that panel is shared. Later
 * tests reach the strip through a page area and take screenshots.
 */
#include "Demo/DemoFiles.h"
#include "Model/DemoState.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/Screenshot.h"
#include "Shell/CheckRequests.h"
#include "Views/Files/FileStrip.h"
#include "Views/Main/PageArea.h"
#include "Views/Parts/FileDots.h"
#include "Views/Parts/FileThumb.h"
#include "Views/Parts/FileThumbStore.h"
#include "Views/Parts/Page.h"
#include "Views/QuickLook/QuickLookPanel.h"
#include "Workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace QUILLORY_UNITY_ID {

namespace {

// Encodes a plain picture in memory. The buffer writes straight into the byte array, and must be
// open before the image is saved to it.
QByteArray png(QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A page showing one strip, which it hands the checks' looks, as the panes of the Stream and the
// Inbox do.
class StripPage final : public Page {
public:
    // The parameter hides the member of the same name in this list, so it is the list of files
    // that is moved into the strip. The page is the strip's parent and deletes it.
    explicit StripPage(QList<Attached> files) : files(new FileStrip(std::move(files), 76, this)) {}

    QString title() const override { return QStringLiteral("Files"); }
    // An empty url is passed on too, and is how a look is ended.
    void checkLooks(const std::optional<QUrl> &url) override { files->setLooking(url); }
    FileStrip &strip() const { return *files; }

private:
    FileStrip *files;
};

class FileStripTest : public ModelFixture::Test {
protected:
    // The base set-up goes first, as the files are written into a folder inside its own.
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        files = folder + QStringLiteral("/files");
        DemoFiles::write(files);
    }

    void TearDown() override
    {
        // Asking shared() alone could make a panel just to close it. One left open would carry its
        // url and owner into the next test.
        if (QuickLookPanel::exists())
            QuickLookPanel::shared().close();
        ModelFixture::Test::TearDown();
    }

    // Only joins the name to the folder, without looking for the file, so a name not written there
    // still gets a path.
    Attached onDisk(const QString &name) const { return Attached(name, files + QLatin1Char('/') + name, QString()); }

    // The store's picture once its load has ended.
    static FileThumb::Picture loaded(FileThumbStore &store, const Attached &file, double side, qreal scale)
    {
        // The first call also starts the load. A picture already tried, with or without an image,
        // is returned without waiting, as no signal need follow.
        if (const FileThumb::Picture first = store.picture(file, side, scale); first.tried)
            return first;
        // The spy starts after the load does, which works as long as the signal arrives through
        // the event loop. It ends at the first signal, whichever file that is for, so ask for one
        // picture at a time.
        QSignalSpy changed(&store, &FileThumbStore::changed);
        EXPECT_TRUE(changed.wait(10000));
        // The signal is only a hint to look again, so the result is fetched by a second call.
        return store.picture(file, side, scale);
    }

    // The folder the demo files are written to. One test below has a local list of the same name,
    // which hides it.
    QString files;
    RecordingWorkspace workspace;
    // Declared after the recorder it refers to, so that it is gone before the recorder is.
    ScopedWorkspace scopedWorkspace{workspace};
};

} // namespace

TEST(FileThumb, WhatATileDraws)
{
    using Fill = FileThumb::Look::Fill;
    const QImage picture(10, 10, QImage::Format_RGB32);
    // The three states of a picture: not tried yet, tried without result, and tried with an image.
    // Only the tried flag tells the first two apart.
    const FileThumb::Picture loading{}, none{std::nullopt, true}, shown{picture, true};
    const Attached jpeg(QStringLiteral("a.jpeg"), QStringLiteral("/f/a.jpeg"), QString());
    const Attached markdown(QStringLiteral("read.markdown"), QStringLiteral("/f/read.markdown"), QString());
    const Attached bare(QStringLiteral("README"), QStringLiteral("/f/README"), QString());
    const Attached far(QStringLiteral("far.pdf"), std::nullopt, QString());
    // Like the file above it without a path, but with stored bytes. These turn the download symbol
    // into the plain document one.
    const Attached farStored(QStringLiteral("far.pdf"), std::nullopt, QString(), QByteArray("x"));
    const Attached movie(QStringLiteral("clip.mov"), QStringLiteral("/f/clip.mov"), QString());
    struct Case {
        const char *what;
        Attached file;
        double side;
        FileThumb::Picture picture;
        FileThumb::Look look;
    };
    // The label is the extension in capitals, cut to four letters, so "markdown" gives MARK, and
    // FILE stands in for none. The symbol goes at a side of 40 or less, where the last number also
    // falls from 9 to 6. The movie flag is set only beside a picture.
    const Case cases[] = {
        {"loading", jpeg, 76, loading, {Fill::loading, false, std::nullopt, QString(), 9}},
        {"a picture", jpeg, 76, shown, {Fill::picture, false, std::nullopt, QString(), 9}},
        {"JPEG", jpeg, 76, none, {Fill::plain, false, QStringLiteral("doc"), QStringLiteral("JPEG"), 9}},
        {"MARK", markdown, 76, none, {Fill::plain, false, QStringLiteral("doc"), QStringLiteral("MARK"), 9}},
        {"FILE", bare, 76, none, {Fill::plain, false, QStringLiteral("doc"), QStringLiteral("FILE"), 9}},
        {"not here", far, 76, none, {Fill::plain, false, QStringLiteral("arrow.down.circle"), QStringLiteral("PDF"), 9}},
        {"not here, stored", farStored, 76, none, {Fill::plain, false, QStringLiteral("doc"), QStringLiteral("PDF"), 9}},
        {"side 40", jpeg, 40, none, {Fill::plain, false, std::nullopt, QStringLiteral("JPEG"), 6}},
        {"side 41", jpeg, 41, none, {Fill::plain, false, QStringLiteral("doc"), QStringLiteral("JPEG"), 9}},
        {"the dots' side", far, 34, none, {Fill::plain, false, std::nullopt, QStringLiteral("PDF"), 6}},
        {"a movie's picture", movie, 76, shown, {Fill::picture, true, std::nullopt, QString(), 9}},
        {"a movie without one", movie, 76, none, {Fill::plain, false, QStringLiteral("doc"), QStringLiteral("MOV"), 9}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileThumb::look(c.file, c.side, c.picture), c.look) << c.what;
}

TEST(FileDots, FourTilesAtMostAndACountOfTheRest)
{
    const auto some = [](int count) {
        QList<Attached> files;
        for (int i = 0; i < count; ++i)
            files << Attached(QString::number(i) + QStringLiteral(".png"), std::nullopt, QString());
        return files;
    };
    struct Case {
        int files;
        std::optional<QString> more;
    };
    // The count is what is left after four tiles: 5 gives +1 and 12 gives +8, while exactly 4
    // gives nothing.
    const Case cases[] = {{0, std::nullopt}, {4, std::nullopt}, {5, QStringLiteral("+1")}, {12, QStringLiteral("+8")}};
    for (const Case &c : cases)
        EXPECT_EQ(FileDots::more(some(c.files)), c.more) << c.files;
    // Three tiles of 34 and two gaps of 5 make 112.
    EXPECT_EQ(FileDots::size(some(3), 34), QSizeF(3 * 34 + 2 * 5, 34));
    // A fifth file adds no tile, but its count must take more than 7 of extra width.
    EXPECT_GT(FileDots::size(some(5), 34).width(), FileDots::size(some(4), 34).width() + 7);
}

TEST_F(FileStripTest, APictureComesOffThreadElseTheStoredBytesElseThePlainTile)
{
    FileThumbStore store;
    // Much smaller than the 152 pixels of a drawn picture, so the size tells which source a result
    // came from.
    const QByteArray stored = png(QSize(30, 20), Qt::blue);
    const Attached photo = onDisk(QStringLiteral("IMG_2041.jpg"));
    const Attached lease = onDisk(QStringLiteral("Lease renewal 2027.pdf"));
    // Leaves an empty file behind: it is there to be loaded but holds nothing to draw. The
    // temporary closes it at the end of the statement.
    QFile(files + QStringLiteral("/words.txt")).open(QIODevice::WriteOnly);
    const Attached words(QStringLiteral("words.txt"), files + QStringLiteral("/words.txt"), QString(), stored);
    const Attached far(QStringLiteral("far.png"), std::nullopt, QString(), stored);
    // Shares its name with the file above and differs only in its bytes, so it must not be given
    // that file's picture.
    const Attached junk(QStringLiteral("far.png"), std::nullopt, QString(), QByteArray("not a picture"));

    const FileThumb::Picture drawn = loaded(store, photo, 76, 2);
    ASSERT_TRUE(drawn.image);
    // 76 × 2 = 152 for the longer side, whichever way round the photo is.
    EXPECT_EQ(std::max(drawn.image->width(), drawn.image->height()), 152) << "side × scale pixels";
    EXPECT_EQ(drawn.image->devicePixelRatio(), 2);
    const FileThumb::Picture page = loaded(store, lease, 76, 2);
    ASSERT_TRUE(page.image) << "a PDF by its first page";
    EXPECT_EQ(page.image->height(), 152);

    const FileThumb::Picture fallback = loaded(store, words, 76, 2);
    ASSERT_TRUE(fallback.image) << "no picture of its own: the stored one";
    // The stored picture keeps its own pixels and is not blown up to 152.
    EXPECT_EQ(fallback.image->size(), QSize(30, 20));

    // Asked directly, not through loaded(): the answer must be complete on the first call, with no
    // signal to wait for.
    const FileThumb::Picture farAway = store.picture(far, 34, 1);
    EXPECT_TRUE(farAway.tried) << "no load for a file that is not here";
    EXPECT_TRUE(farAway.image);
    EXPECT_EQ(store.picture(junk, 34, 1).image, std::nullopt);
    EXPECT_TRUE(store.picture(junk, 34, 1).tried);
}

TEST_F(FileStripTest, StoredPicturesOfTheSameLengthAreToldApartAndACopyIsTheSamePicture)
{
    // Pictures of one size in BMP take the same number of bytes whatever they show.
    const auto bmp = [](Qt::GlobalColor colour) {
        QImage image(QSize(8, 8), QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    };
    const QByteArray red = bmp(Qt::red), blue = bmp(Qt::blue);
    // The test rests on this. With different lengths, a store that compared only lengths would
    // pass as well.
    ASSERT_EQ(red.size(), blue.size());
    const auto far = [](const QByteArray &stored) { return Attached(QStringLiteral("far.bmp"), std::nullopt, QString(), stored); };
    const auto colour = [](const FileThumb::Picture &picture) {
        // Without an image this gives an invalid colour, which equals neither red nor blue, so a
        // missing picture fails the check.
        return picture.image ? picture.image->pixelColor(4, 4) : QColor();
    };
    FileThumbStore store;
    EXPECT_EQ(colour(store.picture(far(red), 34, 1)), QColor(Qt::red));
    // Same name, side, scale and length as the red one just asked for. Only the content can tell
    // them apart.
    EXPECT_EQ(colour(store.picture(far(blue), 34, 1)), QColor(Qt::blue));
    // The same bytes read again, as a redraw reads them, in a block of their own.
    const QByteArray again(red.constData(), red.size());
    // Built from a pointer and a size, the array is a deep copy, so the match cannot come from a
    // shared address.
    EXPECT_EQ(colour(store.picture(far(again), 34, 1)), QColor(Qt::red));
    EXPECT_EQ(colour(store.picture(far(red), 34, 1)), QColor(Qt::red));
}

TEST_F(FileStripTest, AnUpAndDownWheelMovesTheRowSidewaysAndAtItsEndsLeavesTheTurnToWhatHoldsIt)
{
    // Eight tiles of 76 take at least 608, about twice the 300 the strip is given, so the row has
    // to scroll.
    QList<Attached> files;
    for (int i = 0; i < 8; ++i)
        files << Attached(QStringLiteral("far %1.pdf").arg(i), std::nullopt, QString());
    FileStrip strip(files, 76);
    strip.resize(300, strip.height());
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    QScrollBar *sideways = strip.horizontalScrollBar();
    // Without room to scroll, every turn would be left alone and the checks below would say
    // nothing about the ends.
    ASSERT_GT(sideways->maximum(), 0);
    // Whether the strip took the turn; one it leaves goes on to the view around it.
    const auto turn = [&](QPoint angle) {
        const QPointF at(40, 40);
        // An angle of 120 is one notch of a common wheel; a positive y turns up and a negative one
        // down. The pixel delta is left empty.
        QWheelEvent event(at, strip.viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Goes to the viewport, where a scroll area receives its wheel events. The call returns
        // once the event is handled, so its accepted flag can be read at once.
        QApplication::sendEvent(strip.viewport(), &event);
        return event.isAccepted();
    };

    EXPECT_FALSE(turn(QPoint(0, 120))) << "at the start a turn up is left";
    EXPECT_TRUE(turn(QPoint(0, -120)));
    EXPECT_GT(sideways->value(), 0) << "a turn down moves the row on";
    // Limited to 40 turns, so a row that stops moving fails the next assertion instead of looping
    // for ever.
    for (int i = 0; i < 40 && sideways->value() < sideways->maximum(); ++i)
        turn(QPoint(0, -120));
    ASSERT_EQ(sideways->value(), sideways->maximum());
    EXPECT_FALSE(turn(QPoint(0, -120))) << "at the end a turn down is left";

    // A sideways wheel moves it as before, back from the end one way or the other.
    EXPECT_TRUE(turn(QPoint(120, 0)) || turn(QPoint(-120, 0)));
    // Only one sideways direction can move the row from its end. The check above stops at the
    // first turn taken, so the row is not moved back again.
    EXPECT_LT(sideways->value(), sideways->maximum());

    // A row that fits leaves every up-and-down turn.
    FileStrip fits(files.mid(0, 2), 76);
    fits.resize(300, fits.height());
    fits.show();
    const QPointF at(40, 40);
    // Built by hand because the lambda above is tied to the other strip. A row that fits is at
    // both its ends at once, so even a turn down is left.
    QWheelEvent event(at, fits.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(fits.viewport(), &event);
    EXPECT_FALSE(event.isAccepted());
}

TEST_F(FileStripTest, TheMiddleFileIsNotHereSoThePreviewGoesOverTheOtherTwo)
{
    const Attached first = onDisk(QStringLiteral("IMG_2041.jpg"));
    const Attached middle(QStringLiteral("Studio map.pdf"), std::nullopt, QString());
    const Attached third = onDisk(QStringLiteral("Bracket sizes.png"));
    FileStrip strip({first, middle, third}, 76);
    strip.resize(400, 120);
    strip.show();

    EXPECT_TRUE(strip.tile(0)->isEnabled());
    // No path means nothing to open or preview, so the tile is disabled, its menu is empty and its
    // tool tip says why.
    EXPECT_FALSE(strip.tile(1)->isEnabled());
    EXPECT_EQ(strip.tile(0)->toolTip(), QStringLiteral("IMG_2041.jpg"));
    EXPECT_EQ(strip.tile(1)->toolTip(), QStringLiteral("Studio map.pdf isn't downloaded on this Mac yet"));
    EXPECT_TRUE(strip.menu(1).isEmpty());
    QStringList titles;
    for (const MenuEntry &entry : strip.menu(0))
        titles << entry.title;
    // The order matters beyond this test: the next one picks entries by their place, 1 for Open
    // and 2 for Show in Finder.
    EXPECT_EQ(titles, (QStringList{"Quick Look", "Open", "Show in Finder"}));

    QTest::mouseClick(strip.tile(1), Qt::LeftButton);
    EXPECT_EQ(strip.looking(), std::nullopt) << "a disabled tile does nothing";
    QTest::mouseClick(strip.tile(0), Qt::LeftButton);
    ASSERT_EQ(strip.looking(), first.url());
    QuickLookPanel &panel = QuickLookPanel::shared();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.currentUrl(), *first.url());
    // The middle file is left out of the set, so the third directly follows the first.
    EXPECT_EQ(panel.set(), (QList<QUrl>{*first.url(), *third.url()}));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("IMG_2041.jpg"));

    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(strip.looking(), std::nullopt) << "closing the preview clears the strip's look";
    EXPECT_TRUE(workspace.calls.isEmpty()) << "a preview opens nothing";
}

TEST_F(FileStripTest, OpenAndShowActOnTheMachineAndAProgramIsOnlyShown)
{
    QFile script(files + QStringLiteral("/tidy.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    // Closing writes the text out before the permissions are changed.
    script.close();
    // The execute bit is what is added here to make the script a program; its other permissions
    // stay.
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    const Attached program = onDisk(QStringLiteral("tidy.sh"));
    const Attached photo = onDisk(QStringLiteral("IMG_2041.jpg"));
    // A demo run acts on the machine too.
    const auto model = make({QStringLiteral("--demo")});
    spin();
    FileStrip strip({program, photo}, 76);
    // Open on the program, which is recorded as a reveal. The same entry on the photo is recorded
    // as a file opened.
    strip.menu(0)[1].action();
    strip.menu(1)[1].action();
    strip.menu(1)[2].action();
    EXPECT_EQ(workspace.calls, (QStringList{QStringLiteral("reveal ") + *program.path, QStringLiteral("file ") + *photo.path,
                                            QStringLiteral("reveal ") + *photo.path}));
    EXPECT_TRUE(model->demoState().demoOpened.isEmpty()) << "nothing recorded in its place";
}

TEST_F(FileStripTest, TheDemosLookRequestReachesTheShownPagesStripInADemoRunOnly)
{
    const Attached photo = onDisk(QStringLiteral("IMG_2041.jpg"));
    const Attached chart = onDisk(QStringLiteral("Bracket sizes.png"));
    const auto model = make({QStringLiteral("--demo")});
    spin();
    DemoState &demo = model->demoState();
    // Set before either page area exists, so the strip is made with a look already in the state
    // and must not act on it.
    demo.setDemoLook(photo.url()->toString());
    // The window's page area, which follows the requests only in a demo run.
    const auto area = [&] {
        return std::make_unique<PageArea>(PageArea::Parts{.changes = model->changes(),
                                                          .navigation = model->navigation(),
                                                          .make = [&](const Place &) { return new StripPage({photo, chart}); }});
    };
    const auto outside = area();
    const auto inDemo = area();
    // The one difference between the two areas: they share a model and make the same pages, but
    // only this one follows the requests.
    CheckRequests::follow(demo, *inDemo);
    // The cast is sound because the make function above returns nothing but StripPage.
    FileStrip &strip = static_cast<StripPage *>(inDemo->page())->strip();
    EXPECT_EQ(strip.looking(), std::nullopt) << "the value found when the page is made is no request";

    // A different file from the value already set, so this is a change, and it must arrive without
    // events being run.
    demo.setDemoLook(chart.url()->toString());
    EXPECT_EQ(strip.looking(), chart.url());
    EXPECT_EQ(static_cast<StripPage *>(outside->page())->strip().looking(), std::nullopt);
    QuickLookPanel &panel = QuickLookPanel::shared();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.currentUrl(), *chart.url());
    // The panel is shared, so its owner shows which strip it was opened for.
    EXPECT_EQ(panel.owner(), &strip);

    // An empty request travels the same way and ends the look, in both the panel and the strip.
    demo.setDemoLook(std::nullopt);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(strip.looking(), std::nullopt);
}

TEST_F(FileStripTest, AStripAndItsPreviewAsAPersonSeesThem)
{
    QWidget frame;
    frame.setWindowTitle(QStringLiteral("Files"));
    auto *strip = new FileStrip({onDisk(QStringLiteral("IMG_2041.jpg")), onDisk(QStringLiteral("Lease renewal 2027.pdf")),
                                 Attached(QStringLiteral("Studio map.pdf"), std::nullopt, QString()),
                                 onDisk(QStringLiteral("Bracket sizes.png"))},
                                76, &frame);
    // A margin of 12 on each side: 12 + 376 + 12 is the frame's 400, and the 24 added to the
    // height does the same above and below.
    strip->move(12, 12);
    strip->resize(376, strip->height());
    frame.resize(400, strip->height() + 24);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The tiles' pictures come off the main thread after the first paint.
    QTest::qWait(1500);
    // Checks how many screenshots come back, not what they show.
    EXPECT_EQ(Screenshot::shoot(frame, QStringLiteral("file-strip")).size(), 2);
    QTest::mouseClick(strip->tile(0), Qt::LeftButton);
    // The preview is a window of its own, so it is not in the frame's picture and is taken
    // separately.
    EXPECT_EQ(Screenshot::shoot(QuickLookPanel::shared(), QStringLiteral("quick-look")).size(), 2);
}

} // namespace QUILLORY_UNITY_ID
