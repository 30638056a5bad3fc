#pragma once

#include "Date.h"
#include "Views/Ask/MarkdownReader.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;
class InlineMarkdown;
class QVBoxLayout;

// An answer as it streams in, drawn as InlineMarkdown draws it. Each snapshot is read again only
// from the point where MarkdownReader settled, and the answer is shown in parts of whole lines,
// one label each, cut where a line begins and no mark is open: a snapshot lays out again only
// the parts whose text changed, mostly the last, so each word of a long answer costs what its
// last lines cost. A streaming answer is laid out at most once per `pace`: the snapshots between
// wait for the next. An answer shorter than `partLength` stays in one label; a new width puts the
// answer back into one label, cut again as it grows.
class AnswerText final : public QWidget {
public:
    // The last part is cut once it holds more shown characters than this.
    static constexpr qsizetype partLength = 600;
    // Seconds between two layouts of a changing answer.
    static constexpr double pace = 0.05;

    explicit AnswerText(AppModel &model, QWidget *parent = nullptr);

    void setMarkdown(const QString &text);
    // The labels the answer is shown in, top to bottom.
    QList<InlineMarkdown *> parts() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    using Pieces = QList<MarkdownReader::Piece>;
    struct Part {
        InlineMarkdown *label;
        qsizetype start;
        QString rich;
    };

    void draw(const QString &text);
    void startOver();
    void showParts(const Pieces &pieces, qsizetype end);
    void cutLast(const Pieces &pieces, qsizetype end);
    void keepFrom(qsizetype start);
    void dropAfter(qsizetype index);

    QPointer<AppModel> model;
    QVBoxLayout *column;
    QString source;
    QString wanted;
    std::optional<Date> drawnAt;
    bool waiting = false;
    bool plain = false;
    // Where reading goes on in the source, and the pieces read for good before it, from the
    // shown character `keptFrom` on: the start of the first part that may still change.
    qsizetype readFrom = 0;
    qsizetype keptFrom = 0;
    Pieces kept;
    QList<Part> shown;
    int cutWidth = -1;
};
