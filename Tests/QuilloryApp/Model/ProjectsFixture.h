#pragma once

#include "QuilloryApp/Support/ModelFixture.h"

#include "Connectors/Connector.h"
#include "UndoManager.h"

namespace ProjectsFixture {

// A source that is never read: launch leaves the seeded index as the test wrote it.
class Unreadable final : public Connector {
public:
    explicit Unreadable(Source source) : Connector(source) {}
    Access access() const override { return Access::denied; }
    QCoro::Task<bool> requestAccess() const override { co_return false; }
    QCoro::Task<QList<Item>> fetch() const override { co_return QList<Item>{}; }
};

// A model over a seeded index whose sources are never read, with an undo manager as the
// window hands one over, each registration outside a group its own step.
class Test : public ModelFixture::Test {
protected:
    std::unique_ptr<AppModel> open(const QList<Item> &items = {})
    {
        seed(items);
        AppModel::Environment environment = this->environment();
        environment.makeConnector = [](Source source, EventStore *) -> std::unique_ptr<Connector> {
            return std::make_unique<Unreadable>(source);
        };
        auto model = std::make_unique<AppModel>(LaunchOptions::parse(QStringList{QStringLiteral("quillory")}), environment);
        spin();
        undo.setGroupsByEvent(false);
        model->undo = &undo;
        return model;
    }

    static QStringList itemsOf(const QList<Member> &members)
    {
        QStringList items;
        for (const Member &member : members)
            items.append(member.item);
        return items;
    }

    QStringList memberItems(AppModel &model, const QString &project) const { return itemsOf(model.index().members(project)); }

    UndoManager undo;
};

inline Item titled(Source source, const QString &key, const QString &title)
{
    return ItemFactory::item(source, key, title);
}

} // namespace ProjectsFixture
