#pragma once

#include "Model/Item.h"
#include "Views/Home/RowsCard.h"

#include <QList>
#include <QPointer>

class AppModel;

// The Recent card: the newest notes, stickies, documents, memos and files across the document
// sources, each with its app's icon.
class RecentCard final : public RowsCard {
public:
    explicit RecentCard(AppModel &model);

    const QList<Item> &items() const { return read; }
    CardBody::Lines lines() const override;
    std::optional<NoteLine> note() const override;
    QList<HomeRow> rows(int count) const override;

    // The second line: the app, and the folder or list when it says more than the app's name.
    static QString place(const Item &item);

private:
    QPointer<AppModel> model;
    Date now;
    bool anyConnected;
    QList<Item> read;
};
