/*
 * Turns a text setting into the model object that answers requests. The environment variable's
 * text goes through fromSetting, which builds a local, scripted or unavailable model, with the
 * availability names kept in one table that is read in both directions. A script that fails with a
 * TextError and an unknown setting are logged instead of thrown. Requests to an unavailable model
 * end in the same GenerationError, whichever kind they are.
 */
#include "LanguageModel.h"

#include "GenerationError.h"
#include "LanguageModelSession.h"
#include "LocalModel.h"
#include "ScriptedModel.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(languageModelLog, "com.pemvar.quillory.languagemodel", QtInfoMsg)

namespace {

// Both conversions scan this list, so a new Availability value needs a row here, or rawValue gives
// a null string for it.
const QList<std::pair<LanguageModel::Availability, QString>> &availabilityNames()
{
    using Availability = LanguageModel::Availability;
    static const QList<std::pair<Availability, QString>> list{
        {Availability::yes, QStringLiteral("yes")},
        {Availability::off, QStringLiteral("off")},
        {Availability::notThisMac, QStringLiteral("notThisMac")},
        {Availability::notYet, QStringLiteral("notYet")},
    };
    return list;
}

GenerationError unavailable()
{
    return GenerationError(GenerationError::Kind::assetsUnavailable, QStringLiteral("The language model is not available."));
}

} // namespace

QString LanguageModel::rawValue(Availability availability)
{
    for (const auto &[each, name] : availabilityNames()) {
        if (each == availability)
            return name;
    }
    return QString();
}

std::optional<LanguageModel::Availability> LanguageModel::availabilityFromRaw(const QString &text)
{
    for (const auto &[each, name] : availabilityNames()) {
        if (name == text)
            return each;
    }
    return std::nullopt;
}

std::shared_ptr<LanguageModel> LanguageModel::standard()
{
    return fromSetting(qEnvironmentVariable("QUILLORY_MODEL"));
}

std::shared_ptr<LanguageModel> LanguageModel::fromSetting(const QString &setting)
{
    if (setting.isEmpty())
        return std::make_shared<LocalModel>();
    // The prefix is seven characters long, hence mid(7): "script:a.json" loads a.json.
    if (setting.startsWith(QLatin1String("script:"))) {
        try {
            return std::make_shared<ScriptedModel>(ScriptedModel::load(setting.mid(7)));
        } catch (const TextError &error) {
            qCWarning(languageModelLog).noquote() << "QUILLORY_MODEL:" << error.message();
            return std::make_shared<UnavailableModel>(Availability::notYet);
        }
    }
    const std::optional<Availability> reason = availabilityFromRaw(setting);
    // "yes" has a row in the name table but is no reason to be unavailable, so it goes on to the
    // warning and the local model.
    if (reason && *reason != Availability::yes)
        return std::make_shared<UnavailableModel>(*reason);
    qCWarning(languageModelLog).noquote() << "QUILLORY_MODEL: unknown setting" << setting
                                          << "(use off, notThisMac, notYet or script:FILE); using the local model";
    return std::make_shared<LocalModel>();
}

QCoro::Task<QJsonValue> UnavailableModel::respond(LanguageModelSession &, const QString &, const GenerationSchema &)
{
    throw unavailable();
    // Not reached, but a co_return makes this a coroutine, so the error is kept in the task and
    // thrown when it is awaited, not at the call.
    co_return QJsonValue();
}

QCoro::Task<QString> UnavailableModel::stream(LanguageModelSession &, const QString &)
{
    throw unavailable();
    co_return QString();
}
