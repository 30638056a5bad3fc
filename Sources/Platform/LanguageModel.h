#pragma once

#include "GenerationSchema.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class LanguageModelSession;

// A tool the model may call during a session: its arguments are decoded through their schema
// before `call` runs, and whatever text it returns goes back to the model unchanged.
struct LanguageModelTool {
    QString name;
    QString description;
    GenerationSchema arguments;
    std::function<QCoro::Task<QString>(const QJsonObject &arguments)> call;
};

// The on-device language model. Availability tells why it cannot be used; a session
// (LanguageModelSession) carries the conversation and hands each request to the model.
class LanguageModel {
public:
    enum class Availability { yes, off, notThisMac, notYet };
    static QString rawValue(Availability availability);
    static std::optional<Availability> availabilityFromRaw(const QString &text);

    virtual ~LanguageModel() = default;

    virtual Availability availability() const = 0;
    // One guided turn: the value for the prompt, before the session checks it against the schema.
    virtual QCoro::Task<QJsonValue> respond(LanguageModelSession &session, const QString &prompt,
                                            const GenerationSchema &schema) = 0;
    // One streamed turn: each whole text so far goes to session.deliver; answers the last one.
    virtual QCoro::Task<QString> stream(LanguageModelSession &session, const QString &prompt) = 0;

    // The model QUILLORY_MODEL picks: unset or empty for the local stand-in; "off", "notThisMac"
    // or "notYet" for a model unavailable for that reason; "script:FILE" for a scripted model.
    static std::shared_ptr<LanguageModel> standard();
    static std::shared_ptr<LanguageModel> fromSetting(const QString &setting);
};

// A model that cannot be used, for the reason given; every request fails with assetsUnavailable.
class UnavailableModel final : public LanguageModel {
public:
    explicit UnavailableModel(Availability reason) : reason(reason) {}

    Availability availability() const override { return reason; }
    QCoro::Task<QJsonValue> respond(LanguageModelSession &session, const QString &prompt, const GenerationSchema &schema) override;
    QCoro::Task<QString> stream(LanguageModelSession &session, const QString &prompt) override;

private:
    Availability reason;
};
