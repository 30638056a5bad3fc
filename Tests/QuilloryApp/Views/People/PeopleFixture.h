#pragma once

// A small index of people for the People and person page tests: contacts and the items that name
// them, at the page tests' instant in New York, with a workspace that records what it is asked to
// open.
#include "Model/AppModel.h"
#include "QuilloryApp/Support/PageFixture.h"
#include "Views/Main/ModelParts.h"
#include "Views/People/PeoplePage.h"
#include "Views/People/PeopleView.h"
#include "Views/People/PersonPage.h"
#include "Views/People/PersonView.h"
#include "Views/Rows/RowParts.h"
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

// The pages and their views made from the model's parts, as the page table makes them.
inline PeoplePage peoplePage(const AppModel &model)
{
    return PeoplePage(model.items(), model.sources(), model.time());
}

inline PersonPage personPage(const AppModel &model, const QString &id)
{
    return PersonPage(model.items(), model.privacy(), model.time(), id);
}

inline PeopleView peopleView(AppModel &model)
{
    return PeopleView(ModelParts::rows(model), model.items(), model.sources(), model.changes());
}

inline PersonView personView(AppModel &model, const QString &id)
{
    return PersonView(ModelParts::rows(model), model.items(), model.privacy(), model.changes(), id);
}

class Test : public PageFixture::Test {
protected:
    Test() : PageFixture::Test(PageFixture::newYork, PageFixture::Start::seeded) {}

    const Date now = instant;
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
};

} // namespace PeopleFixture
