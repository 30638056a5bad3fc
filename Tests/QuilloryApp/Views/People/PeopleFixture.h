#pragma once

// A small index of people for the People and person page tests: contacts and the items that name
// them, on a virtual clock at a fixed instant in New York, in the en_US locale, with a workspace
// that records what it is asked to open.
#include "QuilloryApp/Support/ModelFixture.h"
#include "Workspace.h"

#include <QLocale>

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

class Test : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        clock.set(now);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    ModelFixture::ScopedMachineZone machine{"America/New_York"};
    const Date now = ModelFixture::at("America/New_York", 2025, 3, 12, 9, 30);
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
};

} // namespace PeopleFixture
