#pragma once

#include <QWidget>

class QLabel;

// What a page shows when it has nothing to show: a large symbol, a label and a description,
// centred in the page.
class Unavailable final : public QWidget {
    Q_OBJECT

public:
    Unavailable(const QString &symbol, const QString &label, const QString &description, QWidget *parent = nullptr);

    QString label() const;
    QString description() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *title;
    QLabel *text;
};
