/*
 * Binds Qt values to SQLite statements with SqliteBind::bindAll and lets SQLite itself report the
 * type and content it received. An in-memory database is opened per test, a statement is prepared,
 * bound and stepped, and the result columns are compared. Owning pointers release the statement
 * before its connection, since they are destroyed in reverse order of declaration.
 */
#include "SqliteBind.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

// One deleter for both handle types; the overload is chosen by the pointer.
struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

// Binds each value into "SELECT typeof(?), length(?), quote(?)" and reads what SQLite saw.
TEST(SqliteBindTest, EveryKindReachesSQLiteAsItsOwnType)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, Closer> db(raw);

    // Null bytes become an empty blob, while null text becomes NULL. 2^40 does not fit 32 bits, so
    // it shows that the full 64-bit value is bound. A null quoted field selects the length check
    // instead.
    struct Case {
        const char *name;
        QVariant value;
        const char *type;
        const char *quoted;
    } cases[] = {
        {"true", true, "integer", "1"},
        {"false", false, "integer", "0"},
        {"int", 42, "integer", "42"},
        {"unsigned", 7u, "integer", "7"},
        {"long long", qint64(1) << 40, "integer", "1099511627776"},
        {"double", 2.5, "real", "2.5"},
        {"text", QStringLiteral("café"), "text", "'café'"},
        {"text with a NUL", QString::fromUtf8("a\0b", 3), "text", nullptr},
        {"bytes", QByteArray("\x01\x00\xff", 3), "blob", "X'0100FF'"},
        {"empty bytes", QByteArray(""), "blob", "X''"},
        {"null bytes", QByteArray(), "blob", "X''"},
        {"invalid", QVariant(), "null", "NULL"},
        {"null text", QVariant(QMetaType::fromType<QString>()), "null", "NULL"},
        {"other type", QVariant(QStringList{QStringLiteral("x")}), "null", "NULL"},
    };
    for (const Case &c : cases) {
        sqlite3_stmt *rawStatement = nullptr;
        // ?1 names the same parameter three times, so one bound value fills them all. The cast
        // makes length count bytes; on text it would stop at the first NUL and give 1 for "a\0b"
        // instead of 3.
        ASSERT_EQ(sqlite3_prepare_v2(db.get(), "SELECT typeof(?1), length(CAST(?1 AS BLOB)), quote(?1)", -1,
                                     &rawStatement, nullptr),
                  SQLITE_OK);
        const std::unique_ptr<sqlite3_stmt, Closer> statement(rawStatement);
        // Binding has to come before the first step, as SQLite refuses to bind to a statement that
        // is running.
        ASSERT_EQ(SqliteBind::bindAll(statement.get(), {c.value}), SQLITE_OK) << c.name;
        ASSERT_EQ(sqlite3_step(statement.get()), SQLITE_ROW) << c.name;
        EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 0)), c.type) << c.name;
        // The text with a NUL is checked by its byte length, because a C string comparison would
        // end at the NUL.
        if (c.quoted)
            EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 2)), c.quoted) << c.name;
        else
            EXPECT_EQ(sqlite3_column_int(statement.get(), 1), 3) << c.name << ": the NUL and what follows it are kept";
    }
}

TEST(SqliteBindTest, BindAllReportsAPositionTheStatementLacks)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, Closer> db(raw);
    sqlite3_stmt *rawStatement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(), "SELECT ?", -1, &rawStatement, nullptr), SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, Closer> statement(rawStatement);
    // The statement has one placeholder, so the second value has no position and SQLite's range
    // error is returned.
    EXPECT_EQ(SqliteBind::bindAll(statement.get(), {1, 2}), SQLITE_RANGE);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
