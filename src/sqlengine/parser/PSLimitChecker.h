// Makes the parser honour the SQL limits and reserved words that the
// connection reports: read once when the parse starts, checked as the
// statement is scanned and reduced. A limit of 0 means no limit, except for
// the identifier length, which always applies.
#ifndef KOLVO_SQLENGINE_PSLIMITCHECKER_H
#define KOLVO_SQLENGINE_PSLIMITCHECKER_H

#include "support/kolvo_wstring.h"

#include <cstddef>
#include <cstdint>
#include <set>

namespace Kolvo
{
namespace DSI
{
    class IConnection;
}

namespace SQLEngine
{
    class PSLimitChecker
    {
    public:
        // Reads the limits and the reserved words from the connection's
        // properties, or only the identifier length when skipping limits. A
        // property of another type than expected fails in its getter.
        PSLimitChecker(Kolvo::DSI::IConnection* in_connection, bool in_parseVendorStrings, bool in_skipLimits);

        PSLimitChecker(const PSLimitChecker&) = delete;
        PSLimitChecker& operator=(const PSLimitChecker&) = delete;

        // Sets the five counters to 0; called at the start of every parse.
        void Reset();

        // Whether the scanner returns the escape openers "{" and "--(*".
        bool GetParseVendorStrings() const { return m_parseVendorStrings; }

        PSLimitChecker* GetParserLimits() { return this; }

        uint16_t GetMaxIdentifierLen() const { return m_maxIdentifierLen; }

        // Checks of texts measured in bytes.
        void CheckMaxCharLiteralLen(const char* in_text, size_t in_byteLength) const;
        void CheckMaxBinaryLiteralLen(const char* in_text, size_t in_byteLength) const;
        void CheckMaxIdentifierLen(const char* in_text, size_t in_byteLength) const;
        void CheckMaxCursorNameLen(const char* in_text, size_t in_byteLength) const;
        void CheckMaxUserNameLen(const char* in_text, size_t in_byteLength) const;

        // Checks of names measured in UTF-16 code units.
        void CheckMaxCatalogNameLen(const Kolvo::Support::kolvo_wstring& in_name) const;
        void CheckMaxSchemaNameLen(const Kolvo::Support::kolvo_wstring& in_name) const;
        void CheckMaxTableNameLen(const Kolvo::Support::kolvo_wstring& in_name) const;
        void CheckMaxColumnNameLen(const Kolvo::Support::kolvo_wstring& in_name) const;
        void CheckMaxProcedureNameLen(const Kolvo::Support::kolvo_wstring& in_name) const;

        // The statement's length in UTF-16 code units.
        void CheckMaxStatementLen(uint32_t in_length) const;
        void CheckMaxIndexSize(uint32_t in_size) const;
        void CheckMaxRowSize(uint32_t in_size) const;

        // Counters over the whole statement, subqueries included; each
        // increment checks the new count.
        void IncrementSelectListColumnsCount();
        void IncrementOrderByColumnsCount();
        void IncrementGroupByColumnsCount();
        uint16_t IncrementTableColumnsCount();
        void IncrementTablesInSelectCount();

        void CheckMaxColumnsInSelect(uint32_t in_count) const;
        void CheckMaxColumnsInOrderBy(uint32_t in_count) const;
        void CheckMaxColumnsInGroupBy(uint32_t in_count) const;
        void CheckMaxColumnsInTable(uint32_t in_count) const;
        void CheckMaxTablesInSelect(uint32_t in_count) const;
        void CheckMaxColumnsInIndex(uint32_t in_count) const;

        // A word whose ASCII upper case is a reserved word fails with the word
        // as written.
        void CheckKeywordViolation(const Kolvo::Support::kolvo_wstring& in_word) const;

    private:
        void InitializeLimits(bool in_skipLimits);
        void TokenizeKeywords();

        Kolvo::Support::kolvo_wstring m_keywords;
        Kolvo::Support::kolvo_wstring m_maxRowSizeIncludesLong;
        uint32_t m_maxBinaryLiteralLen;
        uint32_t m_maxCharLiteralLen;
        uint32_t m_maxIndexSize;
        uint32_t m_maxRowSize;
        uint32_t m_maxStatementLen;
        uint16_t m_maxCatalogNameLen;
        uint16_t m_maxColumnNameLen;
        uint16_t m_maxColumnsInGroupBy;
        uint16_t m_maxColumnsInIndex;
        uint16_t m_maxColumnsInOrderBy;
        uint16_t m_maxColumnsInSelect;
        uint16_t m_maxColumnsInTable;
        uint16_t m_maxCursorNameLen;
        uint16_t m_maxIdentifierLen;
        uint16_t m_maxProcedureNameLen;
        uint16_t m_maxSchemaNameLen;
        uint16_t m_maxTableNameLen;
        uint16_t m_maxTablesInSelect;
        uint16_t m_maxUserNameLen;
        std::set<Kolvo::Support::kolvo_wstring> m_reservedWords;
        Kolvo::DSI::IConnection* m_connection;
        uint16_t m_selectListColumnsCount;
        uint16_t m_orderByColumnsCount;
        uint16_t m_groupByColumnsCount;
        uint16_t m_tableColumnsCount;
        uint16_t m_tablesInSelectCount;
        bool m_parseVendorStrings;
        bool m_skipLimits;
    };
}
}

#endif
