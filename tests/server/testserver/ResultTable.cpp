/*
 * Holds a result set column by column and converts incoming integers, reals and texts to the
 * storage of each column's type. The add methods hand values on to one another: addText() parses
 * and calls addReal() or addInteger(), and timestamps end in addTimestampMicros(). Whichever
 * method stores the value also adds the null flag, so each cell gets exactly one of both. Values
 * that do not fit go to refuse(), which throws before anything is stored for that cell. Cells are
 * appended per column, so rows line up only if each column gets one cell per row.
 */
#include "ResultTable.h"

#include "Timestamps.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace PelloxTest {

using namespace PelloxDataMessage;

namespace {

enum class ValueArray { Int32, Int64, Float, Double, String };

ValueArray arrayOf(ColumnType type)
{
    switch (type) {
    case INTEGER:
    case SMALLINT:
        return ValueArray::Int32;
    case BIGINT:
    case TIMESTAMP:
        return ValueArray::Int64;
    case REAL:
        return ValueArray::Float;
    case DOUBLE:
        return ValueArray::Double;
    // Any type not listed above is kept as text.
    default:
        return ValueArray::String;
    }
}

template <typename T>
bool parseWhole(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "12x" is refused, and so are an empty text, a leading
    // space or plus sign, and a number too large for T.
    return result.ec == std::errc() && result.ptr == end;
}

std::string shortestText(double v)
{
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double:
    // 0.1 gives "0.1" and 2.0 gives "2".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

} // namespace

// The cells are sized from m_columns, not from the parameter, which has been moved from by then.
// m_columns must therefore be initialised first.
ResultTable::ResultTable(std::vector<ResultColumn> columns)
    : m_columns(std::move(columns)), m_cells(m_columns.size())
{
}

std::size_t ResultTable::rowCount() const
{
    // Rows are filled from left to right, so the last column tells how many are complete.
    return m_cells.empty() ? 0 : m_cells.back().isNull.size();
}

// Never returns; callers rely on that and go on to store the value without an else. The column
// number in the message counts from 1.
void ResultTable::refuse(std::size_t column, const std::string& value) const
{
    throw std::invalid_argument("value '" + value + "' does not fit column " + std::to_string(column + 1) +
                                " (" + ColumnType_Name(m_columns.at(column).type) + ")");
}

// Stores a zero or an empty string so that later values keep their row's index. The null flag is
// left to the caller.
void ResultTable::addPlaceholder(std::size_t column)
{
    ColumnCells& c = m_cells.at(column);
    switch (arrayOf(m_columns[column].type)) {
    case ValueArray::Int32:
        c.value32.push_back(0);
        break;
    case ValueArray::Int64:
        c.value64.push_back(0);
        break;
    case ValueArray::Float:
        c.valueFloat.push_back(0);
        break;
    case ValueArray::Double:
        c.valueDouble.push_back(0);
        break;
    case ValueArray::String:
        c.valueString.emplace_back();
        break;
    }
}

void ResultTable::addNull(std::size_t column)
{
    addPlaceholder(column);
    m_cells[column].isNull.push_back(true);
}

void ResultTable::addInteger(std::size_t column, std::int64_t value)
{
    const ResultColumn& col = m_columns.at(column);
    ColumnCells& c = m_cells[column];
    switch (arrayOf(col.type)) {
    case ValueArray::Int32:
        // Checked before the narrowing cast, which would otherwise change the value: 2147483648 is
        // refused, 2147483647 is stored.
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
            refuse(column, std::to_string(value));
        }
        c.value32.push_back(static_cast<std::int32_t>(value));
        break;
    case ValueArray::Int64:
        // An integer in a TIMESTAMP column is seconds since 1970.
        if (col.type == TIMESTAMP && !col.rawTimestamps) {
            if (value < -62135596800LL || value > 253402300799LL) {
                refuse(column, std::to_string(value));
            }
            // Seconds become microseconds, so 1 is stored as 1000000. The range check above comes
            // first and keeps the product within 64 bits.
            value *= 1000000;
        }
        c.value64.push_back(value);
        break;
    case ValueArray::Float:
        c.valueFloat.push_back(static_cast<float>(value));
        break;
    case ValueArray::Double:
        c.valueDouble.push_back(static_cast<double>(value));
        break;
    case ValueArray::String:
        c.valueString.push_back(std::to_string(value));
        break;
    }
    c.isNull.push_back(false);
}

void ResultTable::addReal(std::size_t column, double value)
{
    const ResultColumn& col = m_columns.at(column);
    ColumnCells& c = m_cells[column];
    switch (arrayOf(col.type)) {
    case ValueArray::Int32:
    case ValueArray::Int64:
        if (col.type == TIMESTAMP && !col.rawTimestamps) {
            // A real in a TIMESTAMP column is a Julian day number with fraction.
            double micros = std::round((value - 2440587.5) * 86400e6);
            // Written as a negation so that NaN, which fails every comparison, is refused too. The
            // cast below needs a value in range. As an example, 2440588.5 is one day past 1970 and
            // gives 86400000000.
            if (!(micros > -6.2135596800e16 && micros < 2.534023008e17)) {
                refuse(column, shortestText(value));
            }
            addTimestampMicros(column, static_cast<std::int64_t>(micros));
            // The called method has already added the null flag; falling through would add a
            // second one and shift the rows after it.
            return;
        }
        // Only whole numbers pass: 2.0 is stored as 2, while 2.5 and NaN are refused. The upper
        // bound is exclusive because it rounds to 2^63, one more than the type holds. addInteger()
        // then applies the 32-bit limits.
        if (!(value >= -9.2233720368547758e18 && value < 9.2233720368547758e18) || std::trunc(value) != value) {
            refuse(column, shortestText(value));
        }
        addInteger(column, static_cast<std::int64_t>(value));
        return;
    case ValueArray::Float:
        c.valueFloat.push_back(static_cast<float>(value));
        break;
    case ValueArray::Double:
        c.valueDouble.push_back(value);
        break;
    case ValueArray::String:
        c.valueString.push_back(shortestText(value));
        break;
    }
    c.isNull.push_back(false);
}

void ResultTable::addText(std::size_t column, std::string_view text)
{
    const ResultColumn& col = m_columns.at(column);
    switch (arrayOf(col.type)) {
    case ValueArray::Int32:
    case ValueArray::Int64: {
        if (col.type == TIMESTAMP && !col.rawTimestamps) {
            std::int64_t micros;
            if (!parseTimestamp(std::string(text), micros)) {
                refuse(column, std::string(text));
            }
            addTimestampMicros(column, micros);
            return;
        }
        std::int64_t v;
        // Stricter than addReal(): "12" is taken, but "12.0" and "1e3" are refused. A raw
        // timestamp column comes this way too and keeps the number unscaled.
        if (!parseWhole(text, v)) {
            refuse(column, std::string(text));
        }
        addInteger(column, v);
        return;
    }
    case ValueArray::Float:
    case ValueArray::Double: {
        double v;
        if (!parseWhole(text, v)) {
            refuse(column, std::string(text));
        }
        addReal(column, v);
        return;
    }
    case ValueArray::String:
        // An empty text is stored as an empty string, not as null.
        m_cells[column].valueString.emplace_back(text);
        m_cells[column].isNull.push_back(false);
        return;
    }
}

void ResultTable::addTimestampMicros(std::size_t column, std::int64_t micros)
{
    if (m_columns.at(column).type != TIMESTAMP) {
        refuse(column, std::to_string(micros));
    }
    m_cells[column].value64.push_back(micros);
    m_cells[column].isNull.push_back(false);
}

void ResultTable::addRow(const std::vector<std::optional<std::string>>& cells)
{
    // Compared before the first cell is added, so a row of the wrong length changes nothing.
    if (cells.size() != m_columns.size()) {
        throw std::invalid_argument("a row of " + std::to_string(cells.size()) + " cells for " +
                                    std::to_string(m_columns.size()) + " columns");
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i]) {
            addText(i, *cells[i]);
        } else {
            addNull(i);
        }
    }
}

} // namespace PelloxTest

