#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

// What one logged agent action did: the agent in the secondary colour, " · " and the action's
// line in the primary colour, in at most two lines, the second cut short with an ellipsis when
// more is left.
class ActivityLine final : public QWidget {
    Q_OBJECT

public:
    // One line as drawn: its text, and how many of its first characters are the agent's.
    struct Line {
        QString text;
        qsizetype agent = 0;

        friend bool operator==(const Line &, const Line &) = default;
    };

    explicit ActivityLine(QWidget *parent = nullptr);

    void setTexts(const QString &agent, const QString &line);
    // The words broken at word boundaries (else anywhere) into lines of `width`. Line feeds
    // read as spaces.
    static QList<Line> lines(const QString &agent, const QString &line, const QFont &font, qreal width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

    void changeEvent(QEvent *event) override;

private:
    // The lines at a width, kept until the texts or the font change: a layout asks for the
    // same few widths many times.
    const QList<Line> &measured(int width) const;

    QString agent;
    QString line;
    mutable QHash<int, QList<Line>> cut;
};
