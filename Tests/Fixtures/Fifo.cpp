#include "Fifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

Fixtures::Fifo::Fifo(const QString &path) : where(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

bool Fixtures::Fifo::returnsWithin(const std::function<void()> &read, std::chrono::milliseconds bound) const
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread reader([&] {
        try {
            read();
        } catch (...) {
            // The caller's own checks see what the read did; only the time counts here.
        }
        done.set_value();
    });
    const bool inTime = finished.wait_for(bound) == std::future_status::ready;
    // A reader stuck in open() or read() on the FIFO gets a writer that leaves at once.
    while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int writer = ::open(QFile::encodeName(where).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    reader.join();
    return inTime;
}
