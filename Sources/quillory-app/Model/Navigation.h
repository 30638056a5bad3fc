#pragma once

#include "Model/History.h"
#include "Model/Observed.h"
#include "Model/Pane.h"
#include "Model/Place.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Where the main window is: its page, its search and the history Back and Forward step
// through. Setting another page or starting a search records the place being left.
class Navigation : public QObject {
    Q_OBJECT
public:
    using Places = History<Place>;
    // The title of a place, as Back and Forward name it.
    using Namer = std::function<QString(const Place &place)>;

    explicit Navigation(Namer namer, QObject *parent = nullptr);

    // The current place: the page (home when none) and the search as typed when it holds
    // more than blanks and tabs.
    Place here() const;
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    std::optional<QString> backName() const;
    std::optional<QString> forwardName() const;

    QUILLORY_OBSERVED_CUSTOM(std::optional<Pane>, selection, setSelection) = Pane{};
    QUILLORY_OBSERVED_CUSTOM(QString, search, setSearch);
    QUILLORY_OBSERVED(Places, history, setHistory) = Places(60);

private:
    // Records a place in the history, announcing the change.
    void visit(const Place &place);
    void step(bool back);

    Namer name;
    // A Back or Forward under way restores a place without recording one.
    bool stepping = false;
};
