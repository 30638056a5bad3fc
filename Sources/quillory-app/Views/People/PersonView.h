#pragma once

#include "Date.h"
#include "Views/Rows/ListPage.h"

#include <QPointer>

#include <optional>

class AppModel;

// The page of one person: the head with the name, the buttons that start a message or a mail
// or open Contacts, the events still to come together, then what each app holds that names
// them. Drawn again once per turn of the event loop when the index, the private marks or the
// day change, and at the tick that sees an event of "Coming up together" end.
class PersonView final : public ListPage {
    Q_OBJECT

public:
    PersonView(AppModel &model, QString id, QWidget *parent = nullptr);

    void refresh();

private:
    QPointer<AppModel> model;
    const QString id;
    std::optional<Date> movesAt;
};
