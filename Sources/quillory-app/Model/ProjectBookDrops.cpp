// Drops onto projects: items of the application's own lists, addresses, files and text, read
// after the drop and added as one undo step.
#include "Model/ProjectBook.h"

#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/Author.h"
#include "Model/DropProvider.h"

#include <QUrl>

namespace {


// Where a dropped file may already be indexed, in the order asked.
const QList<Source> &fileSources()
{
    // Asked in this order by addDropped, which stops at the first source that holds the path.
    // Finder stands last, so a document application's item for a file wins over Finder's item for
    // the same file.
    static const QList<Source> sources{
        Source::textedit, Source::pages, Source::numbers, Source::keynote, Source::preview, Source::word, Source::excel,
        Source::powerpoint, Source::icloud, Source::googledrive, Source::onedrive, Source::dropbox, Source::finder,
    };
    return sources;
}

} // namespace

// Decides from what the providers say they offer, without loading anything, so the answer comes at
// once. One usable provider is enough to accept the drop; the others are passed over.
bool ProjectBook::takeDrop(const QList<std::shared_ptr<DropProvider>> &providers, const QString &project)
{
    QList<std::shared_ptr<DropProvider>> taken;
    for (const std::shared_ptr<DropProvider> &provider : providers) {
        if (provider->conformsTo(DropProvider::itemType) || provider->conformsTo(DropProvider::urlType) || provider->canLoadText())
            taken.append(provider);
    }
    if (taken.isEmpty())
        return false;
    // The task holds its own list of shared pointers, which keeps the providers alive after this
    // call has returned.
    model.tasks().start([this, taken, project]() -> MainTask {
        // One after another, so that the members come in the order of the dragged things.
        QList<Dropped> things;
        for (const std::shared_ptr<DropProvider> &provider : taken) {
            QCoro::Task<std::optional<Dropped>> load = loadDropped(provider);
            // A provider that yields nothing is skipped, and the rest of the drop still goes in.
            if (const std::optional<Dropped> thing = co_await std::move(load))
                things.append(*thing);
        }
        // Loading is finished before the step opens. The block holds no wait, so no other edit can
        // slip into the same undo step between two of these adds.
        model.asOneStep([&] {
            for (const Dropped &thing : std::as_const(things)) {
                switch (thing.kind) {
                case Dropped::Kind::id:
                    addToProject(QStringList{thing.text}, project, Author::you);
                    break;
                case Dropped::Kind::url:
                    addDropped(thing.url, project);
                    break;
                case Dropped::Kind::text:
                    addDropped(thing.text, project);
                    break;
                }
            }
        });
    });
    return true;
}

void ProjectBook::addDropped(const QString &text, const QString &project)
{
    const QString trimmed = text.trimmed();
    // The index is asked first, so text that is the id of an indexed item is taken as that item
    // and not read as an address.
    if (model.index().item(trimmed)) {
        addToProject(QStringList{trimmed}, project, Author::you);
        return;
    }
    if (trimmed.startsWith(QLatin1String("http")) && QUrl(trimmed, QUrl::StrictMode).isValid())
        addToProject(QStringList{QStringLiteral("link:") + trimmed}, project, Author::you);
}

void ProjectBook::addDropped(const QUrl &url, const QString &project)
{
    QString id;
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        // Stands when no source below has the path indexed.
        id = QStringLiteral("file:") + path;
        for (Source source : fileSources()) {
            const QString indexed = rawValue(source) + QLatin1Char(':') + path;
            if (model.index().item(indexed)) {
                id = indexed;
                break;
            }
        }
    } else {
        // The encoded form writes a blank in the path as %20.
        id = QStringLiteral("link:") + url.toString(QUrl::FullyEncoded);
    }
    addToProject(QStringList{id}, project, Author::you);
}
