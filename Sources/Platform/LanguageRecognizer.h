#pragma once

#include <QList>
#include <QString>

#include <optional>

// The language of a text and the personal names in it. Languages come from CLD2, their English
// names from ICU; names from a small tagger of our own (runs of capitalised words in English,
// the name before an honorific in Japanese).
namespace LanguageRecognizer {

struct Hypothesis {
    // A language code: "en", "de", "ja" ...
    QString language;
    // From 0 to 1.
    double probability = 0;
    bool operator==(const Hypothesis &) const = default;
};

// A personal name and its span in UTF-16 code units of the text given.
struct Name {
    QString text;
    int start = 0;
    int length = 0;
    bool operator==(const Name &) const = default;
};

// The single best guess with its probability; none when the text shows no language.
std::optional<Hypothesis> mostLikely(const QString &text);
// The language of mostLikely, the same for texts of one language.
std::optional<QString> dominant(const QString &text);
// The language's name in English ("German" for "de"); none for a code ICU does not know.
std::optional<QString> englishName(const QString &code);
// Every personal name, in reading order.
QList<Name> names(const QString &text);

}
