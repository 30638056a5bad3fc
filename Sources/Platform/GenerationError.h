#pragma once

#include "TextError.h"

#include <QList>
#include <QString>

#include <optional>

// Why a language model request failed. The kinds are told apart; a cancelled request is not
// one of them (it throws GenerationCancelled).
class GenerationError : public TextError {
public:
    enum class Kind {
        exceededContextWindowSize,
        assetsUnavailable,
        guardrailViolation,
        refusal,
        unsupportedLanguageOrLocale,
        rateLimited,
        concurrentRequests,
        decodingFailure,
    };

    GenerationError(Kind kind, QString message) : TextError(std::move(message)), errorKind(kind) {}

    Kind kind() const { return errorKind; }

    static QString rawValue(Kind kind);
    static std::optional<Kind> fromRaw(const QString &text);
    static const QList<Kind> &allCases();

private:
    Kind errorKind;
};

// The request was cancelled before it ended.
class GenerationCancelled : public TextError {
public:
    GenerationCancelled() : TextError(QStringLiteral("The request was cancelled.")) {}
};
