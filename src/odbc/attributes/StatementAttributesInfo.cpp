/*
 * Keeps a compile-time table with one row per statement attribute (its identifier, log name, value
 * type and a bit mask of kinds) and answers queries about identifiers from it. Every question
 * about one identifier goes through the same binary search, so the rows have to stay in ascending
 * order, which the compiler checks. The single instance adds two lists drawn from those rows; its
 * constructor fills them and they are only read afterwards. An identifier without a row gives
 * false, a fixed text or an exception, depending on the question.
 */
#include "odbc/attributes/StatementAttributesInfo.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Immortal.h"
#include "support/Trace.h"

#include <algorithm>

KOLVO_TRACE_FILE("odbc/attributes/StatementAttributesInfo");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        typedef StatementAttributesInfo Info;

        // Each row has exactly one of ODBC, DSI_ONLY, HEADER and HANDLE, which says where the
        // attribute lives; READ_ONLY and MODIFIABLE are added to that. SQL_ATTR_ROW_ARRAY_SIZE,
        // for example, is HEADER | MODIFIABLE, 8 | 32 = 40, and answers true to both questions.
        constexpr unsigned int ODBC = Info::KIND_ODBC;
        constexpr unsigned int DSI_ONLY = Info::KIND_DSI_ONLY;
        constexpr unsigned int READ_ONLY = Info::KIND_READ_ONLY;
        constexpr unsigned int HEADER = Info::KIND_DESC_HEADER;
        constexpr unsigned int HANDLE = Info::KIND_DESC_HANDLE;
        constexpr unsigned int MODIFIABLE = Info::KIND_MODIFIABLE;

        // clang-format off
        constexpr Info::AttributeInfo ATTRIBUTE_TABLE[] = {
            {-2, "SQL_ATTR_CURSOR_SENSITIVITY", ATTR_UINT_NATIVE, ODBC},
            {-1, "SQL_ATTR_CURSOR_SCROLLABLE", ATTR_UINT_NATIVE, ODBC},
            {0, "SQL_ATTR_QUERY_TIMEOUT", ATTR_UINT_NATIVE, DSI_ONLY | MODIFIABLE},
            {1, "SQL_ATTR_MAX_ROWS", ATTR_UINT_NATIVE, DSI_ONLY | MODIFIABLE},
            {2, "SQL_ATTR_NOSCAN", ATTR_UINT_NATIVE, DSI_ONLY | MODIFIABLE},
            {3, "SQL_ATTR_MAX_LENGTH", ATTR_UINT_NATIVE, DSI_ONLY | MODIFIABLE},
            {4, "SQL_ATTR_ASYNC_ENABLE", ATTR_UINT_NATIVE, ODBC},
            {5, "SQL_ATTR_ROW_BIND_TYPE", ATTR_UINT_NATIVE, HEADER},
            {6, "SQL_ATTR_CURSOR_TYPE", ATTR_UINT_NATIVE, ODBC | MODIFIABLE},
            {7, "SQL_ATTR_CONCURRENCY", ATTR_UINT_NATIVE, ODBC | MODIFIABLE},
            {9, "SQL_ROWSET_SIZE", ATTR_UINT_NATIVE, ODBC},
            {11, "SQL_ATTR_RETRIEVE_DATA", ATTR_UINT_NATIVE, DSI_ONLY | MODIFIABLE},
            {12, "SQL_ATTR_USE_BOOKMARKS", ATTR_UINT_NATIVE, ODBC},
            {14, "SQL_ATTR_ROW_NUMBER", ATTR_UINT_NATIVE, ODBC | READ_ONLY},
            {15, "SQL_ATTR_ENABLE_AUTO_IPD", ATTR_UINT_NATIVE, ODBC},
            {17, "SQL_ATTR_PARAM_BIND_OFFSET_PTR", ATTR_POINTER, HEADER},
            {18, "SQL_ATTR_PARAM_BIND_TYPE", ATTR_UINT_NATIVE, HEADER},
            {19, "SQL_ATTR_PARAM_OPERATION_PTR", ATTR_POINTER, HEADER},
            {20, "SQL_ATTR_PARAM_STATUS_PTR", ATTR_POINTER, HEADER},
            {21, "SQL_ATTR_PARAMS_PROCESSED_PTR", ATTR_POINTER, HEADER},
            {22, "SQL_ATTR_PARAMSET_SIZE", ATTR_UINT_NATIVE, HEADER},
            {23, "SQL_ATTR_ROW_BIND_OFFSET_PTR", ATTR_POINTER, HEADER},
            {24, "SQL_ATTR_ROW_OPERATION_PTR", ATTR_POINTER, HEADER},
            {25, "SQL_ATTR_ROW_STATUS_PTR", ATTR_POINTER, HEADER},
            {26, "SQL_ATTR_ROWS_FETCHED_PTR", ATTR_POINTER, HEADER},
            {27, "SQL_ATTR_ROW_ARRAY_SIZE", ATTR_UINT_NATIVE, HEADER | MODIFIABLE},
            {10010, "SQL_ATTR_APP_ROW_DESC", ATTR_POINTER, HANDLE},
            {10011, "SQL_ATTR_APP_PARAM_DESC", ATTR_POINTER, HANDLE},
            {10012, "SQL_ATTR_IMP_ROW_DESC", ATTR_POINTER, HANDLE | READ_ONLY},
            {10013, "SQL_ATTR_IMP_PARAM_DESC", ATTR_POINTER, HANDLE | READ_ONLY},
            {10014, "SQL_ATTR_METADATA_ID", ATTR_UINT_NATIVE, ODBC},
        };
        // clang-format on

        constexpr size_t ATTRIBUTE_COUNT = sizeof(ATTRIBUTE_TABLE) / sizeof(ATTRIBUTE_TABLE[0]);
        // Stops the build when a row is added or lost, so that the number is changed together with
        // the table and never by accident.
        static_assert(ATTRIBUTE_COUNT == 31, "31 statement attributes");

        // Compares each row with the next one. The comparison is strict, so a duplicate identifier
        // fails too, and the test for the last row comes first, so that nothing beyond the array
        // is read.
        constexpr bool IsAscending(size_t in_index)
        {
            return in_index + 1 >= ATTRIBUTE_COUNT ||
                (ATTRIBUTE_TABLE[in_index].m_attribute < ATTRIBUTE_TABLE[in_index + 1].m_attribute && IsAscending(in_index + 1));
        }
        // With rows out of order the search could miss an attribute that is in the table and
        // report it as unknown.
        static_assert(IsAscending(0), "the table is searched by binary search");
    }

    const StatementAttributesInfo& StatementAttributesInfo::GetInstance()
    {
        // A local static is initialised once, on the first call, also when several threads make
        // that call together.
        static const Immortal<StatementAttributesInfo> s_instance([] { return new StatementAttributesInfo(); });
        return *s_instance;
    }

    // Walks the table from the top, which is what makes both lists ascending: m_dsiOnly becomes 0,
    // 1, 2, 3, 11. Header fields and descriptor handles go into neither list.
    StatementAttributesInfo::StatementAttributesInfo()
    {
        for (const AttributeInfo& row : ATTRIBUTE_TABLE)
        {
            if ((row.m_kinds & KIND_ODBC) != 0)
            {
                m_odbcOnly.push_back(row.m_attribute);
            }
            if ((row.m_kinds & KIND_DSI_ONLY) != 0)
            {
                m_dsiOnly.push_back(row.m_attribute);
            }
        }
    }

    // The count is the only bound a caller gets, as the table has no closing row.
    const StatementAttributesInfo::AttributeInfo* StatementAttributesInfo::GetAttributeTable(size_t& out_count)
    {
        out_count = ATTRIBUTE_COUNT;
        return ATTRIBUTE_TABLE;
    }

    size_t StatementAttributesInfo::GetAttributeCount()
    {
        return ATTRIBUTE_COUNT;
    }

    // lower_bound gives the first row not below the identifier, which need not be the one asked
    // for: 8 stops at the row of 9 and so yields null. Above 10014 it gives the end, which must be
    // ruled out before the row is read.
    const StatementAttributesInfo::AttributeInfo* StatementAttributesInfo::Find(int in_attribute)
    {
        const AttributeInfo* end = ATTRIBUTE_TABLE + ATTRIBUTE_COUNT;
        const AttributeInfo* found = std::lower_bound(ATTRIBUTE_TABLE, end, in_attribute,
            [](const AttributeInfo& in_row, int in_value) { return in_row.m_attribute < in_value; });
        return (found != end && found->m_attribute == in_attribute) ? found : nullptr;
    }

    // False also for an identifier that has no row, so it does not prove that the identifier is a
    // statement attribute of another kind.
    bool StatementAttributesInfo::Is(int in_attribute, Kind in_kind) const
    {
        const AttributeInfo* row = Find(in_attribute);
        return row != nullptr && (row->m_kinds & in_kind) != 0;
    }

    bool StatementAttributesInfo::IsStatementAttribute(int in_attribute) const
    {
        return Find(in_attribute) != nullptr;
    }

    AttributeType StatementAttributesInfo::GetAttributeType(int in_attribute) const
    {
        const AttributeInfo* row = Find(in_attribute);
        // Unlike the kind questions, this one has no neutral answer to give, so a caller with an
        // unchecked identifier should ask IsStatementAttribute first.
        if (row == nullptr)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"UnknownAttribute")));
        }
        return row->m_type;
    }

    // Never null, so the result can go straight into a log line; it points to a literal and must
    // not be freed.
    const char* StatementAttributesInfo::GetAttributeName(int in_attribute)
    {
        const AttributeInfo* row = Find(in_attribute);
        return (row == nullptr) ? "Unknown Attribute" : row->m_name;
    }
}
}
