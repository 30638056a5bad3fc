#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace Fixtures {

// A FIFO where a reader expects another app's file (its folders made as needed). A reader that
// opens it carelessly waits for a writer that never comes.
class Fifo {
public:
    explicit Fifo(const QString &path);

    const QString &path() const { return where; }

    // Runs read on a thread of its own and answers whether it came back within the bound. A
    // read that is still stuck when the bound passes is freed by opening the writing end, so
    // the test goes on either way.
    bool returnsWithin(const std::function<void()> &read, std::chrono::milliseconds bound = std::chrono::seconds(5)) const;

private:
    QString where;
};

}
