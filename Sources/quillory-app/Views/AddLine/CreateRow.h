#pragma once

#include "Model/Dest.h"
#include "Model/Source.h"
#include "Views/Parts/MenuEntry.h"
#include "Views/Parts/SourceMenu.h"

#include <QWidget>

#include <functional>

class Chip;

// The row of "New" chips under an add line: four chips that pick the line's destination, one
// chip per installed document app, and chips for a new email or message; each has a menu. Of
// its two variants the titled one shows when it fits, else the one whose app chips show their
// icons alone, on two lines when even they do not fit on one. The installed apps are looked up
// when the row is made.
class CreateRow final : public QWidget {
    Q_OBJECT

public:
    using Pick = std::function<void(Dest)>;

    // The document apps offered, in order.
    static const QList<Source> &documentApps();

    CreateRow(const SourceMenu::Parts &parts, Pick pick, QWidget *parent = nullptr);

    // The variant showing: the titled one, or the one of icons.
    bool named() const;
    // The icons are on two lines: the apps under the destinations.
    bool stacked() const;
    QWidget *variant(bool named) const { return named ? titled : untitled; }
    // The menu of a destination chip: new here, open the app, and show all of it when connected.
    QList<MenuEntry> newMenu(const QString &noun, Dest dest, Source source) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *chips(bool named);
    Chip *chip(const std::optional<QString> &title, const QString &bundleID, std::function<void()> action, QWidget *parent);
    void choose();

    // A variant's widgets by line: "New" with the destinations, then the apps.
    struct Parts {
        QList<QWidget *> lead;
        QList<QWidget *> apps;
        bool stacked = false;
    };

    // What the chips open, switch and show through.
    SourceMenu::Parts appParts;
    Pick pick;
    QList<Source> installed;
    // The untitled variant's, then the titled one's.
    Parts partsOf[2];
    QWidget *titled;
    QWidget *untitled;
};
