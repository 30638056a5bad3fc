#pragma once

#include <QString>
#include <QVariant>

namespace Fixtures {

// The Podcasts library ("MTLibrary.sqlite" under the current home), made in code; the play
// position, duration and played columns only when asked for.
class PodcastsStore {
public:
    explicit PodcastsStore(bool playColumns = true);

    qint64 show(const QString &title);
    struct Episode {
        QString title;
        qint64 show = 0;
        double played = 0;      // ZLASTDATEPLAYED, stored as given
        QVariant head;
        QVariant duration;
        bool finished = false;  // ZHASBEENPLAYED
    };
    qint64 episode(const Episode &episode);

private:
    QString file;
    bool playColumns;
};

}
