#pragma once

#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

// The heading line of a section: an app icon and a symbol when given, the caption, and a count
// at the right edge when there is one to show.
class SectionHead : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString label;
        std::optional<QString> bundleID;
        std::optional<QString> symbol;
        std::optional<qint64> count;
        bool operator==(const Content &) const = default;
    };

    // Where each part goes in a line of a given size; absent parts have no place.
    struct Layout {
        std::optional<QRectF> icon;
        std::optional<QRectF> symbol;
        QRectF label;
        std::optional<QRectF> count;
    };

    explicit SectionHead(Content content, QWidget *parent = nullptr);

    const Content &content() const { return shown; }
    void setContent(const Content &content);

    // The count as shown: plain digits, nothing for a count below 1.
    static std::optional<QString> countText(const std::optional<qint64> &count);
    static Layout layout(const Content &content, const QRectF &rect);
    // The height of the line: the icon's, the caption's or the count's, whichever is tallest.
    static qreal lineHeight();
    static void paint(QPainter &painter, const QRectF &rect, const Content &content, const QPalette &palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Content shown;
};
