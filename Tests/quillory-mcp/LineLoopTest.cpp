/*
 * Runs LineLoop::run over real pipes, mostly on a thread of its own, while the test plays the host
 * that writes requests and reads answers. Closing the input's write end lets the loop finish. The
 * output's write end is closed only after the loop is joined, and that gives readAll its end of
 * file. The status and the recorded lines are read after the join too, since the loop's thread
 * writes them.
 */
#include "LineLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The loop gets input[0] and output[1]; the test keeps input[1] and output[0].
struct Pipes {
    int input[2];
    int output[2];
    Pipes()
    {
        EXPECT_EQ(::pipe(input), 0);
        EXPECT_EQ(::pipe(output), 0);
    }
    ~Pipes()
    {
        for (int fd : {input[0], input[1], output[0], output[1]})
            if (fd >= 0)
                ::close(fd);
    }
    void closeFd(int &fd)
    {
        ::close(fd);
        // Marks the end as closed, so the destructor does not close a number that may since belong
        // to another file.
        fd = -1;
    }
};

// Blocks until every write end of the pipe is closed or a read fails.
QByteArray readAll(int fd)
{
    QByteArray all;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, count);
    return all;
}

// Answers every line with its length, and records the lines.
struct Recorder {
    QList<QByteArray> lines;
    LineLoop::Handler handler()
    {
        return [this](const QByteArray &line) -> std::optional<QByteArray> {
            lines.append(line);
            if (line == "quiet")
                return std::nullopt;
            return "len " + QByteArray::number(line.size());
        };
    }
};

} // namespace

TEST(LineLoop, AnswersLineByLineUntilTheInputEnds)
{
    Pipes pipes;
    Recorder recorder;
    int status = -1;
    std::thread loop([&] { status = LineLoop::run(pipes.input[0], pipes.output[1], recorder.handler(), "overlong"); });
    // "\r\n" ends a line just as "\n" does, so "one" counts 3. The empty line still gets "len 0",
    // "quiet" gets nothing, and the unfinished last line is handled with its 22 characters.
    const QByteArray input = "one\r\ntwo\nquiet\n\nlast without line feed";
    ASSERT_EQ(::write(pipes.input[1], input.constData(), size_t(input.size())), input.size());
    pipes.closeFd(pipes.input[1]);
    loop.join();
    pipes.closeFd(pipes.output[1]);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(recorder.lines, (QList<QByteArray>{"one", "two", "quiet", "", "last without line feed"}));
    EXPECT_EQ(readAll(pipes.output[0]), QByteArray("len 3\nlen 3\nlen 0\nlen 22\n"));
}

TEST(LineLoop, ThrowsAwayAnOverlongLineWithOneAnswerAndGoesOn)
{
    Pipes pipes;
    Recorder recorder;
    int status = -1;
    std::thread loop([&] { status = LineLoop::run(pipes.input[0], pipes.output[1], recorder.handler(), "overlong"); });
    // Reads while the loop runs, and checks that 20 MiB without a line feed give a single
    // "overlong" and never reach the handler.
    std::thread reader([&] {
        const QByteArray output = readAll(pipes.output[0]);
        EXPECT_EQ(output, QByteArray("len 5\noverlong\nlen 4\n"));
    });
    const QByteArray chunk(1024 * 1024, 'x');
    ASSERT_EQ(::write(pipes.input[1], "first\n", 6), 6);
    for (int index = 0; index < 20; ++index)
        ASSERT_EQ(::write(pipes.input[1], chunk.constData(), size_t(chunk.size())), chunk.size());
    // The leading line feed ends the overlong line; "next" must then be handled as usual.
    ASSERT_EQ(::write(pipes.input[1], "\nnext\n", 6), 6);
    pipes.closeFd(pipes.input[1]);
    loop.join();
    pipes.closeFd(pipes.output[1]);
    reader.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(recorder.lines, (QList<QByteArray>{"first", "next"}));
}

TEST(LineLoop, EndsWhenItsOutputIsGone)
{
    // Without this, writing to a pipe with no reader would kill the test process instead of
    // failing the write.
    std::signal(SIGPIPE, SIG_IGN);
    Pipes pipes;
    Recorder recorder;
    pipes.closeFd(pipes.output[0]);
    // The input stays open: only the failed write can end the loop.
    ASSERT_EQ(::write(pipes.input[1], "hello\n", 6), 6);
    EXPECT_EQ(LineLoop::run(pipes.input[0], pipes.output[1], recorder.handler(), "overlong"), 1);
}

TEST(LineLoop, WaitsOnNonBlockingPipesInsteadOfGivingUp)
{
    std::signal(SIGPIPE, SIG_IGN);
    Pipes pipes;
    // A host may hand over non-blocking pipes: the input is empty at first, and the answer is
    // far larger than a pipe holds.
    ::fcntl(pipes.input[0], F_SETFL, O_NONBLOCK);
    ::fcntl(pipes.output[1], F_SETFL, O_NONBLOCK);
    const QByteArray answer(1024 * 1024, 'a');
    int status = -1;
    std::thread loop([&] {
        status = LineLoop::run(pipes.input[0], pipes.output[1],
                               [&](const QByteArray &) { return std::optional<QByteArray>(answer); }, "overlong");
    });
    QByteArray received;
    std::thread reader([&] { received = readAll(pipes.output[0]); });
    // Gives the loop time to meet the empty input before the request arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(::write(pipes.input[1], "go\n", 3), 3);
    pipes.closeFd(pipes.input[1]);
    loop.join();
    pipes.closeFd(pipes.output[1]);
    reader.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(received, answer + '\n');
}
} // namespace QUILLORY_UNITY_ID
