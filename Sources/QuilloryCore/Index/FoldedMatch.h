#pragma once

struct sqlite3;

// A letter-case-blind substring test for every script: whether a text holds a needle with
// cases folded as Unicode folds them, so that "Küche" is found in "KÜCHE". It narrows a scan
// to the rows that can hold a word, before a whole-word test on the rows it keeps.
namespace FoldedMatch {

// Registers contains_folded(needle, column...) on the connection: 1 when any of the columns
// holds the needle (NULL columns hold nothing). Returns SQLite's result code.
int install(sqlite3 *db);

} // namespace FoldedMatch
