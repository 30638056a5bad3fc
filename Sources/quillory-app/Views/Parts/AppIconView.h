#pragma once

#include <QString>
#include <QWidget>

// An app's icon by bundle identifier as a widget of a fixed square size, drawn at an opacity.
class AppIconView final : public QWidget {
    Q_OBJECT

public:
    AppIconView(int size, QWidget *parent = nullptr);

    QString bundleID() const { return bundle; }
    qreal opacity() const { return shownOpacity; }
    void setApp(const QString &bundleID, qreal opacity = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString bundle;
    qreal shownOpacity = 1;
};
