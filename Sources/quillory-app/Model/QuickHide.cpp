#include "Model/QuickHide.h"

#include "Defaults.h"

bool QuickHide::enabled(const Defaults &defaults)
{
    return defaults.boolean(QStringLiteral("hide.enabled")).value_or(true);
}

std::optional<QString> QuickHide::coverSetting(const Defaults *defaults)
{
    return (defaults ? *defaults : Defaults::standard()).text(QStringLiteral("hide.cover"));
}

void QuickHide::rememberHidden(Defaults &defaults, bool hidden)
{
    const QString key = QStringLiteral("hide.on");
    if (hidden)
        defaults.set(key, true);
    else
        defaults.remove(key);
}
