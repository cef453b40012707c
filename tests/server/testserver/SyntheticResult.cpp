/*
 * Parses a column list once, then makes rows whose values depend only on their position within a
 * batch. That is why one encoded full batch can stand for all of them, with a separate one for the
 * remainder. The constructor fixes the column types and the row count; batches() asks rowsTable()
 * for the rows, encodes them and keeps the result in a cache guarded by the mutex.
 */
#include "SyntheticResult.h"

#include "ColumnTypes.h"
#include "TextTools.h"
#include "Timestamps.h"

#include <stdexcept>

namespace PelloxTest {

using namespace PelloxDataMessage;

SyntheticResult::SyntheticResult(const std::string& columnSpec, std::int64_t rows) : m_rows(rows)
{
    if (rows < 0) {
        throw std::invalid_argument("negative row count");
    }
    std::vector<ResultColumn> columns;
    std::size_t start = 0;
    // With <=, the empty text after a trailing comma is still examined as an item. The last item
    // sets start to size + 1, which ends the loop: "INTEGER, VARCHAR(16)" has 20 characters, so
    // start goes 0, 8, 21.
    while (start <= columnSpec.size()) {
        auto comma = columnSpec.find(',', start);
        std::string item = trim(columnSpec.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        start = comma == std::string::npos ? columnSpec.size() + 1 : comma + 1;
        auto type = columnTypeByName(trim(item.substr(0, item.find('('))));
        int length = declaredLengthOf(item);
        if (!type || (*type != INTEGER && *type != BIGINT && *type != DOUBLE && *type != VARCHAR &&
                      *type != TIMESTAMP)) {
            throw std::invalid_argument("synthetic column '" + item +
                                        "': use INTEGER, BIGINT, DOUBLE, VARCHAR(n) or TIMESTAMP");
        }
        if (*type == VARCHAR && (length <= 0 || length > 1000000)) {
            throw std::invalid_argument("synthetic column '" + item + "': VARCHAR needs a length");
        }
        // Stored before the name is made, so the first column is C1.
        m_types.emplace_back(*type, length);
        ResultColumn column;
        column.name = "C" + std::to_string(m_types.size());
        column.type = *type;
        columns.push_back(column);
    }
    m_description = ResultTable(std::move(columns));
}

ResultTable SyntheticResult::rowsTable(std::size_t count) const
{
    ResultTable table(m_description.columns());
    const std::int64_t base = daysFromCivil(2012, 2, 1) * kMicrosPerDay;
    for (std::size_t r = 0; r < count; ++r) {
        for (std::size_t c = 0; c < m_types.size(); ++c) {
            switch (m_types[c].first) {
            case INTEGER:
                table.addInteger(c, static_cast<std::int64_t>(r));
                break;
            case BIGINT:
                table.addInteger(c, static_cast<std::int64_t>(r) * 1000003);
                break;
            case DOUBLE:
                table.addReal(c, static_cast<double>(r) / 2);
                break;
            case VARCHAR: {
                std::string text(static_cast<std::size_t>(m_types[c].second), ' ');
                for (std::size_t i = 0; i < text.size(); ++i) {
                    // Letters wrap after 'z': row 25 starts "zab".
                    text[i] = static_cast<char>('a' + (r + i) % 26);
                }
                table.addText(c, text);
                break;
            }
            // Only TIMESTAMP gets here, since the constructor rejects types outside the five.
            default:
                table.addTimestampMicros(c, base + static_cast<std::int64_t>(r) * 1000000);
                break;
            }
        }
    }
    return table;
}

std::shared_ptr<const SyntheticResult::Batches> SyntheticResult::batches(std::size_t batchSize,
                                                                           const EncodingOptions& options)
{
    // Zero would divide by zero below.
    batchSize = batchSize == 0 ? 1 : batchSize;
    // An option that changes the encoded bytes must be part of this key, or a caller would get a
    // batch encoded for other options.
    auto key = std::make_tuple(batchSize, options.timestampLevel, options.unpacked, options.missingNumber);
    // Held while encoding too, so a second caller with the same key waits and then finds the
    // entry.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_cache.find(key);
    if (found != m_cache.end()) {
        return found->second;
    }
    auto result = std::make_shared<Batches>();
    const auto size = static_cast<std::int64_t>(batchSize);
    // For example, 2500 rows in batches of 1000 give fullCount 2 and a last batch of 500; 2000
    // rows leave last empty.
    result->fullCount = m_rows / size;
    const auto rest = static_cast<std::size_t>(m_rows % size);
    if (result->fullCount > 0) {
        result->full = batchBodyPayload(rowsTable(batchSize), 0, batchSize, options);
    }
    if (rest > 0) {
        result->last = batchBodyPayload(rowsTable(rest), 0, rest, options);
    }
    m_cache.emplace(key, result);
    return result;
}

} // namespace PelloxTest
