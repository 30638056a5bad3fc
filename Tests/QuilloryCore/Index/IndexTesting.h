#pragma once

#include "TestMain.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace IndexTesting {

inline QByteArray key(char first = 1)
{
    QByteArray bytes(32, 0);
    for (int i = 0; i < 32; ++i)
        bytes[i] = char(first + i);
    return bytes;
}

// A path in a folder of its own for the running test; the folder does not exist yet.
inline QString freshPath(const QString &name = QStringLiteral("index.db"))
{
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    static int serial = 0;
    return TestMain::scratch() + QStringLiteral("/") + QString::fromLatin1(test->test_suite_name()) +
           QStringLiteral(".") + QString::fromLatin1(test->name()) + QString::number(++serial) + QStringLiteral("/") +
           name;
}

} // namespace IndexTesting
