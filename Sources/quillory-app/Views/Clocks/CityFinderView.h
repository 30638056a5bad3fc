#pragma once

#include <QAbstractButton>
#include <QSet>
#include <QWidget>

#include <functional>

class QLineEdit;
class QVBoxLayout;

// The panel in which the user picks a place for a new world clock: a title, a search field and
// the places CityFinder lists for it. A pick calls `pick` with the identifier; the panel stays
// open, since closing it is the caller's business.
class CityFinderView final : public QWidget {
    Q_OBJECT

public:
    CityFinderView(const QString &title, QSet<QString> skip, std::function<void(const QString &)> pick,
                   QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    QLineEdit *field() const { return search; }
    // The clickable rows shown now, top to bottom.
    QList<QAbstractButton *> rows() const { return shownRows; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void pickFirst();

    QSet<QString> skip;
    std::function<void(const QString &)> pick;
    QLineEdit *search;
    QVBoxLayout *list;
    QList<QAbstractButton *> shownRows;
};
