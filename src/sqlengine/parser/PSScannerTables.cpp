/*
 * Holds the fixed word lists of the scanner and looks words up in them without regard to ASCII
 * case. Keywords are found by binary search, which relies on the order of their table; the two
 * type-name lists are short and are walked from the front. Each lookup returns a pointer into
 * static data, or null, so callers free nothing and may keep the result. Compile-time checks tie
 * the table sizes to the constants that bound the searches.
 */
#include "sqlengine/parser/PSScannerTables.h"

#include "sqlengine/SETextHelpers.h"
#include "sqlengine/parser/PSGrammar.hpp"
#include "support/NameCase.h"

#include <cstring>

namespace Kolvo
{
namespace SQLEngine
{
    // The order is a condition of FindKeyword, not a matter of style: a misplaced entry can become
    // unreachable or hide others. A prefix comes before the longer word, as TIME before TIMESTAMP,
    // and the underscore sorts after the capital letters. A new keyword goes in at its sorted
    // place, in upper case, and PS_KEYWORD_COUNT grows with it. The last column decides in
    // ScanWord whether the word is checked like an identifier and hands its text on.
    const PSKeyword KWTab[] = {
        {"ADD", T_ADD, false},
        {"ALL", T_ALL, false},
        {"ALTER", T_ALTER, false},
        {"AND", T_AND, false},
        {"ANY", T_ANY, false},
        {"AS", T_AS, false},
        {"ASC", T_ASC, false},
        {"AVG", T_AVG, true},
        {"BETWEEN", T_BETWEEN, false},
        {"BY", T_BY, false},
        {"CALL", T_CALL, false},
        {"CASCADE", T_CASCADE, false},
        {"CASE", T_CASE, false},
        {"CAST", T_CAST, false},
        {"CATALOG", T_CATALOG, false},
        {"CHECK", T_CHECK, false},
        {"COALESCE", T_COALESCE, false},
        {"COLUMN", T_COLUMN, false},
        {"CONSTRAINT", T_CONSTRAINT, false},
        {"CONVERT", T_CONVERT, false},
        {"CORRESPONDING", T_CORRESPONDING, false},
        {"COUNT", T_COUNT, true},
        {"CREATE", T_CREATE, false},
        {"CROSS", T_CROSS, false},
        {"CURRENT_DATE", T_CURRENT_DATE, true},
        {"CURRENT_TIME", T_CURRENT_TIME, true},
        {"CURRENT_TIMESTAMP", T_CURRENT_TIMESTAMP, true},
        {"DATE", T_DATE, true},
        {"DAY", T_DAY, true},
        {"DEFAULT", T_DEFAULT, false},
        {"DELETE", T_DELETE, false},
        {"DESC", T_DESC, false},
        {"DISTINCT", T_DISTINCT, false},
        {"DROP", T_DROP, false},
        {"ELSE", T_ELSE, false},
        {"END", T_END, false},
        {"ESCAPE", T_ESCAPE, false},
        {"EXCEPT", T_EXCEPT, false},
        {"EXISTS", T_EXISTS, false},
        {"EXTRACT", T_EXTRACT, true},
        {"FN", T_FN, false},
        {"FOR", T_FOR, false},
        {"FOREIGN", T_FOREIGN, false},
        {"FROM", T_FROM, false},
        {"FULL", T_FULL, false},
        {"GRANT", T_GRANT, false},
        {"GROUP", T_GROUP, false},
        {"HAVING", T_HAVING, false},
        {"HOUR", T_HOUR, true},
        {"IF", T_IF, false},
        {"IN", T_IN, false},
        {"INDEX", T_INDEX, false},
        {"INNER", T_INNER, false},
        {"INSERT", T_INSERT, false},
        {"INTERVAL", T_INTERVAL, false},
        {"INTO", T_INTO, false},
        {"IS", T_IS, false},
        {"JOIN", T_JOIN, false},
        {"KEY", T_KEY, false},
        {"LEFT", T_LEFT, false},
        {"LIKE", T_LIKE, false},
        {"LIMIT", T_LIMIT, false},
        {"MATCHED", T_MATCHED, false},
        {"MAX", T_MAX, true},
        {"MERGE", T_MERGE, false},
        {"MIN", T_MIN, true},
        {"MINUTE", T_MINUTE, true},
        {"MONTH", T_MONTH, true},
        {"NOT", T_NOT, false},
        {"NULL", T_NULL, false},
        {"NULLIF", T_NULLIF, false},
        {"ON", T_ON, false},
        {"OPTION", T_OPTION, false},
        {"OR", T_OR, false},
        {"ORDER", T_ORDER, false},
        {"OUTER", T_OUTER, false},
        {"PERCENT", T_PERCENT, false},
        {"PRIMARY", T_PRIMARY, false},
        {"PRIVILEGES", T_PRIVILEGES, false},
        {"PROCEDURE", T_PROCEDURE, false},
        {"PUBLIC", T_PUBLIC, false},
        {"REFERENCES", T_REFERENCES, false},
        {"RESTRICT", T_RESTRICT, false},
        {"REVOKE", T_REVOKE, false},
        {"RIGHT", T_RIGHT, false},
        {"SCHEMA", T_SCHEMA, false},
        {"SECOND", T_SECOND, true},
        {"SELECT", T_SELECT, false},
        {"SET", T_SET, false},
        {"SOME", T_SOME, false},
        {"STDDEV", T_STDDEV, false},
        {"STDDEV_POP", T_STDDEV_POP, false},
        {"SUM", T_SUM, true},
        {"SVBEGIN", T_SVBEGIN, false},
        {"SVEND", T_SVEND, false},
        {"TABLE", T_TABLE, false},
        {"THEN", T_THEN, false},
        {"TIME", T_TIME, true},
        {"TIMESTAMP", T_TIMESTAMP, true},
        {"TIMESTAMPADD", T_TIMESTAMPADD, false},
        {"TIMESTAMPDIFF", T_TIMESTAMPDIFF, false},
        {"TO", T_TO, false},
        {"TOP", T_TOP, false},
        {"UNION", T_UNION, false},
        {"UNIQUE", T_UNIQUE, false},
        {"UPDATE", T_UPDATE, false},
        {"USAGE", T_USAGE, false},
        {"USER", T_USER, true},
        {"USING", T_USING, false},
        {"VALUES", T_VALUES, false},
        {"VAR", T_VAR, false},
        {"VAR_POP", T_VAR_POP, false},
        {"VIEW", T_VIEW, false},
        {"WHEN", T_WHEN, false},
        {"WHERE", T_WHERE, false},
        {"WITH", T_WITH, false},
        {"YEAR", T_YEAR, true},
        {"", 0, false}
    };

    // The count is the upper bound of the search. If it lagged behind the table, the last keywords
    // would silently become plain identifiers, so the build fails instead.
    static_assert(sizeof(KWTab) / sizeof(KWTab[0]) == PS_KEYWORD_COUNT + 1, "117 keywords and the end mark");

    // The spelling here is what ScanDataType gives to the grammar, whatever case the statement
    // used. The order is free, since the list is walked: SQL_TINYINT stands after the SQL_TYPE
    // names.
    const char* const DataTypeTab[] = {
        "SQL_BIGINT",
        "SQL_BINARY",
        "SQL_BIT",
        "SQL_CHAR",
        "SQL_DATE",
        "SQL_DECIMAL",
        "SQL_DOUBLE",
        "SQL_FLOAT",
        "SQL_GUID",
        "SQL_INTEGER",
        "SQL_INTERVAL_DAY",
        "SQL_INTERVAL_DAY_TO_HOUR",
        "SQL_INTERVAL_DAY_TO_MINUTE",
        "SQL_INTERVAL_DAY_TO_SECOND",
        "SQL_INTERVAL_HOUR",
        "SQL_INTERVAL_HOUR_TO_MINUTE",
        "SQL_INTERVAL_HOUR_TO_SECOND",
        "SQL_INTERVAL_MINUTE",
        "SQL_INTERVAL_MINUTE_TO_SECOND",
        "SQL_INTERVAL_MONTH",
        "SQL_INTERVAL_SECOND",
        "SQL_INTERVAL_YEAR",
        "SQL_INTERVAL_YEAR_TO_MONTH",
        "SQL_LONGVARBINARY",
        "SQL_LONGVARCHAR",
        "SQL_NUMERIC",
        "SQL_REAL",
        "SQL_SMALLINT",
        "SQL_TIME",
        "SQL_TIMESTAMP",
        "SQL_TYPE_DATE",
        "SQL_TYPE_TIME",
        "SQL_TYPE_TIMESTAMP",
        "SQL_TINYINT",
        "SQL_VARBINARY",
        "SQL_VARCHAR",
        "SQL_WCHAR",
        "SQL_WLONGVARCHAR",
        "SQL_WVARCHAR",
    };

    // FindIn reads exactly this many entries; there is no end mark to stop it.
    static_assert(sizeof(DataTypeTab) / sizeof(DataTypeTab[0]) == PS_DATA_TYPE_COUNT, "39 ODBC type names");

    // Also walked, so it need not be sorted: SQL_TSI_HOUR precedes SQL_TSI_FRAC_SECOND.
    // ScanTSIDataType uses these texts for comparison only.
    const char* const TSIDataTypeTab[] = {
        "SQL_TSI_DAY",
        "SQL_TSI_HOUR",
        "SQL_TSI_FRAC_SECOND",
        "SQL_TSI_MINUTE",
        "SQL_TSI_MONTH",
        "SQL_TSI_QUARTER",
        "SQL_TSI_SECOND",
        "SQL_TSI_WEEK",
        "SQL_TSI_YEAR",
    };

    // Keeps the walk within the table, as for the type names above.
    static_assert(sizeof(TSIDataTypeTab) / sizeof(TSIDataTypeTab[0]) == PS_TSI_DATA_TYPE_COUNT, "9 interval names");

    namespace
    {
        // Negative, zero or positive as the left word sorts before, with or after the right one.
        // Both words must end in NUL.
        int CompareIgnoringAsciiCase(const char* in_left, const char* in_right)
        {
            for (;; ++in_left, ++in_right)
            {
                // Unsigned, so that the bytes of non-ASCII UTF-8 characters sort above the ASCII
                // letters whether or not plain char is signed.
                const unsigned char left = static_cast<unsigned char>(Support::NameCase::AsciiUpper(*in_left));
                const unsigned char right = static_cast<unsigned char>(Support::NameCase::AsciiUpper(*in_right));
                // A shorter word ends with 0 against a letter and so sorts first: TIME against
                // TIMESTAMP gives 0 - 83, the code of S. Reaching 0 without a difference means
                // that both words ended together.
                if ((left != right) || (left == 0))
                {
                    return static_cast<int>(left) - static_cast<int>(right);
                }
            }
        }

        const char* FindIn(const char* const* in_table, size_t in_count, const char* in_word)
        {
            for (size_t i = 0; i < in_count; ++i)
            {
                if (SEAsciiEqualsIgnoreCase(in_table[i], in_word))
                {
                    // Returns the table's entry and not the word passed in, which is how the
                    // caller gets the upper-case spelling.
                    return in_table[i];
                }
            }
            return nullptr;
        }
    }

    const PSKeyword* FindKeyword(const char* in_word)
    {
        // The table is sorted, so a binary search finds the one match that a
        // walk in table order would.
        size_t low = 0;
        // The range is half open, low included and high excluded, so the end mark is never
        // compared.
        size_t high = PS_KEYWORD_COUNT;
        while (low < high)
        {
            // For select the search visits the indexes 58 (KEY), 88 (SET), 73 (OR), 81
            // (REFERENCES), 85 (SCHEMA) and 87 (SELECT), six comparisons among 117 entries.
            const size_t middle = low + (high - low) / 2;
            const int order = CompareIgnoringAsciiCase(KWTab[middle].m_text, in_word);
            if (0 == order)
            {
                return &KWTab[middle];
            }
            if (order < 0)
            {
                // The entry sorts before the word, so it is excluded too; without the + 1 a range
                // of one entry would never shrink.
                low = middle + 1;
            }
            else
            {
                // High is already outside the range, so this drops the middle entry as well.
                high = middle;
            }
        }
        return nullptr;
    }

    // Expects the whole word, SQL_ prefix included; a partial match such as SQL_INTERVAL gives
    // null.
    const char* FindDataType(const char* in_word)
    {
        return FindIn(DataTypeTab, PS_DATA_TYPE_COUNT, in_word);
    }

    const char* FindTSIDataType(const char* in_word)
    {
        return FindIn(TSIDataTypeTab, PS_TSI_DATA_TYPE_COUNT, in_word);
    }
}
}
