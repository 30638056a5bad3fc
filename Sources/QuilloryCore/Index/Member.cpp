/*
 * Builds the members a project holds from indexed items, links and files, stamping each with the
 * current time. Links and files get a prefixed identity while an indexed item keeps its bare id,
 * and that identity is what tells members of one project apart.
 */
#include "Member.h"

#include "Projects.h"

Member Member::of(const Item &item, const QString &project, const QString &by)
{
    return Member{project, item.id, rawValue(item.source), item.title.isEmpty() ? item.snippet : item.title,
                  item.url, Date::now(), by};
}

Member Member::link(const QString &project, const QString &url, const QString &title, const QString &by)
{
    return Member{project,
                  QStringLiteral("link:") + url,
                  QStringLiteral("safari"),
                  title.isEmpty() ? Projects::host(url) : title,
                  url,
                  Date::now(),
                  by};
}

Member Member::file(const QString &project, const QString &path, const QString &by)
{
    QStringView trimmed = path;
    // Without this "/a/Notes.rtfd/" would have an empty name; the size check leaves "/" standing.
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QString name = trimmed.mid(trimmed.lastIndexOf(u'/') + 1).toString();
    // A dot at position 0 starts a hidden name, not an extension: ".md" stays "preview", while
    // "a.MD" yields "md" and "textedit".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? name.mid(dot + 1).toLower() : QString();

    QString source = QStringLiteral("preview");
    if (extension == u"pages")
        source = QStringLiteral("pages");
    else if (extension == u"numbers")
        source = QStringLiteral("numbers");
    else if (extension == u"key")
        source = QStringLiteral("keynote");
    else if (extension == u"txt" || extension == u"rtf" || extension == u"rtfd" || extension == u"md")
        source = QStringLiteral("textedit");

    return Member{project, QStringLiteral("file:") + path, source, name, path, Date::now(), by};
}
