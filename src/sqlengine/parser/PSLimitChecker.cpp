/*
 * Copies the connection's SQL limits and reserved words into members at construction, then
 * compares texts, names, sizes and counts with them and throws SESqlErrorException for one over
 * its limit. The public limit checks pair an error code with a limit and pass both to a small
 * helper, which ends in Exceeded on failure. The Increment methods raise a counter and check it at
 * once, so Reset has to run before each new statement, while limits and words stay as read. When
 * limits are skipped, the members left at 0 switch their checks off and the reserved word set
 * stays empty.
 */
#include "sqlengine/parser/PSLimitChecker.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "sqlengine/SETextHelpers.h"
#include "sqlengine/errors/SEErrorHelpers.h"
#include "sqlengine/errors/SESqlErrorException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <vector>

KOLVO_TRACE_FILE("sqlengine/parser/PSLimitChecker");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        // Raises the table error with the offending text (when given) and the
        // limit as parameters.
        [[noreturn]] void Exceeded(SESqlErrorType in_type, const kolvo_wstring* in_text, uint32_t in_limit)
        {
            // The parameters are positional: an offending text comes first and the limit second,
            // while a count error passes the limit alone.
            std::vector<kolvo_wstring> params;
            if (nullptr != in_text)
            {
                params.push_back(*in_text);
            }
            params.push_back(NumberConverter::ConvertUInt32ToWString(in_limit));
            KOLVO_THROW(SESqlErrorException(SESqlError(in_type), params));
        }

        // Compares without the exemption for 0, so a limit of 0 rejects every non-empty text. A
        // length equal to the limit passes: with a limit of 128, 128 bytes are accepted and 129
        // throw. The unit is the UTF-8 byte, so an "é" counts as two.
        void CheckBytes(SESqlErrorType in_type, const char* in_text, size_t in_byteLength, uint32_t in_limit)
        {
            if (in_byteLength > in_limit)
            {
                // Converted only on failure, which spares texts within the limit the cost of a
                // wide string.
                const kolvo_wstring text = SEUtf8(in_text, in_byteLength);
                Exceeded(in_type, &text, in_limit);
            }
        }

        // Adds the "0 means no limit" rule in front of CheckBytes, for the limits that a
        // connection may leave open.
        void CheckOptionalBytes(SESqlErrorType in_type, const char* in_text, size_t in_byteLength, uint32_t in_limit)
        {
            if (0 != in_limit)
            {
                CheckBytes(in_type, in_text, in_byteLength, in_limit);
            }
        }

        void CheckName(SESqlErrorType in_type, const kolvo_wstring& in_name, uint32_t in_limit)
        {
            // The length is signed and the limit unsigned, hence the cast. Units differ from
            // CheckBytes: a name of 100 "é" has length 100 here but 200 as bytes.
            if ((0 != in_limit) && (static_cast<uint32_t>(in_name.GetLength()) > in_limit))
            {
                Exceeded(in_type, &in_name, in_limit);
            }
        }

        // Serves sizes and lengths as well as counts. There is no text to quote, so Exceeded gets
        // a null pointer and reports the limit alone.
        void CheckCount(SESqlErrorType in_type, uint32_t in_count, uint32_t in_limit)
        {
            if ((0 != in_limit) && (in_count > in_limit))
            {
                Exceeded(in_type, nullptr, in_limit);
            }
        }
    }

    // The zeros matter: when limits are skipped they remain, and the checks read them as "no
    // limit". The connection is borrowed, never deleted here, and is used only while the
    // constructor runs.
    PSLimitChecker::PSLimitChecker(
        IConnection* in_connection, bool in_parseVendorStrings, bool in_skipLimits) :
        m_maxBinaryLiteralLen(0),
        m_maxCharLiteralLen(0),
        m_maxIndexSize(0),
        m_maxRowSize(0),
        m_maxStatementLen(0),
        m_maxCatalogNameLen(0),
        m_maxColumnNameLen(0),
        m_maxColumnsInGroupBy(0),
        m_maxColumnsInIndex(0),
        m_maxColumnsInOrderBy(0),
        m_maxColumnsInSelect(0),
        m_maxColumnsInTable(0),
        m_maxCursorNameLen(0),
        m_maxIdentifierLen(0),
        m_maxProcedureNameLen(0),
        m_maxSchemaNameLen(0),
        m_maxTableNameLen(0),
        m_maxTablesInSelect(0),
        m_maxUserNameLen(0),
        m_connection(in_connection),
        m_selectListColumnsCount(0),
        m_orderByColumnsCount(0),
        m_groupByColumnsCount(0),
        m_tableColumnsCount(0),
        m_tablesInSelectCount(0),
        m_parseVendorStrings(in_parseVendorStrings),
        m_skipLimits(in_skipLimits)
    {
        KOLVO_ENTRANCE();
        // Has to come before InitializeLimits, which dereferences the pointer.
        if (nullptr == in_connection)
        {
            SE_THROW_INVALID_ARG();
        }
        // Fills m_keywords, which TokenizeKeywords then splits, so the two calls cannot be
        // swapped.
        InitializeLimits(in_skipLimits);
        if (!in_skipLimits)
        {
            TokenizeKeywords();
        }
    }

    void PSLimitChecker::InitializeLimits(bool in_skipLimits)
    {
        // The identifier length is read even in this mode because its check has no exemption for
        // 0; left at its initial 0 it would reject every non-empty identifier.
        if (in_skipLimits)
        {
            m_maxIdentifierLen = m_connection->GetProperty(DSI_CONN_MAX_IDENTIFIER_LEN)->GetUInt16Value();
            return;
        }
        // Read together: one pass over the connection's properties per
        // statement rather than one per limit.
        const DSIConnPropertyKey keys[] = {
            DSI_CONN_KEYWORDS,
            DSI_CONN_MAX_ROW_SIZE_INCLUDES_LONG,
            DSI_CONN_MAX_BINARY_LITERAL_LEN,
            DSI_CONN_MAX_CHAR_LITERAL_LEN,
            DSI_CONN_MAX_INDEX_SIZE,
            DSI_CONN_MAX_ROW_SIZE,
            DSI_CONN_MAX_STATEMENT_LEN,
            DSI_CONN_MAX_CATALOG_NAME_LEN,
            DSI_CONN_MAX_COLUMN_NAME_LEN,
            DSI_CONN_MAX_COLUMNS_IN_GROUP_BY,
            DSI_CONN_MAX_COLUMNS_IN_INDEX,
            DSI_CONN_MAX_COLUMNS_IN_ORDER_BY,
            DSI_CONN_MAX_COLUMNS_IN_SELECT,
            DSI_CONN_MAX_COLUMNS_IN_TABLE,
            DSI_CONN_MAX_CURSOR_NAME_LEN,
            DSI_CONN_MAX_PROCEDURE_NAME_LEN,
            DSI_CONN_MAX_SCHEMA_NAME_LEN,
            DSI_CONN_MAX_TABLE_NAME_LEN,
            DSI_CONN_MAX_TABLES_IN_SELECT,
            DSI_CONN_MAX_USER_NAME_LEN,
            DSI_CONN_MAX_IDENTIFIER_LEN,
        };
        // The results are matched to the keys by position alone: values[9] belongs to the tenth
        // key, the GROUP BY limit. A key inserted in the middle shifts every index after it, so
        // append new keys or renumber the reads below.
        const size_t count = sizeof(keys) / sizeof(keys[0]);
        AttributeValue values[count];
        m_connection->GetProperties(keys, count, values);
        m_keywords = *values[0]->GetWStringValue();
        m_maxRowSizeIncludesLong = *values[1]->GetWStringValue();
        // The getter has to fit the property's type: literal, index, row and statement limits are
        // 32 bits wide, the name lengths and the column and table counts 16 bits.
        m_maxBinaryLiteralLen = values[2]->GetUInt32Value();
        m_maxCharLiteralLen = values[3]->GetUInt32Value();
        m_maxIndexSize = values[4]->GetUInt32Value();
        m_maxRowSize = values[5]->GetUInt32Value();
        m_maxStatementLen = values[6]->GetUInt32Value();
        m_maxCatalogNameLen = values[7]->GetUInt16Value();
        m_maxColumnNameLen = values[8]->GetUInt16Value();
        m_maxColumnsInGroupBy = values[9]->GetUInt16Value();
        m_maxColumnsInIndex = values[10]->GetUInt16Value();
        m_maxColumnsInOrderBy = values[11]->GetUInt16Value();
        m_maxColumnsInSelect = values[12]->GetUInt16Value();
        m_maxColumnsInTable = values[13]->GetUInt16Value();
        m_maxCursorNameLen = values[14]->GetUInt16Value();
        m_maxProcedureNameLen = values[15]->GetUInt16Value();
        m_maxSchemaNameLen = values[16]->GetUInt16Value();
        m_maxTableNameLen = values[17]->GetUInt16Value();
        m_maxTablesInSelect = values[18]->GetUInt16Value();
        m_maxUserNameLen = values[19]->GetUInt16Value();
        m_maxIdentifierLen = values[20]->GetUInt16Value();
    }

    void PSLimitChecker::TokenizeKeywords()
    {
        // An empty list leaves the set empty, which makes CheckKeywordViolation accept every word.
        if (m_keywords.IsEmpty())
        {
            return;
        }
        const kolvo_wstring comma = SEUtf8(",");
        int32_t position = 0;
        // Tokenize moves the position forward and sets it to -1 at the end of the list, which ends
        // the loop.
        while (-1 != position)
        {
            // Pieces are not trimmed: " BAR" stays a word of its own.
            const kolvo_wstring word = m_keywords.Tokenize(position, comma);
            if (!word.IsNull())
            {
                // Stored in upper case because CheckKeywordViolation converts its word the same
                // way: a listed "Foo" is kept as "FOO" and matches "fOO". Words listed twice
                // collapse in the set.
                m_reservedWords.insert(SEAsciiUpper(word));
            }
        }
    }

    // Without this call the counts of successive statements would add up: 3 select columns
    // followed by 4 would be checked as 7.
    void PSLimitChecker::Reset()
    {
        m_selectListColumnsCount = 0;
        m_orderByColumnsCount = 0;
        m_groupByColumnsCount = 0;
        m_tableColumnsCount = 0;
        m_tablesInSelectCount = 0;
    }

    void PSLimitChecker::CheckMaxCharLiteralLen(const char* in_text, size_t in_byteLength) const
    {
        CheckOptionalBytes(SE_ERR_MAX_CHAR_LITERAL_LEN_EXCEEDED, in_text, in_byteLength, m_maxCharLiteralLen);
    }

    void PSLimitChecker::CheckMaxBinaryLiteralLen(const char* in_text, size_t in_byteLength) const
    {
        CheckOptionalBytes(SE_ERR_MAX_BINARY_LITERAL_LEN_EXCEEDED, in_text, in_byteLength, m_maxBinaryLiteralLen);
    }

    void PSLimitChecker::CheckMaxIdentifierLen(const char* in_text, size_t in_byteLength) const
    {
        // Calls CheckBytes directly, unlike its neighbours, so that the limit applies even when it
        // is 0.
        CheckBytes(SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED, in_text, in_byteLength, m_maxIdentifierLen);
    }

    void PSLimitChecker::CheckMaxCursorNameLen(const char* in_text, size_t in_byteLength) const
    {
        CheckOptionalBytes(SE_ERR_MAX_CURSOR_NAME_LEN_EXCEEDED, in_text, in_byteLength, m_maxCursorNameLen);
    }

    void PSLimitChecker::CheckMaxUserNameLen(const char* in_text, size_t in_byteLength) const
    {
        CheckOptionalBytes(SE_ERR_MAX_USER_NAME_LEN_EXCEEDED, in_text, in_byteLength, m_maxUserNameLen);
    }

    void PSLimitChecker::CheckMaxCatalogNameLen(const kolvo_wstring& in_name) const
    {
        CheckName(SE_ERR_MAX_CATALOG_NAME_LEN_EXCEEDED, in_name, m_maxCatalogNameLen);
    }

    void PSLimitChecker::CheckMaxSchemaNameLen(const kolvo_wstring& in_name) const
    {
        CheckName(SE_ERR_MAX_SCHEMA_NAME_LEN_EXCEEDED, in_name, m_maxSchemaNameLen);
    }

    void PSLimitChecker::CheckMaxTableNameLen(const kolvo_wstring& in_name) const
    {
        CheckName(SE_ERR_MAX_TABLE_NAME_LEN_EXCEEDED, in_name, m_maxTableNameLen);
    }

    void PSLimitChecker::CheckMaxColumnNameLen(const kolvo_wstring& in_name) const
    {
        CheckName(SE_ERR_MAX_COLUMN_NAME_LEN_EXCEEDED, in_name, m_maxColumnNameLen);
    }

    void PSLimitChecker::CheckMaxProcedureNameLen(const kolvo_wstring& in_name) const
    {
        CheckName(SE_ERR_MAX_PROCEDURE_NAME_LEN_EXCEEDED, in_name, m_maxProcedureNameLen);
    }

    void PSLimitChecker::CheckMaxStatementLen(uint32_t in_length) const
    {
        // Goes through the count helper, so the error names the limit and does not repeat the
        // whole statement.
        CheckCount(SE_ERR_MAX_STATEMENT_LEN_EXCEEDED, in_length, m_maxStatementLen);
    }

    void PSLimitChecker::CheckMaxIndexSize(uint32_t in_size) const
    {
        CheckCount(SE_ERR_MAX_INDEX_SIZE_EXCEEDED, in_size, m_maxIndexSize);
    }

    void PSLimitChecker::CheckMaxRowSize(uint32_t in_size) const
    {
        CheckCount(SE_ERR_MAX_ROW_SIZE_EXCEEDED, in_size, m_maxRowSize);
    }

    // The counter goes up before the check and is not taken back when the check throws. With a
    // limit of 2, the third call raises it to 3 and throws; it stays at 3 until Reset.
    void PSLimitChecker::IncrementSelectListColumnsCount()
    {
        CheckMaxColumnsInSelect(++m_selectListColumnsCount);
    }

    void PSLimitChecker::IncrementOrderByColumnsCount()
    {
        CheckMaxColumnsInOrderBy(++m_orderByColumnsCount);
    }

    void PSLimitChecker::IncrementGroupByColumnsCount()
    {
        CheckMaxColumnsInGroupBy(++m_groupByColumnsCount);
    }

    uint16_t PSLimitChecker::IncrementTableColumnsCount()
    {
        CheckMaxColumnsInTable(++m_tableColumnsCount);
        // The new count is also the 1-based position of the column just counted. Over the limit,
        // the check above throws and nothing is returned.
        return m_tableColumnsCount;
    }

    void PSLimitChecker::IncrementTablesInSelectCount()
    {
        CheckMaxTablesInSelect(++m_tablesInSelectCount);
    }

    // Takes a count the caller already has and leaves the counters alone, so it can be used apart
    // from the Increment method that shares it.
    void PSLimitChecker::CheckMaxColumnsInSelect(uint32_t in_count) const
    {
        CheckCount(SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED, in_count, m_maxColumnsInSelect);
    }

    void PSLimitChecker::CheckMaxColumnsInOrderBy(uint32_t in_count) const
    {
        CheckCount(SE_ERR_MAX_COLUMNS_IN_ORDER_BY_EXCEEDED, in_count, m_maxColumnsInOrderBy);
    }

    void PSLimitChecker::CheckMaxColumnsInGroupBy(uint32_t in_count) const
    {
        CheckCount(SE_ERR_MAX_COLUMNS_IN_GROUP_BY_EXCEEDED, in_count, m_maxColumnsInGroupBy);
    }

    void PSLimitChecker::CheckMaxColumnsInTable(uint32_t in_count) const
    {
        CheckCount(SE_ERR_MAX_COLUMNS_IN_TABLE_EXCEEDED, in_count, m_maxColumnsInTable);
    }

    void PSLimitChecker::CheckMaxTablesInSelect(uint32_t in_count) const
    {
        CheckCount(SE_ERR_MAX_TABLES_IN_SELECT_EXCEEDED, in_count, m_maxTablesInSelect);
    }

    // No counter of this class stands behind this limit; the caller supplies the number of index
    // columns.
    void PSLimitChecker::CheckMaxColumnsInIndex(uint32_t in_count) const
    {
        CheckCount(SE_ERR_MAX_COLUMNS_IN_INDEX_EXCEEDED, in_count, m_maxColumnsInIndex);
    }

    void PSLimitChecker::CheckKeywordViolation(const kolvo_wstring& in_word) const
    {
        // The test for an empty set comes first, so without reserved words no upper-case copy is
        // made.
        if (!m_reservedWords.empty() && (m_reservedWords.count(SEAsciiUpper(in_word)) > 0))
        {
            std::vector<kolvo_wstring> params;
            params.push_back(in_word);
            KOLVO_THROW(SESqlErrorException(SESqlError(SE_ERR_RESERVED_KEYWORD_USED), params));
        }
    }
}
}
