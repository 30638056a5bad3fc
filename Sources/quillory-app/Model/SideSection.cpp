/*
 * Maps the sidebar sections to their stored words and back; fromRaw compares against rawValue over
 * allCases, so a section left out of that list could not be read back.
 */
#include "Model/SideSection.h"

QString SideSections::rawValue(SideSection section)
{
    return section == SideSection::apps ? QStringLiteral("apps") : QStringLiteral("projects");
}

std::optional<SideSection> SideSections::fromRaw(const QString &text)
{
    for (SideSection section : allCases()) {
        if (rawValue(section) == text)
            return section;
    }
    return std::nullopt;
}

const QList<SideSection> &SideSections::allCases()
{
    static const QList<SideSection> sections{SideSection::projects, SideSection::apps};
    return sections;
}
