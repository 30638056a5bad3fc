// Generated notes: what the index and search benchmarks run over, and the tests that compare
// the search's paths over the same texts.
#pragma once

#include "Model/Item.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <random>

namespace GeneratedNotes {

// A vocabulary of made-up words whose use follows Zipf's law, as words in real text do: a few
// words are everywhere, most are rare.
class Vocabulary {
public:
    explicit Vocabulary(int size)
    {
        const char *const syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "te", "vo", "bi", "da",
                                         "fe", "go", "hu", "ji", "pa", "qui", "ro", "su", "ti", "zu"};
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pick(0, int(std::size(syllables)) - 1);
        std::uniform_int_distribution<int> length(2, 5);
        QList<double> weights;
        QSet<QString> seen;
        while (words.size() < size) {
            QString word;
            for (int n = length(random); n > 0; --n)
                word += QLatin1String(syllables[pick(random)]);
            if (seen.contains(word))
                continue;
            seen.insert(word);
            words.append(word);
            weights.append(1.0 / double(words.size()));
        }
        distribution = std::discrete_distribution<int>(weights.begin(), weights.end());
    }

    // The word of the given frequency rank, 1 being the most common.
    const QString &word(int rank) const { return words.at(rank - 1); }

    QString sentence(std::mt19937 &random, int length)
    {
        QStringList picked;
        for (int i = 0; i < length; ++i)
            picked.append(words.at(distribution(random)));
        return picked.join(QLatin1Char(' '));
    }

private:
    QStringList words;
    std::discrete_distribution<int> distribution;
};

inline QList<Item> generate(Vocabulary &vocabulary, int count)
{
    std::mt19937 random(20240601);
    std::uniform_real_distribution<double> when(700000000.0, 800000000.0);
    QList<Item> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        Item item;
        item.id = QStringLiteral("notes:") + QString::number(i);
        item.source = Source::notes;
        item.title = vocabulary.sentence(random, 4);
        item.snippet = vocabulary.sentence(random, 10);
        item.container = QStringLiteral("Folder ") + QString::number(i % 40);
        item.modified = Date{when(random)};
        if (i % 3 == 0)
            item.start = Date{when(random)};
        item.handles = {QStringLiteral("person%1@example.com").arg(i % 500), QStringLiteral("+1555%1").arg(i % 9000 + 1000000)};
        item.body = vocabulary.sentence(random, 40);
        item.kind = QStringLiteral("note");
        items.append(item);
    }
    return items;
}

} // namespace GeneratedNotes
