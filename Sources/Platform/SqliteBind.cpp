/*
 * Binds C++ and Qt values to the parameters of a prepared SQLite statement, with overloads by
 * value type. The QVariant overload picks a typed one from the variant's stored type, and bindAll
 * feeds it a list in order. SQLite's result code is handed back, so the caller must check it.
 */
#include "SqliteBind.h"

#include <sqlite3.h>

int SqliteBind::bind(sqlite3_stmt *statement, int position, std::nullopt_t)
{
    return sqlite3_bind_null(statement, position);
}

int SqliteBind::bind(sqlite3_stmt *statement, int position, bool value)
{
    return sqlite3_bind_int64(statement, position, value ? 1 : 0);
}

int SqliteBind::bind(sqlite3_stmt *statement, int position, qint64 value)
{
    return sqlite3_bind_int64(statement, position, value);
}

int SqliteBind::bind(sqlite3_stmt *statement, int position, double value)
{
    return sqlite3_bind_double(statement, position, value);
}

int SqliteBind::bind(sqlite3_stmt *statement, int position, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // The UTF-8 bytes die with this call, so SQLITE_TRANSIENT has SQLite take its own copy.
    return sqlite3_bind_text64(statement, position, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

int SqliteBind::bind(sqlite3_stmt *statement, int position, const QByteArray &value)
{
    // A null QByteArray has no data pointer, which SQLite would bind as NULL; empty bytes stay bytes.
    static const char none = 0;
    // For a null array the size is 0, so the placeholder byte is never read; its address just has
    // to be non-null.
    return sqlite3_bind_blob64(statement, position, value.isNull() ? &none : value.constData(),
                               sqlite3_uint64(value.size()), SQLITE_TRANSIENT);
}

int SqliteBind::bind(sqlite3_stmt *statement, int position, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return bind(statement, position, std::nullopt);
    switch (value.typeId()) {
    case QMetaType::Bool: return bind(statement, position, value.toBool());
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    // The cast selects the qint64 overload; a plain int would be ambiguous between bool, qint64
    // and double.
    case QMetaType::ULongLong: return bind(statement, position, qint64(value.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double: return bind(statement, position, value.toDouble());
    case QMetaType::QString: return bind(statement, position, value.toString());
    case QMetaType::QByteArray: return bind(statement, position, value.toByteArray());
    default: return bind(statement, position, std::nullopt);
    }
}

int SqliteBind::bindAll(sqlite3_stmt *statement, const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        // values.at(0) goes to position 1. A list longer than the statement's parameters stops
        // with SQLITE_RANGE; parameters beyond a shorter list keep their earlier binding, NULL on
        // a fresh statement.
        if (const int result = bind(statement, int(i) + 1, values.at(i)); result != SQLITE_OK)
            return result;
    }
    return SQLITE_OK;
}
