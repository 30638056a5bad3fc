#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The base of our error types that carry one sentence: message() is the sentence, what() its
// UTF-8 form (or the form a subclass gives, such as the sentence behind a prefix).
class TextError : public std::exception {
public:
    explicit TextError(QString message) : text(std::move(message)), utf8(text.toUtf8()) {}
    TextError(QString message, const QString &whatText) : text(std::move(message)), utf8(whatText.toUtf8()) {}

    const QString &message() const { return text; }
    const char *what() const noexcept override { return utf8.constData(); }

private:
    QString text;
    QByteArray utf8;
};
