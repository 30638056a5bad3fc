#pragma once

#include "Views/Parts/MenuEntry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;

// A small pocket calculator: the sum typed or tapped, the answer below it, and a keypad. All
// its state is its own; nothing is stored and a new card starts empty. Whoever shows it gives
// it its frame.
class CalculatorCard : public QWidget {
    Q_OBJECT
public:
    // The keypad, row by row.
    static const QList<QStringList> keys;

    // With `chrome` the card draws its own heading and panel; both of its places frame it
    // themselves and leave it off.
    explicit CalculatorCard(bool chrome = false, QWidget *parent = nullptr);

    // The context menu as it stands now.
    QList<MenuEntry> menu();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString expr() const;
    void setExpr(const QString &text);
    std::optional<double> answer() const;
    void setCopied(bool on);

    void tap(const QString &key);
    void equals();
    void copy();
    void copySum();
    void paste();

    void refresh();
    void applyColours();

    QWidget *display;
    QLineEdit *entry;
    QAbstractButton *answerLine;
    bool copied = false;
    // Counts copies, so that a wait started by an earlier one leaves "Copied" alone.
    quint64 copies = 0;
};
