/*
 * Writes the state of the Home page, of one card and of the count strip as JSON objects. Each dump
 * asks the object for its values through its public methods and puts them under fixed keys. Flags
 * such as "prominent" and "red" and optional parts such as "menu" and "link" are written just when
 * they are set, while other missing values go through PageDump::text or become null. Renaming a
 * key or changing when it is left out changes the dump for anything that compares it.
 */
#include "Views/Home/HomePageDump.h"

#include "Views/Home/HomePage.h"
#include "Views/Home/StatStrip.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Parts/PageDump.h"

#include <QJsonArray>

QJsonObject dump(const HomePage &page)
{
    const HomePage::DateLine date = page.dateLine();
    QJsonObject chips;
    // The chip row at each of its three name levels. QJsonObject sorts its keys, so the order of
    // this loop doesn't show in the result.
    for (int named : {2, 1, 0}) {
        QJsonArray row;
        for (const HomePage::Chip &chip : page.chips(named)) {
            QJsonObject object{{QStringLiteral("title"), PageDump::text(chip.title)}, {QStringLiteral("symbol"), chip.symbol},
                               {QStringLiteral("tooltip"), chip.tooltip}};
            if (!chip.bundleID.isEmpty())
                object.insert(QStringLiteral("app"), chip.bundleID);
            if (chip.prominent)
                object.insert(QStringLiteral("prominent"), true);
            // The Customize chip has no menu function, and calling an empty std::function throws.
            if (chip.menu)
                object.insert(QStringLiteral("menu"), PageDump::menu(chip.menu()));
            row.append(object);
        }
        chips.insert(QStringLiteral("named ") + QString::number(named), row);
    }
    QJsonObject widths;
    // The widths sit on and around the steps of the layout: perRow goes from 6 to 3 below 880, and
    // columns from 3 to 2 below 838. At 838 a column is (838 - 28) / 3 = 270 wide, at 837.5 it is
    // (837.5 - 14) / 2 = 411.75.
    for (qreal width : {1224.0, 960.0, 880.0, 838.0, 837.5}) {
        widths.insert(QString::number(width), QJsonObject{{QStringLiteral("perRow"), HomePage::perRow(width)},
                                                          {QStringLiteral("columns for 12"), HomePage::columns(12, width)},
                                                          {QStringLiteral("column width"), HomePage::columnWidth(HomePage::columns(12, width), width)}});
    }
    return {{QStringLiteral("greeting"), page.greeting()},
            {QStringLiteral("date"), date.date},
            {QStringLiteral("place"), PageDump::text(date.place)},
            {QStringLiteral("machine"), PageDump::text(date.machine)},
            {QStringLiteral("chips"), chips},
            {QStringLiteral("widths"), widths},
            {QStringLiteral("nothingOn"), page.nothingOn()},
            {QStringLiteral("showsBar"), page.showsBar()}};
}

// The content is described for the number of rows the card shows at the moment, so the same card
// dumps differently at another height.
QJsonObject dump(const HomeCard &card)
{
    const CardBody::Lines lines = card.body().lines();
    QJsonObject object{{QStringLiteral("title"), card.head().title},
                       {QStringLiteral("lines"), QJsonArray{lines.lower, lines.upper}},
                       {QStringLiteral("rows"), card.rows()},
                       {QStringLiteral("content"), QJsonArray::fromStringList(card.body().describe(card.rows()))},
                       {QStringLiteral("footer"), PageDump::text(card.footerText())}};
    if (card.head().action)
        object.insert(QStringLiteral("action"), card.head().action->label);
    if (card.head().link)
        object.insert(QStringLiteral("link"), card.head().link->label);
    return object;
}

QJsonObject dump(const StatStrip &strip)
{
    QJsonArray stats;
    for (const StatStrip::Stat &stat : strip.stats()) {
        QJsonObject object{{QStringLiteral("id"), stat.id},
                           {QStringLiteral("label"), stat.label},
                           {QStringLiteral("value"), stat.value},
                           {QStringLiteral("unit"), stat.unit},
                           {QStringLiteral("pane"), PageDump::pane(stat.pane)},
                           {QStringLiteral("menu"), PageDump::menu(strip.statMenu(stat))}};
        if (stat.red)
            object.insert(QStringLiteral("red"), true);
        // A count has either one app's icon or a stack of them, so exactly one of the two keys
        // appears.
        if (stat.bundleID)
            object.insert(QStringLiteral("app"), *stat.bundleID);
        else
            object.insert(QStringLiteral("stack"), QJsonArray::fromStringList(stat.stack));
        stats.append(object);
    }
    QJsonArray rows;
    for (const StatStrip::Row &row : strip.rows()) {
        QJsonArray cells;
        // A slot without a count gives null for it. The divider has three outcomes: null where the
        // slot has none, otherwise true or false for whether it is shown.
        for (const StatStrip::Slot &slot : row)
            cells.append(QJsonObject{{QStringLiteral("count"), slot.stat ? QJsonValue(slot.stat->id) : QJsonValue()},
                                     {QStringLiteral("divider"), slot.divider ? QJsonValue(slot.dividerShown) : QJsonValue()}});
        rows.append(cells);
    }
    return {{QStringLiteral("perRow"), strip.perRow()}, {QStringLiteral("stats"), stats}, {QStringLiteral("rows"), rows}};
}
