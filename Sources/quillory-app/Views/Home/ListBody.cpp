#include "Views/Home/ListBody.h"

#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Views/Home/CardNote.h"
#include "Views/Home/HomeCard.h"
#include "Views/Home/HomeRowView.h"
#include "Views/Home/NextBlockView.h"

#include <QVBoxLayout>

namespace {

// What a piece stands for: pieces with the same keys in the same order are updated in place.
QString key(const CardPiece &piece)
{
    if (const auto *note = std::get_if<NoteLine>(&piece))
        return QStringLiteral("note:") + note->text + (note->connect ? QStringLiteral(":connect") : QString());
    if (const auto *block = std::get_if<NextBlock>(&piece))
        return QStringLiteral("next:") + block->event.id;
    return QStringLiteral("row:") + std::get<HomeRow>(piece).id;
}

qreal noteHeight(bool connect)
{
    // Measured once on a sample: the note's text, or its Connect button, and its insets.
    static qreal heights[2] = {-1, -1};
    qreal &height = heights[connect ? 1 : 0];
    if (height < 0) {
        Navigation navigation{[](const Place &) { return QString(); }};
        CardNote sample(navigation, QStringLiteral("Nothing"), connect ? std::optional<Source>(Source::calendar) : std::nullopt);
        height = sample.sizeHint().height();
    }
    return height;
}

// The built content: the pieces in a column, kept following the model's clock.
class PieceStack final : public QWidget {
public:
    PieceStack(AppModel &model, std::shared_ptr<ListBody::State> state, int rows) : model(&model), state(std::move(state)), rows(rows)
    {
        setObjectName(QStringLiteral("cardPieces"));
        column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(int(ListBody::spacing));
        place(this->state->card->pieces(rows));
        connect(&model, &AppModel::nowChanged, this, &PieceStack::follow);
    }

private:
    void place(const QList<CardPiece> &pieces)
    {
        while (QLayoutItem *item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        shown.clear();
        for (const CardPiece &piece : pieces) {
            QWidget *part = nullptr;
            if (const auto *note = std::get_if<NoteLine>(&piece))
                part = new CardNote(model->navigation(), note->text, note->connect, this);
            else if (const auto *block = std::get_if<NextBlock>(&piece))
                part = new NextBlockView(*model, *block, this);
            else
                part = new HomeRowView(*model, std::get<HomeRow>(piece), this);
            part->setFixedHeight(int(std::ceil(ListBody::height(piece))));
            column->addWidget(part);
            shown.append({key(piece), part});
        }
        column->addStretch(1);
    }

    void follow()
    {
        if (!model)
            return;
        std::unique_ptr<ListedCard> fresh = state->read();
        const QList<CardPiece> pieces = fresh->pieces(rows);
        const bool reshaped = fresh->lines().lower != state->card->lines().lower || fresh->lines().upper != state->card->lines().upper ||
                              fresh->footer(rows) != state->card->footer(rows) ||
                              ListBody::height(pieces) != ListBody::height(state->card->pieces(rows));
        state->card = std::move(fresh);
        if (reshaped) {
            // The frame measures again and builds new content; this one goes with it.
            if (auto *card = qobject_cast<HomeCard *>(parentWidget()))
                QMetaObject::invokeMethod(card, &HomeCard::reload, Qt::QueuedConnection);
            return;
        }
        const bool same = std::equal(pieces.cbegin(), pieces.cend(), shown.cbegin(), shown.cend(),
                                     [](const CardPiece &piece, const Shown &part) { return key(piece) == part.key; });
        if (!same)
            return place(pieces);
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            if (const auto *row = std::get_if<HomeRow>(&pieces.at(k)))
                static_cast<HomeRowView *>(shown.at(k).widget)->setRow(*row);
            else if (const auto *block = std::get_if<NextBlock>(&pieces.at(k)))
                static_cast<NextBlockView *>(shown.at(k).widget)->setBlock(*block);
        }
    }

    struct Shown {
        QString key;
        QWidget *widget;
    };

    QPointer<AppModel> model;
    std::shared_ptr<ListBody::State> state;
    int rows;
    QVBoxLayout *column;
    QList<Shown> shown;
};

} // namespace

ListBody::ListBody(AppModel &model, Read read) : model(&model), state(std::make_shared<State>())
{
    state->card = read();
    state->read = std::move(read);
}

qreal ListBody::height(const CardPiece &piece)
{
    if (const auto *note = std::get_if<NoteLine>(&piece))
        return noteHeight(note->connect.has_value());
    if (std::holds_alternative<NextBlock>(piece))
        return std::ceil(NextBlockView::blockHeight());
    return std::ceil(HomeRowView::rowHeight());
}

qreal ListBody::height(int rows, qreal) const
{
    return height(state->card->pieces(rows));
}

qreal ListBody::height(const QList<CardPiece> &pieces)
{
    qreal total = 0;
    for (const CardPiece &piece : pieces)
        total += height(piece);
    return total + spacing * qreal(std::max<qsizetype>(pieces.size() - 1, 0));
}

QWidget *ListBody::build(int rows) const
{
    return new PieceStack(*model, state, rows);
}
