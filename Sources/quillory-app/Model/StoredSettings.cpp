/*
 * Gives the Settings page its values: each getter reads its key and falls back to a standard
 * value, and each setter writes its key to the defaults. No value is kept here, so a write made
 * elsewhere through the same defaults shows at the next read. The setters emit nothing themselves;
 * changed follows the defaults' own signal, filtered to the keys used here.
 */
#include "Model/StoredSettings.h"

#include "Defaults.h"
#include "Model/QuickHide.h"

#include <QSet>

namespace {

const QString plainKey = QStringLiteral("quickAdd.plain");
const QString relockKey = QStringLiteral("private.relockMinutes");
// The three hide keys are spelled again in QuickHide.cpp, whose Settings reads them; if the
// spellings differed, a stored value would not be read back.
const QString hideOnKey = QStringLiteral("hide.enabled");
const QString coverKey = QStringLiteral("hide.cover");
const QString urlKey = QStringLiteral("hide.url");
const QString appearanceKey = QStringLiteral("appearance");
const QString smallJobsKey = QStringLiteral("plans.smallJobs");

} // namespace

StoredSettings::StoredSettings(Defaults &defaults, QObject *parent) : QObject(parent), defaults(defaults)
{
    connect(&defaults, &Defaults::changed, this, [this](const QString &key) {
        // A key missing from this set can still be written, but changed is not emitted for it.
        static const QSet<QString> bound{plainKey, relockKey, hideOnKey, coverKey, urlKey, appearanceKey, smallJobsKey};
        if (bound.contains(key))
            emit changed();
    });
}

QString StoredSettings::plain() const
{
    return defaults.text(plainKey).value_or(QStringLiteral("reminders"));
}

void StoredSettings::setPlain(const QString &raw)
{
    defaults.set(plainKey, raw);
}

qint64 StoredSettings::relock() const
{
    return defaults.integer(relockKey).value_or(2);
}

void StoredSettings::setRelock(qint64 minutes)
{
    defaults.set(relockKey, minutes);
}

bool StoredSettings::hideOn() const
{
    return QuickHide::Settings(defaults).enabled();
}

void StoredSettings::setHideOn(bool on)
{
    defaults.set(hideOnKey, on);
}

QString StoredSettings::cover() const
{
    // Unlike enabled and startPage, Settings::cover brings no fallback, so the standard cover is
    // chosen here.
    return QuickHide::Settings(defaults).cover().value_or(QStringLiteral("browser"));
}

void StoredSettings::setCover(const QString &raw)
{
    defaults.set(coverKey, raw);
}

QString StoredSettings::url() const
{
    return QuickHide::Settings(defaults).startPage();
}

void StoredSettings::setURL(const QString &text)
{
    defaults.set(urlKey, text);
}

QString StoredSettings::appearance() const
{
    return defaults.text(appearanceKey).value_or(QStringLiteral("system"));
}

void StoredSettings::setAppearance(const QString &word)
{
    defaults.set(appearanceKey, word);
}

bool StoredSettings::smallJobs() const
{
    return defaults.boolean(smallJobsKey).value_or(false);
}

void StoredSettings::setSmallJobs(bool on)
{
    defaults.set(smallJobsKey, on);
}
