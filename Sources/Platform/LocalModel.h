#pragma once

#include "LanguageModel.h"

#include "Date.h"

#include <QJsonObject>

// The default model here: a deterministic stand-in that follows fixed rules, since this machine
// has no on-device model. Guided requests for Ask's route and add arguments are filled from the
// words of the prompt (dates through TextDetector), any other schema with its plainest value.
// The question is the prompt up to its first empty line. With tools it calls the one that fits
// (add for a request to add, a day, the latest of an app, else a word search) and answers in plain
// sentences from only what that tool returned (LocalAnswer); without tools it answers one
// sentence of its own. Answers stream word by word.
class LocalModel final : public LanguageModel {
public:
    // The sentence of a session without tools.
    static const QString noToolsAnswer;

    Availability availability() const override { return Availability::yes; }
    QCoro::Task<QJsonValue> respond(LanguageModelSession &session, const QString &prompt, const GenerationSchema &schema) override;
    QCoro::Task<QString> stream(LanguageModelSession &session, const QString &prompt) override;

    // The guided value for the prompt, worked out at now in the machine's zone.
    static QJsonValue fill(const GenerationSchema &schema, const QString &prompt, Date now);

private:
    static QCoro::Task<QString> answerWithTools(LanguageModelSession &session, QString prompt);
};
