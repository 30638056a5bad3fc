#pragma once

#include "Views/Rows/ListRow.h"

#include <QWidget>

class QLabel;

// The muted note a page shows in place of an empty list: the text at 13 in the secondary
// colour across the full width, inset 14, on an unlit panel.
class Quiet final : public QWidget {
    Q_OBJECT

public:
    explicit Quiet(const QString &text, QWidget *parent = nullptr);
    // The note as a row of a page's list, under `key`.
    static ListRow row(QString key, QString text);

    QString text() const;

private:
    QLabel *label;
};
