/*
 * Builds answers through named factories, each of which sets the kind and only the data that kind
 * needs; asRegex and withFaults then adjust the answer in place and return it for chaining. Copies
 * of an answer share the table, the compiled expression and the synthetic result through shared
 * pointers, but have their own faults.
 */
#include "ScriptedAnswer.h"

namespace PelloxTest {

// Starts with an empty table for every kind, so that table() always has an object to dereference.
ScriptedAnswer::ScriptedAnswer(Kind kind, std::string pattern)
    : m_kind(kind), m_pattern(std::move(pattern)), m_table(std::make_shared<ResultTable>())
{
}

ScriptedAnswer ScriptedAnswer::rows(std::string pattern, std::vector<ResultColumn> columns,
                                    const std::vector<std::vector<std::optional<std::string>>>& rows)
{
    ResultTable table(std::move(columns));
    for (const auto& row : rows) {
        table.addRow(row);
    }
    return ScriptedAnswer::rows(std::move(pattern), std::move(table));
}

ScriptedAnswer ScriptedAnswer::rows(std::string pattern, ResultTable table)
{
    ScriptedAnswer a(Kind::Rows, std::move(pattern));
    a.m_table = std::make_shared<const ResultTable>(std::move(table));
    return a;
}

ScriptedAnswer ScriptedAnswer::noResult(std::string pattern)
{
    return ScriptedAnswer(Kind::NoResult, std::move(pattern));
}

ScriptedAnswer ScriptedAnswer::error(std::string pattern, std::string text, int code)
{
    ScriptedAnswer a(Kind::Error, std::move(pattern));
    a.m_errorText = std::move(text);
    a.m_errorCode = code;
    return a;
}

ScriptedAnswer ScriptedAnswer::synthetic(std::string pattern, const std::string& columnSpec, std::int64_t rows)
{
    ScriptedAnswer a(Kind::Synthetic, std::move(pattern));
    a.m_synthetic = std::make_shared<SyntheticResult>(columnSpec, rows);
    return a;
}

ScriptedAnswer ScriptedAnswer::database(std::string pattern)
{
    return ScriptedAnswer(Kind::Database, std::move(pattern));
}

// If the expression does not compile, the exception leaves m_regex as it was, and the answer goes
// on matching its pattern literally.
ScriptedAnswer& ScriptedAnswer::asRegex()
{
    m_regex = std::make_shared<const boost::regex>(m_pattern, boost::regex::ECMAScript);
    return *this;
}

// Replaces the whole set of faults; earlier ones are not merged in.
ScriptedAnswer& ScriptedAnswer::withFaults(const Faults& faults)
{
    m_faults = faults;
    return *this;
}

bool ScriptedAnswer::matches(const std::string& sql) const
{
    // The literal comparison is exact in case and blanks: "SELECT 1" does not match "select 1" or
    // "SELECT 1 ".
    if (!m_regex) {
        return sql == m_pattern;
    }
    try {
        return boost::regex_match(sql, *m_regex);
    } catch (const std::runtime_error&) {
        // Too complex to match within the library's bounds: no match, and
        // the server answers as for any other unknown text.
        return false;
    }
}

} // namespace PelloxTest
