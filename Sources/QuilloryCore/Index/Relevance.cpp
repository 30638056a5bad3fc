#include "Index/Relevance.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

fts5_api *fullTextApi(sqlite3 *db)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_pointer(statement, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

// SQLite's variable-length integer, as the size records hold one per column.
bool readVarint(const unsigned char *&at, const unsigned char *end, quint64 &value)
{
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at == end)
            return false;
        const unsigned char byte = *at++;
        if (i == 8) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            return true;
    }
    return true;
}

// The structure record of items_fts (the row with id 10 of its data table): which segments
// the table has and how many it has written. Absent when it cannot be read.
std::optional<QByteArray> structure(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    std::optional<QByteArray> record;
    if (sqlite3_prepare_v2(db, "SELECT block FROM items_fts_data WHERE id=10", -1, &statement, nullptr) == SQLITE_OK) {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW)
            record = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                                sqlite3_column_bytes(statement, 0));
        else if (result == SQLITE_DONE)
            record = QByteArray();
    }
    sqlite3_finalize(statement);
    return record;
}

int countRow(const Fts5ExtensionApi *, Fts5Context *, void *count)
{
    ++*static_cast<qint64 *>(count);
    return SQLITE_OK;
}

// What one query needs of the whole table: the average row length and each phrase's weight.
struct Score {
    double averageLength = 0;
    std::vector<double> weight;
    std::vector<double> frequency;  // per phrase, for the row at hand
    size_t hint = 0;                // where the last row's length was found

    static void destroy(void *score) { delete static_cast<Score *>(score); }

    static int make(const Fts5ExtensionApi *api, Fts5Context *fts, Score &score)
    {
        qint64 rows = 0;
        qint64 tokens = 0;
        int result = api->xRowCount(fts, &rows);
        if (result == SQLITE_OK)
            result = api->xColumnTotalSize(fts, -1, &tokens);
        if (result != SQLITE_OK)
            return result;
        score.averageLength = double(tokens) / double(rows);
        const int phrases = api->xPhraseCount(fts);
        score.weight.assign(size_t(phrases), 0.0);
        score.frequency.assign(size_t(phrases), 0.0);
        for (int phrase = 0; phrase < phrases; ++phrase) {
            qint64 hits = 0;
            result = api->xQueryPhrase(fts, phrase, &hits, countRow);
            if (result != SQLITE_OK)
                return result;
            // The inverse document frequency, kept above zero for a phrase that more than half
            // the rows hold, exactly as bm25 keeps it.
            double idf = std::log((double(rows - hits) + 0.5) / (double(hits) + 0.5));
            if (idf <= 0.0)
                idf = 1e-6;
            score.weight[size_t(phrase)] = idf;
        }
        return SQLITE_OK;
    }
};

void rank(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *context, int, sqlite3_value **);

} // namespace

int Relevance::install(sqlite3 *db)
{
    fts5_api *api = fullTextApi(db);
    if (!api)
        return SQLITE_ERROR;
    return api->xCreateFunction(api, "relevance", this, rank, nullptr);
}

bool Relevance::refresh(sqlite3 *db)
{
    const std::optional<QByteArray> now = structure(db);
    if (now && readAt == now)
        return false;
    lengths.clear();
    readAt.reset();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, sz FROM items_fts_docsize ORDER BY id", -1, &statement, nullptr) != SQLITE_OK)
        return true;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto *at = static_cast<const unsigned char *>(sqlite3_column_blob(statement, 1));
        const unsigned char *end = at + sqlite3_column_bytes(statement, 1);
        // One count per column; the unindexed columns count 0.
        quint64 total = 0;
        quint64 column = 0;
        while (at && at != end && readVarint(at, end, column))
            total += column;
        lengths.emplace_back(sqlite3_column_int64(statement, 0), int(total));
    }
    sqlite3_finalize(statement);
    if (result == SQLITE_DONE)
        readAt = now;
    else
        lengths.clear();  // rows then ask the table, one by one
    return true;
}

std::optional<int> Relevance::length(qint64 rowid, size_t &hint) const
{
    using Kept = std::pair<qint64, int>;
    auto before = [](const Kept &kept, qint64 id) { return kept.first < id; };
    // A query visits its rows in rowid order, so the next row is usually a little past the last
    // one: gallop forward from there, and search the whole list only when the order turns.
    auto from = lengths.begin();
    auto to = lengths.end();
    if (hint < lengths.size() && lengths[hint].first <= rowid) {
        from = lengths.begin() + qsizetype(hint);
        size_t step = 1;
        while (size_t(to - from) > step && (from + qsizetype(step))->first < rowid) {
            from += qsizetype(step);
            step *= 2;
        }
        to = size_t(to - from) > step ? from + qsizetype(step) + 1 : to;
    }
    const auto found = std::lower_bound(from, to, rowid, before);
    if (found == lengths.end() || found->first != rowid)
        return std::nullopt;
    hint = size_t(found - lengths.begin());
    return found->second;
}

namespace {

// bm25 with its constants, k1 1.2 and b 0.75, and every column weighted 1; the terms are
// added in bm25's order so that the scores come out bit for bit the same.
void rank(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *context, int, sqlite3_value **)
{
    constexpr double k1 = 1.2;
    constexpr double b = 0.75;
    const auto *relevance = static_cast<const Relevance *>(api->xUserData(fts));

    auto *score = static_cast<Score *>(api->xGetAuxdata(fts, 0));
    if (!score) {
        auto made = std::make_unique<Score>();
        if (const int result = Score::make(api, fts, *made); result != SQLITE_OK) {
            sqlite3_result_error_code(context, result);
            return;
        }
        // Once handed over, the score is FTS5's to delete, on failure too.
        score = made.release();
        if (const int result = api->xSetAuxdata(fts, score, Score::destroy); result != SQLITE_OK) {
            sqlite3_result_error_code(context, result);
            return;
        }
    }

    std::fill(score->frequency.begin(), score->frequency.end(), 0.0);
    int instances = 0;
    int result = api->xInstCount(fts, &instances);
    for (int i = 0; result == SQLITE_OK && i < instances; ++i) {
        int phrase = 0, column = 0, offset = 0;
        result = api->xInst(fts, i, &phrase, &column, &offset);
        if (result == SQLITE_OK)
            score->frequency[size_t(phrase)] += 1.0;
    }
    double length = 0.0;
    if (result == SQLITE_OK) {
        if (const std::optional<int> kept = relevance->length(api->xRowid(fts), score->hint)) {
            length = double(*kept);
        } else {
            int tokens = 0;
            result = api->xColumnSize(fts, -1, &tokens);
            length = double(tokens);
        }
    }
    if (result != SQLITE_OK) {
        sqlite3_result_error_code(context, result);
        return;
    }
    double total = 0.0;
    for (size_t i = 0; i < score->weight.size(); ++i) {
        const double frequency = score->frequency[i];
        total += score->weight[i] * ((frequency * (k1 + 1.0)) / (frequency + k1 * (1 - b + b * length / score->averageLength)));
    }
    sqlite3_result_double(context, -1.0 * total);
}

} // namespace
