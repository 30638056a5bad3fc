/*
 * Turns a tree of QVariant values into a property list and writes it to a path, as binary or XML,
 * making the folders on the way. The conversion recurses through maps and lists, and the finished
 * tree is freed as soon as it has been serialized.
 */
#include "PlistFile.h"

#include "Date.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <cstdlib>

namespace {

// The caller owns the returned node. Adding it to a dict or array hands it over, so freeing the
// root frees the whole tree.
plist_t node(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), node(it.value()));
        return dict;
    }
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList())
            plist_array_append_item(array, node(item));
        return array;
    }
    case QMetaType::QDateTime: {
        // Rounding down keeps the microseconds from going negative: -1.25 becomes -2 whole seconds
        // and 750000 microseconds.
        const double seconds = Date::fromDateTime(value.toDateTime()).seconds;
        const double whole = std::floor(seconds);
        return plist_new_date(int32_t(whole), int32_t(std::lround((seconds - whole) * 1e6)));
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::Bool: return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong: return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double: return plist_new_real(value.toDouble());
    // Other types are stored as their text, so an invalid QVariant becomes an empty string.
    default: return plist_new_string(value.toString().toUtf8().constData());
    }
}

} // namespace

void Fixtures::plistFile(const QString &path, const QVariant &root, bool binary)
{
    plist_t plist = node(root);
    char *bytes = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(plist, &bytes, &length);
    else
        plist_to_xml(plist, &bytes, &length);
    plist_free(plist);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes, length);
    std::free(bytes);
}
