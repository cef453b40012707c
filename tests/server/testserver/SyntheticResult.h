// A result of N generated rows, for benchmarks: every full batch carries the
// same values, so the batches are encoded once and then only copied to the
// socket. Row r of a batch holds: INTEGER r, BIGINT r * 1000003, DOUBLE r / 2,
// VARCHAR(n) n letters starting at 'a' + r % 26, TIMESTAMP 2012-02-01 plus r
// seconds.
#pragma once

#include "Responses.h"
#include "ResultTable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace PelloxTest {

class SyntheticResult {
public:
    // Column list such as "INTEGER, BIGINT, DOUBLE, VARCHAR(16), TIMESTAMP".
    // Throws std::invalid_argument for another type or a bad length.
    SyntheticResult(const std::string& columnSpec, std::int64_t rows);

    std::int64_t rows() const { return m_rows; }
    // The columns, without rows (the first response's description).
    const ResultTable& description() const { return m_description; }

    struct Batches {
        std::string full;      // a batch of batchSize rows, without serialNo
        std::string last;      // the final, shorter batch (empty when none)
        std::int64_t fullCount = 0;
    };
    // Encoded once per batch size and encoding, then shared.
    std::shared_ptr<const Batches> batches(std::size_t batchSize, const EncodingOptions& options);

private:
    ResultTable rowsTable(std::size_t count) const;

    std::vector<std::pair<PelloxDataMessage::ColumnType, int>> m_types;
    std::int64_t m_rows;
    ResultTable m_description;
    std::mutex m_mutex;
    std::map<std::tuple<std::size_t, int, bool, bool>, std::shared_ptr<const Batches>> m_cache;
};

} // namespace PelloxTest
