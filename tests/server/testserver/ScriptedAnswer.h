// A canned answer for a statement text, matched exactly or by a regular
// expression (ECMAScript, the whole text must match). The expression is
// matched without recursion, so a statement of any length is matched.
#pragma once

#include "Faults.h"
#include "ResultTable.h"
#include "SyntheticResult.h"

#include <boost/regex.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PelloxTest {

class ScriptedAnswer {
public:
    enum class Kind {
        Rows,      // the given columns and rows
        NoResult,  // success without a result set
        Error,     // FAILURE as the first response
        Synthetic, // generated rows (benchmarks)
        Database   // answered from the database as usual; only the faults apply
    };

    static ScriptedAnswer rows(std::string pattern, std::vector<ResultColumn> columns,
                               const std::vector<std::vector<std::optional<std::string>>>& rows);
    static ScriptedAnswer rows(std::string pattern, ResultTable table);
    static ScriptedAnswer noResult(std::string pattern);
    static ScriptedAnswer error(std::string pattern, std::string text, int code = 0);
    static ScriptedAnswer synthetic(std::string pattern, const std::string& columnSpec, std::int64_t rows);
    static ScriptedAnswer database(std::string pattern);

    // Makes the pattern a regular expression. Throws boost::regex_error.
    ScriptedAnswer& asRegex();
    ScriptedAnswer& withFaults(const Faults& faults);

    bool matches(const std::string& sql) const;

    Kind kind() const { return m_kind; }
    const std::string& pattern() const { return m_pattern; }
    bool isRegex() const { return m_regex != nullptr; }
    const ResultTable& table() const { return *m_table; }
    const std::shared_ptr<const ResultTable>& sharedTable() const { return m_table; }
    const std::string& errorText() const { return m_errorText; }
    int errorCode() const { return m_errorCode; }
    const std::shared_ptr<SyntheticResult>& syntheticResult() const { return m_synthetic; }
    const Faults& faults() const { return m_faults; }

private:
    ScriptedAnswer(Kind kind, std::string pattern);

    Kind m_kind;
    std::string m_pattern;
    std::shared_ptr<const boost::regex> m_regex;
    std::shared_ptr<const ResultTable> m_table;
    std::string m_errorText;
    int m_errorCode = 0;
    std::shared_ptr<SyntheticResult> m_synthetic;
    Faults m_faults;
};

} // namespace PelloxTest
