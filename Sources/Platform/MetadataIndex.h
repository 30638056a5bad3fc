#pragma once

#include "Date.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// File metadata queries, as the document, drive and Finder sources ask them: the configured
// roots (the home folder unless set otherwise) are walked and each file and folder is tested
// against a query in the metadata query language, for example
//   kMDItemContentType == "com.apple.iwork.pages.*" || kMDItemContentType == "com.microsoft.word.*"
//   kMDItemLastUsedDate >= $time.today(-14) && kMDItemContentType != "public.folder"
// Text values are patterns in which "*" stands for any run of characters ("c" after the closing
// quote ignores case, "d" ignores diacritics); dates compare with $time.today(N) (the start of
// the local day N days from today), $time.now(N) (N seconds from now) or a number of seconds
// since 2001-01-01. An entry that lacks an attribute matches no comparison of it. Types come
// from the type registry, tags from the extended attribute below, last-used dates from the
// desktop's recently-used list and else the access time.
namespace MetadataIndex {

struct Entry {
    QString path;
    QString name;                 // the file name, extension included
    std::optional<Date> modified; // content modification
    std::optional<Date> changed;  // file-system change
    QString kind;                 // the desktop's description of the file type
    QStringList tags;             // stored tag texts: a name, optionally "\n" and a colour number
    std::optional<Date> lastUsed;
    QString contentType;          // a uniform type identifier; "public.folder" for folders

    bool operator==(const Entry &) const = default;
};

// Where a query without scopes looks.
QStringList roots();
// Sets the roots; none goes back to the home folder.
void setRoots(const std::optional<QStringList> &roots);

// Whether the text is a well-formed query.
bool isValid(const QString &query);

// The entries below the scopes (or the roots) that match the query, newest modification
// first (entries without one last, ties in walk order), at most limit of them. A malformed
// query answers no entries. Folders whose names begin with "." are listed but not entered.
QList<Entry> search(const QString &query, const std::optional<QStringList> &scopes, int limit);

// The extended attribute that holds a file's tags: a property list (binary as written here)
// holding an array of texts.
inline constexpr char tagAttribute[] = "user.com.apple.metadata:_kMDItemUserTags";
// The freedesktop tag attribute: names separated by commas.
inline constexpr char desktopTagAttribute[] = "user.xdg.tags";

// The raw bytes of the tag attribute; none when the file has none or it cannot be read.
std::optional<QByteArray> tagAttributeBytes(const QString &path);
// The texts of a stored tag list; none unless the bytes are a property list (any format)
// whose top level is an array of texts.
std::optional<QStringList> parseTagList(const QByteArray &bytes);
// The file's tag names as the file system keeps them: from the tag attribute, else from the
// freedesktop tag attribute; empty when neither can be read.
QStringList tagNames(const QString &path);
// Replaces the file's tag names. A name already stored with a colour keeps it. Throws
// std::system_error when the attribute cannot be written.
void setTagNames(const QString &path, const QStringList &names);

}
