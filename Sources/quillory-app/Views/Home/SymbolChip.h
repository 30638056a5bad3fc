#pragma once

#include <QAbstractButton>

#include <functional>
#include <optional>

// A capsule button with a symbol and an optional title: filled with the accent colour when
// prominent, else faint and lit under the pointer; Tab reaches it and rings it. One without a
// title is named by its tooltip.
class SymbolChip final : public QAbstractButton {
    Q_OBJECT

public:
    SymbolChip(std::optional<QString> title, QString symbol, bool prominent, std::function<void()> action, QWidget *parent = nullptr);

    const std::optional<QString> &title() const { return label; }
    const QString &symbol() const { return glyph; }
    bool prominent() const { return filled; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QFont titleFont() const;

    std::optional<QString> label;
    QString glyph;
    bool filled;
    bool hovered = false;
};
