#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

#include <string>

// Suites of this test program run in a copy of it with an environment of their own (another
// display, another platform). CTest skips suites named "...Child"; a test of theirs runs them so.
namespace ChildSuite {

// Runs the suites the filter names to their end within the limit; the calling test fails, with
// their output, when they ran over, crashed or failed.
inline void run(const QString &filter, const QProcessEnvironment &environment, int milliseconds)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForStarted(milliseconds)) << child.errorString().toStdString();
    const bool ended = child.waitForFinished(milliseconds);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(ended) << "the child suite ran over\n" << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
}

} // namespace ChildSuite
