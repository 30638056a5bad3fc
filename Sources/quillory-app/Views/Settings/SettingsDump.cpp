/*
 * Turns the Settings page's sections and rows into JSON objects. The page's dump calls the
 * section's dump for each section, which in turn calls row() and button(). Most empty fields are
 * left out, so a key's presence says something; closures are not written, so two rows that differ
 * just in what they do give the same JSON.
 */
#include "Views/Settings/SettingsDump.h"

#include "Views/Parts/PageDump.h"

#include <QJsonArray>

namespace {

// Builds one string for a button. Title "Reset", disabled and without help, reads "Reset (off)";
// with the help "Start over" it reads "Reset (off) | Start over". The help is not added a second
// time when it already stands in for the title.
QString button(const SettingsPage::Button &button)
{
    // A button that shows a symbol alone reads as its help.
    QString shown = (button.title.isEmpty() ? button.help : button.title) + (button.enabled ? QString() : QStringLiteral(" (off)"));
    if (!button.title.isEmpty() && !button.help.isEmpty())
        shown += QStringLiteral(" | ") + button.help;
    return shown;
}

QJsonObject row(const SettingsPage::Row &row)
{
    using Kind = SettingsPage::Row::Kind;
    QJsonObject json{{QStringLiteral("kind"), rawValue(row.kind)}, {QStringLiteral("name"), row.name}};
    if (!row.label.isEmpty())
        json.insert(QStringLiteral("label"), row.label);
    if (!row.text.isEmpty())
        json.insert(QStringLiteral("text"), row.text + QStringLiteral(" [") + rawValue(row.tone) + QLatin1Char(']'));
    if (!row.symbol.isEmpty())
        json.insert(QStringLiteral("symbol"), row.symbol);
    // A text field writes its value even when it is empty, so a blank field can be told from a row
    // that has no value.
    if (!row.value.isEmpty() || row.kind == Kind::field)
        json.insert(QStringLiteral("value"), row.value);
    if (!row.status.isEmpty())
        json.insert(QStringLiteral("status"), row.status);
    // The other kinds leave "on" out, because the flag means nothing for a row without a switch.
    if (row.kind == Kind::toggle || row.kind == Kind::homeCard)
        json.insert(QStringLiteral("on"), row.on);
    // Written just for a disabled row; a missing key means enabled.
    if (!row.enabled)
        json.insert(QStringLiteral("enabled"), false);
    if (!row.choices.isEmpty()) {
        QJsonArray choices;
        for (const SettingsPage::Choice &choice : row.choices)
            choices.append(choice.title + QStringLiteral(" = ") + choice.raw);
        json.insert(QStringLiteral("choices"), choices);
    }
    if (!row.buttons.isEmpty()) {
        QJsonArray buttons;
        for (const SettingsPage::Button &each : row.buttons)
            buttons.append(button(each));
        json.insert(QStringLiteral("buttons"), buttons);
    }
    if (!row.icons.isEmpty())
        json.insert(QStringLiteral("icons"), QJsonArray::fromStringList(row.icons));
    // Tested by kind and not by content, so a chips row with no chips still shows an empty list.
    if (row.kind == Kind::chips) {
        QJsonArray chips;
        for (const SettingsPage::Chip &chip : row.chips)
            chips.append(chip.title + QStringLiteral(" | ") + chip.help);
        json.insert(QStringLiteral("chips"), chips);
    }
    if (!row.menu.isEmpty())
        json.insert(QStringLiteral("menu"), PageDump::menu(row.menu));
    return json;
}

} // namespace

QJsonObject dump(const SettingsPage::Section &section)
{
    QJsonArray rows;
    for (const SettingsPage::Row &each : section.rows)
        rows.append(row(each));
    QJsonObject json{{QStringLiteral("name"), section.name},
                     {QStringLiteral("header"), section.header},
                     {QStringLiteral("rows"), rows},
                     {QStringLiteral("footer"), PageDump::text(section.footer)}};
    // Absent when the section has no button in its header, unlike "header" and "footer", which are
    // written for each section.
    if (section.headerButton)
        json.insert(QStringLiteral("headerButton"), button(*section.headerButton));
    return json;
}

QJsonObject dump(const SettingsPage &page)
{
    QJsonArray sections;
    for (const SettingsPage::Section &section : page.sections())
        sections.append(dump(section));
    return QJsonObject{{QStringLiteral("title"), SettingsPage::title()}, {QStringLiteral("sections"), sections}};
}
