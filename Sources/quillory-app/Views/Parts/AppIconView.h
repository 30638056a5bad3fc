#pragma once

#include <QString>
#include <QWidget>

// An app's icon as a widget of a fixed size.
class AppIconView final : public QWidget {
    Q_OBJECT

public:
    AppIconView(QString bundleID, int size, QWidget *parent = nullptr);

    const QString &bundleID() const { return bundle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString bundle;
};
