/*
 * Checks that a system library's functions are found at run time and that a failure is reported in
 * words. One test asks systemFunctions for a table whose library exists and for one whose library
 * does not; the other provokes the TextError directly.
 */
#include "SystemLibrary.h"
#include "TextError.h"

#include <gtest/gtest.h>

#include <cstring>

namespace QUILLORY_UNITY_ID {

namespace {

struct StringFunctions {
    // Members are initialised in the order they are declared, so the library comes before its
    // function.
    SystemLibrary library{"libc.so.6"};
    SYSTEM_FUNCTION(strlen);
};

struct AbsentFunctions {
    SystemLibrary library{"libquillory-absent.so.1"};
    SYSTEM_FUNCTION(strlen);
};

TEST(SystemLibraryTest, ATableIsMadeOnceWhenItsFunctionsAreFoundAndNoneWhileTheyAreNot)
{
    const StringFunctions *functions = systemFunctions<StringFunctions>("test");
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->strlen("four"), 4u);
    // The same pointer shows that the table was kept and not made anew.
    EXPECT_EQ(systemFunctions<StringFunctions>("test"), functions);
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(systemFunctions<AbsentFunctions>("test"), nullptr);
}

TEST(SystemLibraryTest, WhatCannotBeFoundIsNamedWithTheLoadersReason)
{
    struct Case {
        const char *soname;
        const char *function;
        const char *message;
    };
    const Case cases[] = {
        {"libquillory-absent.so.1", "strlen",
         "libquillory-absent.so.1 cannot be opened: libquillory-absent.so.1: cannot open shared object file"},
        {"libc.so.6", "quillory_absent", "libc.so.6 has no function quillory_absent: "},
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.soname);
        try {
            const SystemLibrary library(one.soname);
            (void)library.function<decltype(::strlen)>(one.function);
            ADD_FAILURE() << "found";
        } catch (const TextError &error) {
            // Only the beginning is compared, as the loader's own words follow it.
            EXPECT_TRUE(error.message().startsWith(QLatin1String(one.message))) << error.what();
        }
    }
}

} // namespace

} // namespace QUILLORY_UNITY_ID
