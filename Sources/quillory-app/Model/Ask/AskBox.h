#pragma once

#include "Date.h"
#include "GenerationSchema.h"
#include "LanguageModel.h"
#include "Model/Item.h"
#include "Model/Observed.h"
#include "Model/Source.h"
#include "TaskQueue.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppModel;
class LanguageModelSession;

// The Ask conversation: the questions sent from the add-or-ask line with their answers, the
// model session that follows them, the items the model has been shown under numbers, and the
// answers running now. The app model owns exactly one; it lives on the main thread.
//
// A question becomes a turn at the end of `turns` and is answered by a task of the model.
// Every change an answer makes finds its turn by id, so answers that run side by side each
// fill their own turn, and a cleared conversation hears nothing more from them.
class AskBox : public QObject {
    Q_OBJECT
public:
    // Whether the on-device model can answer.
    enum class Ready { yes, off, notThisMac, notYet };

    // One proposed reminder, event or note, saved only when the user taps Add.
    struct Card {
        struct State {
            enum class Kind { failed, waiting, adding, added, cancelled };
            Kind kind = Kind::waiting;
            // failed: why it was not added.
            QString text;
            static State failed(const QString &why) { return {Kind::failed, why}; }
            static State of(Kind kind) { return {kind, QString()}; }
            bool operator==(const State &) const = default;
        };
        QUuid id;
        // "add_reminder", "add_event" or "add_note".
        QString tool;
        // The tool's arguments: "title", "due", "start", "end", "notes", "body".
        QMap<QString, QString> args;
        Source source = Source::reminders;
        QString title;
        QString detail;
        State state;
        bool operator==(const Card &) const = default;
    };

    // One question and its answer.
    struct Turn {
        QUuid id;
        QString question;
        // Replaced, never appended to, by each update.
        QString answer;
        QList<Item> items;
        QList<Card> cards;
        // The progress line while the turn is answered.
        std::optional<QString> working;
        std::optional<QString> failed;
        bool operator==(const Turn &) const = default;
    };

    // Where a question goes.
    struct Way {
        enum class Kind { unread, notFound, saidBy, mine, general, live, add, send };
        Kind kind = Kind::mine;
        // unread: the app, none for all.
        std::optional<Source> app;
        // notFound, saidBy: the person's name.
        QString name;
        bool operator==(const Way &) const = default;
    };

    // The classifier's answer, and the record it fills.
    enum class Route { mine, general, live };
    static QString rawValue(Route route);
    static GenerationSchema routingSchema();

    // A direct answer: the turn's text and the items under it.
    struct Answer {
        QString answer;
        QList<Item> items;
        bool operator==(const Answer &) const = default;
    };

    // A day or time phrase read out of a question: "yyyy-MM-dd HH:mm" with a time, else "yyyy-MM-dd".
    struct Phrase {
        QString start;
        std::optional<QString> end;
        bool hasTime = false;
        bool operator==(const Phrase &) const = default;
    };

    // What the add tool proposes.
    enum class AddKind { reminder, event, note };
    static QString rawValue(AddKind kind);
    static GenerationSchema addSchema();

    explicit AskBox(AppModel &model, std::shared_ptr<LanguageModel> language = LanguageModel::standard());
    ~AskBox() override;

    // The on-device model; tests and scripted runs put their own in.
    const std::shared_ptr<LanguageModel> &languageModel() const { return language; }
    void setLanguageModel(std::shared_ptr<LanguageModel> model) { language = std::move(model); }
    Ready ready() const;
    // Ask may be offered to the user: the model is ready. The add lines and the menus read this.
    bool offered() const { return ready() == Ready::yes; }

    // ---- The conversation ----
    // Starts answering the text, or the draft when none is given; an empty handle when
    // nothing was started (nothing to send, busy, hidden, or no model).
    TaskHandle send(const std::optional<QString> &text = std::nullopt);
    // The last turn is still working.
    bool busy() const;
    // Cancels the newest answer; its turn ends "Stopped." when nothing was said yet.
    void stop();
    // Forgets the conversation and cancels every answer still running.
    void clear();
    // The progress line of the turn, only while its answer is empty.
    void working(const QUuid &turn, const QString &text);
    void fail(const QUuid &turn, const QString &text);
    // The text holds kana or CJK ideographs.
    static bool japanese(const QString &text);
    bool trace = false;

    // ---- Routing ----
    // The question lower-cased and cut at every character that is not a letter.
    static QStringList words(const QString &question);
    // The word tests of the routing, which need neither index nor model: send, add, unread
    // and missed calls, in that order; none when none decides.
    static std::optional<Way> byWords(const QString &question);

    // ---- Direct answers ----
    std::optional<Answer> saidBy(const QString &name, bool ja, std::optional<Source> only, const QUuid &turn);
    Answer unread(std::optional<Source> app, bool ja, const QUuid &turn);
    std::optional<Answer> echoed(const QString &question, bool ja);
    std::optional<Answer> onDay(const QString &question, const QUuid &turn);
    QString ago(Date date, bool ja) const;
    static QSet<QString> keys(const QStringList &words);
    static QStringList names(const QString &text);
    static std::optional<Source> asked(const QString &question, const QStringList &words);
    static std::optional<Source> app(const std::optional<QString> &text);
    std::optional<Phrase> heard(const QString &text) const;

    // ---- The model's instructions, prompt and tools ----
    QString instructions() const;
    static QString prompt(const QString &question);
    // The six tools of a new tool session; they record under the turn `serving` names, the turn
    // of the request the session is answering.
    QList<LanguageModelTool> tools(const std::shared_ptr<QUuid> &serving);
    QString log(const QString &tool, const QString &result) const;

    // ---- Tool bodies: text for the model, never failing ----
    QString find(const QString &words, const std::optional<QString> &app, const QUuid &turn);
    QString day(const QString &date, std::optional<qint64> days, const QUuid &turn);
    QString person(const QString &name, const QUuid &turn);
    QString latest(const QString &app, const QUuid &turn);
    QString read(qint64 number, const QUuid &turn);

    // ---- Cards ----
    QString propose(const QUuid &turn, AddKind kind, QString title, const std::optional<QString> &when,
                    std::optional<QString> end, const std::optional<QString> &text);
    QString addInstructions() const;
    void set(const QUuid &card, const Card::State &state);
    // The user tapped Add on the card.
    void add(const Card &card);

    // ---- Item lines ----
    // The item's numbered line, recorded under the turn.
    QString line(const Item &item, const QUuid &turn);
    QString lines(const QList<Item> &items, int max, const QUuid &turn);
    QString spoken(Date date, bool time) const;
    QString week() const;
    const QList<Item> &seen() const { return seenItems; }

    // ---- Items with an answer ----
    // The items shown under a finished turn's answer.
    static QList<Item> shown(const Turn &turn);
    // A few items related to the question, newest first.
    QList<Item> likely(const QString &question) const;

signals:
    QUILLORY_OBSERVED(QList<Turn>, turns, setTurns);
    QUILLORY_OBSERVED(QString, draft, setDraft);

private:
    struct Running;
    struct ToolSession;

    // Whether the box is still there after a wait.
    static bool living(const AskBox *box);

    QCoro::Task<> run(QString question, QUuid turn, bool fresh, std::shared_ptr<Running> running);
    QCoro::Task<Way> sort(QString question, std::shared_ptr<Running> running);
    QCoro::Task<> cardRoad(QString question, QUuid turn, bool ja, std::shared_ptr<Running> running);
    QCoro::Task<> toolRoad(QString question, QUuid turn, bool fresh, std::shared_ptr<Running> running);
    QCoro::Task<> generalRoad(QString question, QUuid turn, bool fresh, std::shared_ptr<Running> running);
    // Streams the answer into the turn; handles its errors. Yes when it ended without error.
    QCoro::Task<bool> stream(std::shared_ptr<LanguageModelSession> session, QString prompt, QString question, QUuid turn,
                             bool fresh, std::shared_ptr<Running> running);
    QCoro::Task<QJsonValue> respond(std::shared_ptr<LanguageModelSession> session, QString prompt, GenerationSchema schema,
                                    std::shared_ptr<Running> running);
    void endStep(const QString &question, const QUuid &turn);
    std::shared_ptr<LanguageModelSession> newSession(QList<LanguageModelTool> tools, const QString &instructions) const;
    void cancel(Running &running);

    // The turn with that id, or null.
    Turn *turn(const QUuid &id);
    const Turn *turn(const QUuid &id) const;
    // Applies the change to the turn with that id, when there is one.
    void update(const QUuid &id, const std::function<void(Turn &)> &change);
    void answer(const QUuid &id, const QString &text, const std::optional<QList<Item>> &items = std::nullopt);
    // Whether anyone has a contact for the name or messages about it.
    bool known(const QString &name) const;
    bool hasMessages(const QString &name) const;
    QList<Item> guardedSearch(const QString &words) const;
    // The desk's refusal text, or "That didn't work." for any other error.
    static QString failure();

    AppModel &model;
    std::shared_ptr<LanguageModel> language;
    std::shared_ptr<ToolSession> session;
    QList<Item> seenItems;
    std::optional<QString> lastLanguage;
    int ownTurns = 0;
    // The answer to the newest question, and every answer still running.
    std::shared_ptr<Running> task;
    QList<std::shared_ptr<Running>> running;
};
