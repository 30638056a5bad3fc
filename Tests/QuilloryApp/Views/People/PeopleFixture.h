#pragma once

// A small index of people for the People and person page tests: contacts and the items that name
// them, at the page tests' instant in New York, with a workspace that records what it is asked to
// open.
#include "QuilloryApp/Support/PageFixture.h"
#include "Workspace.h"

namespace PeopleFixture {

inline Item with(Source source, const QString &key, const QString &title, std::optional<Date> when, const QStringList &handles)
{
    Item item = ItemFactory::item(source, key, title);
    item.modified = when;
    item.handles = handles;
    return item;
}

inline Item contact(const QString &key, const QString &name, const QStringList &handles, const QString &snippet = {})
{
    Item item = ItemFactory::item(Source::contacts, key, name);
    item.handles = handles;
    item.snippet = snippet;
    return item;
}

class Test : public PageFixture::Test {
protected:
    Test() : PageFixture::Test(PageFixture::newYork, PageFixture::Start::seeded) {}

    const Date now = instant;
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
};

} // namespace PeopleFixture
