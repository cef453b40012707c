// A result as the test server sends it: column descriptions and, per column,
// the null flags and the one value array that the column's type uses
// (value32 for INTEGER and SMALLINT, value64 for BIGINT and TIMESTAMP,
// valueFloat for REAL, valueDouble for DOUBLE, valueString for the rest).
// Timestamps are held as microseconds since 1970 and encoded when sent, in
// the format of the server's version at that time.
#pragma once

#include "protocol/PelloxMessages.pb.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PelloxTest {

struct ResultColumn {
    std::string name;
    std::string label; // empty: the name
    PelloxDataMessage::ColumnType type = PelloxDataMessage::VARCHAR;
    std::string tableName;
    std::string schemaName;
    // TIMESTAMP cells hold wire values as they are to be sent, not microseconds.
    bool rawTimestamps = false;
};

struct ColumnCells {
    std::vector<bool> isNull;
    std::vector<std::int32_t> value32;
    std::vector<std::int64_t> value64;
    std::vector<float> valueFloat;
    std::vector<double> valueDouble;
    std::vector<std::string> valueString;
};

class ResultTable {
public:
    // No columns: an answer without a result set.
    ResultTable() = default;
    explicit ResultTable(std::vector<ResultColumn> columns);

    bool hasResultSet() const { return !m_columns.empty(); }
    const std::vector<ResultColumn>& columns() const { return m_columns; }
    const ColumnCells& cells(std::size_t column) const { return m_cells.at(column); }
    std::size_t rowCount() const;

    // Appends one cell to a column; the value is converted to the column's
    // type. Throws std::invalid_argument when it does not fit (an INTEGER out
    // of 32 bits, a fraction in an integer column, unparsable text).
    void addNull(std::size_t column);
    void addInteger(std::size_t column, std::int64_t value);
    void addReal(std::size_t column, double value);
    void addText(std::size_t column, std::string_view text);
    void addTimestampMicros(std::size_t column, std::int64_t micros);

    // Appends a row of text cells (nullopt: NULL), one per column.
    void addRow(const std::vector<std::optional<std::string>>& cells);

private:
    void addPlaceholder(std::size_t column);
    [[noreturn]] void refuse(std::size_t column, const std::string& value) const;

    std::vector<ResultColumn> m_columns;
    std::vector<ColumnCells> m_cells;
};

} // namespace PelloxTest
