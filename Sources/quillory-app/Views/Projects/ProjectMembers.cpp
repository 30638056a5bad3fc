#include "Views/Projects/ProjectMembers.h"

#include "Model/AppModel.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"

ProjectMembers::ProjectMembers(AppModel &model) : model(&model) {}

const QList<Item> &ProjectMembers::read(const QString &project)
{
    if (!model) {
        readFor.reset();
        items.clear();
        return items;
    }
    const PrivacyGate &privacy = model->privacy();
    Key now{project, model->revision(), privacy.privateIDs(), privacy.privateHandles(), privacy.privateKeys()};
    if (readFor != now) {
        items = model->projectBook().projectItems(project);
        readFor = std::move(now);
    }
    return items;
}
