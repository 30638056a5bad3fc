#pragma once

#include <QJsonObject>

class SearchResultsPage;

// What the search page shows for its text, for a reference file: the head, the empty line and
// the matches by app.
QJsonObject dump(const SearchResultsPage &results);
