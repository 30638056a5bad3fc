#pragma once

#include "Model/Source.h"

#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QString>

// An app's drawn mark: a symbol on a rounded square of the app's colour.
namespace Mark {

struct Look {
    QString symbol;
    QString hex;
    bool darkInk = false;

    bool operator==(const Look &) const = default;
};

Look of(Source source);
// The mark of any app: its source's; else the platform's app's or, in a demo run, the demo
// machine's; else the generic app symbol on grey.
Look of(const QString &bundleID);
void paint(QPainter &painter, const QRectF &rect, const Look &look, const QPalette &palette);

} // namespace Mark
