#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

// The column of a page's groups inside its scroll area: each group is built only when it comes
// near the visible part of the area, and stands as an empty block of its estimated height
// until then.
class LazyColumn final : public QWidget {
    Q_OBJECT

public:
    struct Part {
        std::function<QWidget *()> build;
        int estimate = 0;
    };

    explicit LazyColumn(QScrollArea &area, QWidget *parent = nullptr);

    // Drops every part and takes these; the ones in view are built at once.
    void setParts(QList<Part> parts);
    qsizetype count() const { return parts.size(); }
    // The part's widget; null while it is not built.
    QWidget *part(qsizetype at) const;
    qsizetype built() const;
    // Builds the parts that lie within a screen of the visible part of the area.
    void buildVisible();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot {
        Part part;
        QWidget *shown = nullptr;
        bool built = false;
    };

    QPointer<QScrollArea> area;
    QVBoxLayout *column;
    QList<Slot> parts;
};
