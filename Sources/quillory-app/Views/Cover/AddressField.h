#pragma once

#include <QLineEdit>
#include <QPointer>

class WebTab;

// The browser's address field: the page's short address, centred, while not edited; the whole
// address, left-aligned and all selected, from the first click; Return goes there, Escape goes
// back to the page.
class AddressField : public QLineEdit {
    Q_OBJECT
public:
    static const QString placeholder;

    explicit AddressField(QWidget *parent = nullptr);

    // The tab shown; a new tab drops whatever was typed and not sent.
    void setTab(WebTab *tab);
    WebTab *tab() const { return current; }
    bool editing() const { return hasFocus(); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showShort();
    void toPage();

    QPointer<WebTab> current;
    // The click that gave the field the focus selects everything and places no caret.
    bool pickOnPress = false;
};
