/*
 * Turns the page into one JSON object by calling the same methods the view draws from, so a change
 * in text, state or menu shows up in the dump. Small helpers flatten step and connector cards, and
 * dump() assembles the blocks. Widget states become suffixes: "(dim)" for an app that is missing
 * or an account icon whose source is off, "(off)" for a control that cannot be clicked. The result
 * depends on the installed apps and the locale as well as on the model.
 */
#include "Views/Connections/ConnectionsPageDump.h"

#include "Views/Connections/ConnectionsPage.h"
#include "Views/Parts/PageDump.h"

#include <QJsonArray>

namespace {

// A card that is not shown is written as an explicit null, so its key stays in the dump and its
// absence is visible there.
QJsonValue step(const std::optional<ConnectionsPage::StepCard> &card)
{
    if (!card)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("source"), rawValue(card->source)}, {QStringLiteral("symbol"), card->symbol},
                       {QStringLiteral("title"), card->title},          {QStringLiteral("text"), card->text},
                       {QStringLiteral("button"), card->button}};
}

// The switch and "lit" are separate on purpose: a source waiting for its outside step has its
// switch "on" while "lit" is false. The suffix tells whether the switch can be used, so "on (off)"
// is a source that is on but locked, for example during a read.
QJsonObject connector(const ConnectionsPage::ConnectorCard &card)
{
    QJsonObject json{
        {QStringLiteral("name"), card.name},
        {QStringLiteral("icon"), card.bundleID + (card.installed ? QString() : QStringLiteral(" (dim)"))},
        {QStringLiteral("status"), card.status + QStringLiteral(" [") + rawValue(card.tone) + (card.statusIsLink ? QStringLiteral(", link]") : QStringLiteral("]"))},
        {QStringLiteral("switch"), QString((card.switchOn ? QStringLiteral("on") : QStringLiteral("off")) + (card.switchEnabled ? QString() : QStringLiteral(" (off)")))},
        {QStringLiteral("lit"), card.on},
        {QStringLiteral("tooltip"), card.tooltip},
    };
    // The key is left out when there is no phone button, unlike the step cards, which are written
    // as null.
    if (card.phone)
        json.insert(QStringLiteral("phone"), card.phone->symbol + QStringLiteral(" | ") + card.phone->tooltip + QStringLiteral(" | ") + card.phone->accessibleName);
    return json;
}

} // namespace

QJsonObject dump(const ConnectionsPage &page)
{
    // Arrays keep the order in which they are filled, so the order of shelves and cards is part of
    // the dump. QJsonObject sorts its keys, so the order of the pairs written in the code is not.
    QJsonArray shelves;
    for (const ConnectionsPage::ShelfSection &section : page.shelves()) {
        QJsonArray cards;
        for (const ConnectionsPage::ConnectorCard &card : section.cards)
            cards.append(connector(card));
        shelves.append(QJsonObject{{QStringLiteral("title"), section.title}, {QStringLiteral("cards"), cards},
                                   {QStringLiteral("note"), PageDump::text(section.note)}});
    }

    QJsonArray accounts;
    for (const ConnectionsPage::AccountCard &card : page.accounts()) {
        QJsonArray icons;
        // "(dim)" here means that the source is switched off in Quillory, not that its app is
        // missing.
        for (const ConnectionsPage::AccountIcon &icon : card.icons)
            icons.append(icon.bundleID + (icon.enabled ? QString() : QStringLiteral(" (dim)")) + QStringLiteral(" | ") + icon.help);
        QJsonObject json{{QStringLiteral("name"), card.name},
                         {QStringLiteral("status"), card.status + QStringLiteral(" [") + rawValue(card.tone) + QLatin1Char(']')},
                         {QStringLiteral("lit"), card.lit},
                         {QStringLiteral("icons"), icons},
                         {QStringLiteral("menu"), PageDump::menu(page.accountMenu(card.provider))}};
        // The outer test asks whether there is an Add button, the inner one whether it can be
        // clicked. A provider that already feeds a source has no "add" key.
        if (card.addEnabled)
            json.insert(QStringLiteral("add"), *card.addEnabled ? QStringLiteral("Add") : QStringLiteral("Add (off)"));
        accounts.append(json);
    }

    QJsonArray tiles;
    for (const ConnectionsPage::LaunchTile &tile : page.tiles()) {
        tiles.append(QJsonObject{{QStringLiteral("name"), tile.name},
                                 {QStringLiteral("icon"), tile.bundleID + (tile.installed ? QString() : QStringLiteral(" (dim)"))},
                                 {QStringLiteral("help"), tile.help},
                                 {QStringLiteral("enabled"), tile.installed},
                                 {QStringLiteral("menu"), PageDump::menu(page.tileMenu(tile))}});
    }
    // Goes last because the view places its Add tile after the launch tiles. It has only a name
    // and a help text, as it stands for no app.
    tiles.append(QJsonObject{{QStringLiteral("name"), ConnectionsPage::addAppTitle()}, {QStringLiteral("help"), ConnectionsPage::addAppHelp()}});

    QJsonArray asks;
    for (const ConnectionsPage::AskCard &card : page.asks()) {
        asks.append(QJsonObject{{QStringLiteral("title"), card.title}, {QStringLiteral("line"), card.line},
                                {QStringLiteral("icons"), QJsonArray::fromStringList(card.icons)}});
    }

    // The titles and fixed texts are static and need no model; the other values are read from the
    // page during this call.
    return QJsonObject{
        {QStringLiteral("title"), ConnectionsPage::title()},
        {QStringLiteral("header"), QJsonArray{ConnectionsPage::headline(), ConnectionsPage::intro()}},
        {QStringLiteral("diskCard"), step(page.diskCard())},
        {QStringLiteral("shortcutCard"), step(page.shortcutCard())},
        {QStringLiteral("shelves"), shelves},
        {QStringLiteral("accounts"), QJsonObject{{QStringLiteral("title"), ConnectionsPage::accountsTitle()},
                                                 {QStringLiteral("hint"), page.accountsHint()},
                                                 {QStringLiteral("button"), ConnectionsPage::addAccountTitle()},
                                                 {QStringLiteral("cards"), accounts}}},
        {QStringLiteral("closed"), QJsonObject{{QStringLiteral("title"), ConnectionsPage::closedTitle()},
                                               {QStringLiteral("hint"), ConnectionsPage::closedHint()},
                                               {QStringLiteral("tiles"), tiles}}},
        {QStringLiteral("asks"), QJsonObject{{QStringLiteral("title"), page.asksTitle()}, {QStringLiteral("cards"), asks}}},
        {QStringLiteral("footer"), QJsonArray{page.footerCount(), ConnectionsPage::footerText(), ConnectionsPage::homeTitle()}},
    };
}
