/*
 * Puts the rows that ClocksCard chooses into a Home card and opens the city finder from it. The
 * static card function makes one opening action and gives it to both the header and the body,
 * whose add row uses it. Height, description and widgets are each derived from the same rows and
 * tail for a line count, so a new kind of tail has to be handled in all three.
 */
#include "Views/Clocks/ClocksBody.h"

#include "Views/Clocks/AddRow.h"
#include "Views/Clocks/CityFinderView.h"
#include "Views/Clocks/CityRow.h"
#include "Views/Clocks/ClockTexts.h"
#include "Views/Clocks/UnderCard.h"
#include "Views/Parts/CardNote.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Shows the finder for a new city under the card until a city is picked or a click lands
// elsewhere.
void showFinder(const ClocksCard::Parts &parts, HomeCard &card, int budget)
{
    const ClocksCard clocks(parts, budget);
    // The pick callback must exist before the finder it closes, so it shares this pointer, which
    // is filled in afterwards. QPointer turns null if the finder is destroyed, which can happen
    // along with its parent card, and the callback checks it after adding the city.
    auto shown = std::make_shared<QPointer<CityFinderView>>();
    auto *finder = new CityFinderView(
        ClockTexts::addACity(), clocks.skip(),
        [clocks, shown](const QString &id) {
            clocks.add(id);
            if (*shown)
                (*shown)->close();
        },
        &card, Qt::Popup);
    *shown = finder;
    showUnderCard(*finder, card);
}

} // namespace

ClocksBody::ClocksBody(const Parts &parts, int budget, std::function<void()> adding)
    : parts(parts), clocks(parts.card, budget), adding(std::move(adding))
{
}

HomeCard *ClocksBody::card(const Parts &parts, HomeCard::Head head, int budget, QWidget *parent)
{
    // The header's action is made before the card it opens the finder under.
    auto made = std::make_shared<QPointer<HomeCard>>();
    // The action shares the slot, but a QPointer owns nothing, so the action does not keep the
    // card alive. Before the card is made, or once it is gone, the action does nothing.
    const auto adding = [made, card = parts.card, budget] {
        if (*made)
            showFinder(card, **made, budget);
    };
    head.action = HomeCard::Action{ClockTexts::addCity(), adding};
    // Drops any link the caller's head came with.
    head.link.reset();
    *made = new HomeCard(parts.navigation, std::move(head), std::make_unique<ClocksBody>(parts, budget, adding), parent);
    return *made;
}

qreal ClocksBody::height(int rows, qreal) const
{
    // Rows have a fixed height, so the width plays no part: three cities and the add row come to 4
    // * 40 = 160.
    const qreal shown = qreal(clocks.rows(rows).size()) * ClockRow::rowHeight;
    switch (clocks.tail(rows)) {
    case ClocksCard::Tail::addRow:
        return shown + ClockRow::rowHeight;
    case ClocksCard::Tail::note:
        return shown + CardNote::height(false);
    case ClocksCard::Tail::none:
        break;
    }
    return shown;
}

QStringList ClocksBody::describe(int rows) const
{
    QStringList lines;
    for (const ClocksCard::Row &row : clocks.rows(rows))
        lines.append(QStringLiteral("city: ") + row.name + QStringLiteral(" | ") + row.detail + QStringLiteral(" | ") + row.time +
                     (row.badge ? QStringLiteral(" [") + ClockTexts::showing() + QStringLiteral("]") : QString()));
    switch (clocks.tail(rows)) {
    case ClocksCard::Tail::addRow:
        lines.append(QStringLiteral("add: ") + ClockTexts::addACity());
        break;
    case ClocksCard::Tail::note:
        lines.append(QStringLiteral("note: ") + ClockTexts::noCities());
        break;
    case ClocksCard::Tail::none:
        break;
    }
    return lines;
}

QWidget *ClocksBody::build(int rows) const
{
    // Made without a parent, so whoever calls build has to take ownership; the rows below are its
    // children and go with it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("clocksCard"));
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (const ClocksCard::Row &row : clocks.rows(rows))
        stack->addWidget(new CityRow(parts.card, parts.changes, row, content));
    switch (clocks.tail(rows)) {
    case ClocksCard::Tail::addRow:
        stack->addWidget(new AddRow(ClockTexts::addACity(), QStringLiteral("plus"), adding, content));
        break;
    case ClocksCard::Tail::note:
        stack->addWidget(new CardNote(parts.navigation, ClockTexts::noCities(), std::nullopt, content));
        break;
    case ClocksCard::Tail::none:
        break;
    }
    // Takes up spare height at the bottom, so the rows stay together at the top.
    stack->addStretch(1);
    return content;
}
