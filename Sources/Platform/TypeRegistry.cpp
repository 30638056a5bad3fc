/*
 * Answers questions about type identifiers from one constant table, built on first use. Each
 * declaration row is spread over three hashes: parents by identifier, extensions by identifier,
 * and identifiers by extension. An extension lookup goes through the third hash and then filters
 * the candidates by walking up the first, the same walk that answers conforms. Nothing changes the
 * table after it is built, so adding a type means adding a row.
 */
#include "TypeRegistry.h"

#include <QHash>
#include <QStringList>

namespace {

// One row of the table. Parents are the direct ones only, since further ancestors are found by
// walking; extensions are written without the dot, the preferred one first.
struct Declaration {
    const char *identifier;
    QStringList parents;
    QStringList extensions;
};

// The rows indexed for lookup. Every declared identifier is a key in both parents and extensions,
// even when its list is empty, so presence in parents is what marks a type as declared.
struct Registry {
    QHash<QString, QStringList> parents;
    QHash<QString, QStringList> extensions;
    // Extension (lower case) to the identifiers that claim it, in declaration order.
    QHash<QString, QStringList> byExtension;
};

// The types of documents, pictures, recordings and archives that the sources hand us.
const Registry &registry()
{
    // A function-local static is initialised once, even when several threads make the first call,
    // so callers share one table and none is rebuilt.
    static const Registry table = [] {
        // A type may have several parents: public.svg-image is both an image and XML. Packages
        // such as com.apple.rtfd hang below public.directory and not public.data, so
        // typeForExtension("rtfd") finds nothing with its default filter but succeeds with
        // public.item.
        const Declaration declarations[] = {
            {"public.item", {}, {}},
            {"public.content", {}, {}},
            {"public.composite-content", {"public.content"}, {}},
            {"public.data", {"public.item"}, {}},
            {"public.directory", {"public.item"}, {}},
            {"public.folder", {"public.directory"}, {}},
            {"com.apple.package", {"public.directory"}, {}},
            {"public.archive", {"public.data"}, {}},
            {"public.zip-archive", {"public.archive"}, {"zip"}},
            {"org.gnu.gnu-zip-archive", {"public.archive"}, {"gz", "gzip"}},
            {"public.tar-archive", {"public.archive"}, {"tar"}},

            {"public.text", {"public.data", "public.content"}, {}},
            {"public.plain-text", {"public.text"}, {"txt", "text"}},
            {"public.utf8-plain-text", {"public.plain-text"}, {}},
            {"public.delimited-values-text", {"public.text"}, {}},
            {"public.comma-separated-values-text", {"public.delimited-values-text"}, {"csv"}},
            {"public.tab-separated-values-text", {"public.delimited-values-text"}, {"tsv"}},
            {"net.daringfireball.markdown", {"public.plain-text"}, {"md", "markdown"}},
            {"public.rtf", {"public.text"}, {"rtf"}},
            {"com.apple.rtfd", {"com.apple.package", "public.composite-content"}, {"rtfd"}},
            {"public.html", {"public.text"}, {"html", "htm"}},
            {"public.xml", {"public.text"}, {"xml"}},
            {"public.json", {"public.text"}, {"json"}},
            {"public.source-code", {"public.plain-text"}, {}},
            {"public.script", {"public.source-code"}, {}},
            {"public.shell-script", {"public.script"}, {"sh", "command"}},
            {"public.python-script", {"public.script"}, {"py"}},
            {"public.vcard", {"public.text"}, {"vcf", "vcard"}},
            {"com.apple.ical.ics", {"public.text"}, {"ics"}},
            {"public.log", {"public.plain-text"}, {"log"}},

            {"public.image", {"public.data", "public.content"}, {}},
            {"public.jpeg", {"public.image"}, {"jpg", "jpeg", "jpe"}},
            {"public.png", {"public.image"}, {"png"}},
            {"com.compuserve.gif", {"public.image"}, {"gif"}},
            {"public.tiff", {"public.image"}, {"tif", "tiff"}},
            {"com.microsoft.bmp", {"public.image"}, {"bmp"}},
            {"public.heic", {"public.heif-standard"}, {"heic"}},
            {"public.heif-standard", {"public.image"}, {"heif"}},
            {"org.webmproject.webp", {"public.image"}, {"webp"}},
            {"public.svg-image", {"public.image", "public.xml"}, {"svg"}},
            {"com.apple.icns", {"public.image"}, {"icns"}},
            {"com.microsoft.ico", {"public.image"}, {"ico"}},
            {"public.camera-raw-image", {"public.image"}, {}},
            {"com.adobe.raw-image", {"public.camera-raw-image"}, {"dng"}},
            {"com.canon.cr2-raw-image", {"public.camera-raw-image"}, {"cr2"}},
            {"com.nikon.raw-image", {"public.camera-raw-image"}, {"nef"}},

            {"public.audiovisual-content", {"public.data", "public.content"}, {}},
            {"public.movie", {"public.audiovisual-content"}, {}},
            {"public.video", {"public.movie"}, {}},
            {"com.apple.quicktime-movie", {"public.movie"}, {"mov", "qt"}},
            {"public.mpeg-4", {"public.movie"}, {"mp4", "mpeg4"}},
            {"com.apple.m4v-video", {"public.movie"}, {"m4v"}},
            {"public.mpeg", {"public.movie"}, {"mpg", "mpeg"}},
            {"public.avi", {"public.movie"}, {"avi"}},
            {"public.3gpp", {"public.movie"}, {"3gp", "3gpp"}},
            {"org.matroska.mkv", {"public.movie"}, {"mkv"}},
            {"org.webmproject.webm", {"public.movie"}, {"webm"}},
            {"public.audio", {"public.audiovisual-content"}, {}},
            {"public.mp3", {"public.audio"}, {"mp3"}},
            {"public.mpeg-4-audio", {"public.audio"}, {}},
            {"com.apple.m4a-audio", {"public.mpeg-4-audio"}, {"m4a"}},
            {"com.microsoft.waveform-audio", {"public.audio"}, {"wav", "wave"}},
            {"public.aiff-audio", {"public.audio"}, {"aif", "aiff"}},
            {"public.aac-audio", {"public.audio"}, {"aac"}},
            {"org.xiph.flac", {"public.audio"}, {"flac"}},
            {"com.apple.coreaudio-format", {"public.audio"}, {"caf"}},

            {"com.adobe.pdf", {"public.data", "public.composite-content"}, {"pdf"}},
            {"com.apple.iwork.pages.sffpages", {"public.data", "public.composite-content"}, {"pages"}},
            {"com.apple.iwork.numbers.sffnumbers", {"public.data", "public.composite-content"}, {"numbers"}},
            {"com.apple.iwork.keynote.sffkey", {"public.data", "public.composite-content"}, {"key"}},
            {"org.openxmlformats.openxml", {"public.zip-archive"}, {}},
            {"org.openxmlformats.wordprocessingml.document",
             {"org.openxmlformats.openxml", "public.composite-content"}, {"docx"}},
            {"org.openxmlformats.spreadsheetml.sheet",
             {"org.openxmlformats.openxml", "public.composite-content"}, {"xlsx"}},
            {"org.openxmlformats.presentationml.presentation",
             {"org.openxmlformats.openxml", "public.composite-content"}, {"pptx"}},
            {"com.microsoft.word.doc", {"public.data", "public.composite-content"}, {"doc"}},
            {"com.microsoft.excel.xls", {"public.data", "public.composite-content"}, {"xls"}},
            {"com.microsoft.powerpoint.ppt", {"public.data", "public.composite-content"}, {"ppt"}},
            {"org.oasis-open.opendocument.text", {"public.zip-archive", "public.composite-content"}, {"odt"}},
            {"org.oasis-open.opendocument.spreadsheet", {"public.zip-archive", "public.composite-content"}, {"ods"}},
            {"org.idpf.epub-container", {"public.zip-archive", "public.composite-content"}, {"epub"}},
            {"com.apple.freeform.board", {"public.data", "public.composite-content"}, {"freeform"}},
        };
        Registry built;
        // Parents are kept as names and followed only once the table is complete, so a row may
        // stand above its parent's, as public.heic does above public.heif-standard.
        for (const Declaration &declaration : declarations) {
            const QString identifier = QString::fromLatin1(declaration.identifier);
            // insert replaces an earlier entry, so an identifier listed twice would keep only its
            // last parents and extensions, while byExtension would still gather both rows.
            // Identifiers must be unique.
            built.parents.insert(identifier, declaration.parents);
            built.extensions.insert(identifier, declaration.extensions);
            // The extension is stored as written, but typeForExtension looks it up in lower case;
            // one written with capitals would never be found.
            for (const QString &extension : declaration.extensions)
                built.byExtension[extension].append(identifier);
        }
        return built;
    }();
    return table;
}

// Walks depth first from type up through its parents, in declared order, until parent turns up.
// For public.svg-image and public.text, the branch through public.image ends without a hit, then
// public.xml leads to public.text and the answer is true.
bool conformsIn(const Registry &table, const QString &type, const QString &parent, int depth)
{
    if (type == parent)
        return true;
    // The table is a tree a few levels deep; the bound only guards against a cycle slipping in.
    if (depth > 16)
        return false;
    const auto found = table.parents.constFind(type);
    if (found == table.parents.constEnd())
        return false;
    for (const QString &next : *found) {
        // Each step up adds one to depth. The longest chain in the table, public.python-script to
        // public.item, needs six, so the bound leaves room for deeper rows.
        if (conformsIn(table, next, parent, depth + 1))
            return true;
    }
    return false;
}

} // namespace

namespace TypeRegistry {

// Candidates are tried in declaration order and the first that conforms wins. Each extension has a
// single claimant at present; if another row claims one too, its position decides which type is
// returned.
std::optional<QString> typeForExtension(const QString &extension, const QString &conformingTo)
{
    if (extension.isEmpty())
        return std::nullopt;
    const Registry &table = registry();
    const auto found = table.byExtension.constFind(extension.toLower());
    if (found == table.byExtension.constEnd())
        return std::nullopt;
    for (const QString &type : *found) {
        if (conformsIn(table, type, conformingTo, 0))
            return type;
    }
    return std::nullopt;
}

bool isDeclared(const QString &type)
{
    return registry().parents.contains(type);
}

std::optional<QString> preferredExtension(const QString &type)
{
    // value gives an empty list for an unknown key, so an undeclared type and a declared one
    // without extensions, such as public.image, both end in none. public.jpeg gives jpg.
    const QStringList extensions = registry().extensions.value(type);
    if (extensions.isEmpty())
        return std::nullopt;
    return extensions.first();
}

bool conforms(const QString &type, const QString &parent)
{
    const Registry &table = registry();
    // This test has to come first: conformsIn returns true for equal names before it looks in the
    // table, so an undeclared type would conform to itself.
    if (!table.parents.contains(type))
        return false;
    return conformsIn(table, type, parent, 0);
}

} // namespace TypeRegistry
