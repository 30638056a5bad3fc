/*
 * Shows how many apps are still being read, in a small line that places itself over its parent.
 * Each change of the source status note runs the update, which shows or hides the line, sets its
 * text and mark, and centres it again.
 */
#include "Views/Main/RefreshLine.h"

#include "Model/PageRefresh.h"
#include "Model/SourceStatus.h"

#include <QHBoxLayout>
#include <QLabel>

RefreshLine::RefreshLine(SourceStatus &sources, QWidget *parent)
    : QWidget(parent), sources(sources), mark(new QLabel(this)), label(new QLabel(this))
{
    setObjectName(QStringLiteral("refreshLine"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#refreshLine { background: palette(window); border: 1px solid palette(mid); border-radius: 15px; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(8);
    QFont font = label->font();
    font.setPointSizeF(12.5);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    row->addWidget(mark);
    row->addWidget(label);
    PageRefresh::forward(sources, &SourceStatus::refreshNoteChanged, this, [this] { update(); });
    update();
}

// Zero or less means done; 1 gives "Reading 1 app" and 3 gives "Reading 3 apps".
QString RefreshLine::text(int reading)
{
    if (reading <= 0)
        return QStringLiteral("Up to date");
    if (reading == 1)
        return QStringLiteral("Reading 1 app");
    return QStringLiteral("Reading ") + QString::number(reading) + QStringLiteral(" apps");
}

QString RefreshLine::shownText() const
{
    // Tests the line's own hidden flag, so the text is still reported while a parent is not on
    // screen.
    return isHidden() ? QString() : label->text();
}

void RefreshLine::update()
{
    const std::optional<RefreshNote> &note = sources.refreshNote();
    setVisible(note.has_value());
    if (!note)
        return;
    label->setText(text(note->reading));
    setAccessibleName(label->text());
    if (note->reading <= 0) {
        mark->setText(QStringLiteral("✓"));
        mark->setStyleSheet(QStringLiteral("color: #34c759; font-weight: bold; font-size: 11pt;"));
    } else {
        mark->setText(QStringLiteral("⋯"));
        mark->setStyleSheet(QString());
    }
    // The new text changes the width, so the size must be settled before centring.
    adjustSize();
    if (parentWidget())
        move((parentWidget()->width() - width()) / 2, parentWidget()->height() - height() - 18);
}

#include "moc_RefreshLine.cpp"
