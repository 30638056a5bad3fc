// A picture of the demo's Photos page in the real program on an X server of the test's own: the
// favourites and the latest photos as grids of drawn pictures.
#include "QuilloryApp/Program/ProgramShot.h"

#include <QColor>

namespace QUILLORY_UNITY_ID {

namespace {

using PhotosShot = ProgramShot;

} // namespace

TEST_F(PhotosShot, TheDemosPhotosPage)
{
    open(QStringLiteral("photos"), 1200, 800);
    shoot(QStringLiteral("photos-demo"));
    // The drawn photos are strong colours over a good part of the window; the page around them
    // is grey.
    qsizetype sampled = 0, strong = 0;
    for (int down = 0; down < shot.height(); down += 5) {
        for (int across = 0; across < shot.width(); across += 5, ++sampled)
            strong += QColor(shot.pixel(across, down)).hsvSaturation() > 128 ? 1 : 0;
    }
    EXPECT_GE(strong * 10, sampled) << "no photos drawn: " << strong << " of " << sampled;
}

} // namespace QUILLORY_UNITY_ID
