/*
 * Answers questions about descriptor field identifiers and converts between the ways ODBC numbers
 * datetime and interval types. The field questions rest on one constant table sorted by
 * identifier: FindField searches it, and the name, type and string lookups interpret the row it
 * returns. The type conversions are arithmetic on fixed ranges of codes, joining a general type
 * and its subcode into a concise type or splitting them again. No changeable state is kept, so the
 * calls depend on no order, and invalid input to a conversion that cannot pass it through is
 * raised as an exception.
 */
#include "odbc/descriptor/DescriptorHelper.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

#include <sqlext.h>

#include <algorithm>

KOLVO_TRACE_FILE("odbc/descriptor/DescriptorHelper");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        typedef DescriptorHelper::FieldInfo FieldInfo;

        constexpr DescriptorHelper::FieldAccess N = DescriptorHelper::ACCESS_NONE;
        constexpr DescriptorHelper::FieldAccess R = DescriptorHelper::ACCESS_READ;
        constexpr DescriptorHelper::FieldAccess W = DescriptorHelper::ACCESS_WRITE;
        constexpr DescriptorHelper::FieldAccess RW = DescriptorHelper::ACCESS_READ_WRITE;
        constexpr DescriptorHelper::FieldPlace HEADER = DescriptorHelper::PLACE_HEADER;
        constexpr DescriptorHelper::FieldPlace RECORD = DescriptorHelper::PLACE_RECORD;
        constexpr DescriptorHelper::FieldPlace NOWHERE = DescriptorHelper::PLACE_NONE;
        // Marks identifiers that have a name but no value type, here 30 and 31. The type constants
        // below are plain int so that this mark can stand in the same column.
        constexpr int NO_TYPE = -1;
        constexpr int PTR = DESC_FIELD_POINTER;
        constexpr int STR = DESC_FIELD_STRING;
        constexpr int I16 = DESC_FIELD_INT16;
        constexpr int I32 = DESC_FIELD_INT32;
        constexpr int I64 = DESC_FIELD_INT64;
        constexpr int U64 = DESC_FIELD_UINT64;

        // Identifier, name, logged, value type, place, and the access of the
        // application descriptors (ARD and APD), the IPD and the IRD.
        // clang-format off
        constexpr FieldInfo FIELD_TABLE[] = {
            {2, "SQL_DESC_CONCISE_TYPE", true, I16, RECORD, RW, RW, R},
            {3, "SQL_COLUMN_LENGTH", true, I64, RECORD, N, N, R},
            {4, "SQL_COLUMN_PRECISION", true, I32, RECORD, N, N, R},
            {5, "SQL_COLUMN_SCALE", true, I16, RECORD, N, N, R},
            {6, "SQL_DESC_DISPLAY_SIZE", true, I64, RECORD, N, N, R},
            {8, "SQL_DESC_UNSIGNED", true, I16, RECORD, N, R, R},
            {9, "SQL_DESC_FIXED_PREC_SCALE", true, I16, RECORD, N, R, R},
            {10, "SQL_DESC_UPDATABLE", true, I16, RECORD, N, N, R},
            {11, "SQL_DESC_AUTO_UNIQUE_VALUE", true, I32, RECORD, N, N, R},
            {12, "SQL_DESC_CASE_SENSITIVE", true, I32, RECORD, N, R, R},
            {13, "SQL_DESC_SEARCHABLE", true, I16, RECORD, N, N, R},
            {14, "SQL_DESC_TYPE_NAME", true, STR, RECORD, N, R, R},
            {15, "SQL_DESC_TABLE_NAME", true, STR, RECORD, N, N, R},
            {16, "SQL_DESC_SCHEMA_NAME", true, STR, RECORD, N, N, R},
            {17, "SQL_DESC_CATALOG_NAME", true, STR, RECORD, N, N, R},
            {18, "SQL_DESC_LABEL", true, STR, RECORD, N, N, R},
            {20, "SQL_DESC_ARRAY_SIZE", true, U64, HEADER, RW, N, N},
            {21, "SQL_DESC_ARRAY_STATUS_PTR", true, PTR, HEADER, RW, RW, RW},
            {22, "SQL_DESC_BASE_COLUMN_NAME", true, STR, RECORD, N, N, R},
            {23, "SQL_DESC_BASE_TABLE_NAME", true, STR, RECORD, N, N, R},
            {24, "SQL_DESC_BIND_OFFSET_PTR", true, PTR, HEADER, RW, N, N},
            {25, "SQL_DESC_BIND_TYPE", true, U64, HEADER, RW, N, N},
            {26, "SQL_DESC_DATETIME_INTERVAL_PRECISION", true, I32, RECORD, RW, RW, R},
            {27, "SQL_DESC_LITERAL_PREFIX", true, STR, RECORD, N, N, R},
            {28, "SQL_DESC_LITERAL_SUFFIX", true, STR, RECORD, N, N, R},
            {29, "SQL_DESC_LOCAL_TYPE_NAME", true, STR, RECORD, N, R, R},
            {30, "SQL_DESC_MAXIMUM_SCALE", true, NO_TYPE, NOWHERE, N, N, N},
            {31, "SQL_DESC_MINIMUM_SCALE", true, NO_TYPE, NOWHERE, N, N, N},
            {32, "SQL_DESC_NUM_PREC_RADIX", true, I32, RECORD, R, R, R},
            {33, "SQL_DESC_PARAMETER_TYPE", true, I16, RECORD, N, RW, N},
            {34, "SQL_DESC_ROWS_PROCESSED_PTR", true, PTR, HEADER, N, RW, RW},
            {35, "SQL_DESC_ROWVER", true, I16, RECORD, N, N, N},
            {1001, "SQL_DESC_COUNT", true, I16, HEADER, RW, RW, R},
            {1002, "SQL_DESC_TYPE", true, I16, RECORD, RW, RW, R},
            {1003, "SQL_DESC_LENGTH", true, U64, RECORD, RW, RW, R},
            {1004, "SQL_DESC_OCTET_LENGTH_PTR", true, PTR, RECORD, RW, N, N},
            {1005, "SQL_DESC_PRECISION", true, I16, RECORD, RW, RW, R},
            {1006, "SQL_DESC_SCALE", true, I16, RECORD, RW, RW, R},
            {1007, "SQL_DESC_DATETIME_INTERVAL_CODE", true, I16, RECORD, RW, RW, R},
            {1008, "SQL_DESC_NULLABLE", true, I16, RECORD, N, R, R},
            {1009, "SQL_DESC_INDICATOR_PTR", true, PTR, RECORD, RW, N, N},
            {1010, "SQL_DESC_DATA_PTR", true, PTR, RECORD, RW, W, N},
            {1011, "SQL_DESC_NAME", true, STR, RECORD, N, RW, R},
            {1012, "SQL_DESC_UNNAMED", true, I16, RECORD, N, RW, R},
            {1013, "SQL_DESC_OCTET_LENGTH", true, I64, RECORD, RW, RW, R},
            {1099, "SQL_DESC_ALLOC_TYPE", true, I16, HEADER, R, R, R},
            {16385, "SQL_DESC_DATA_SOURCE_TYPE", true, I16, RECORD, N, N, R},
            {16386, "SQL_DESC_ENCODING", false, I32, RECORD, RW, R, R},
            {16387, "SQL_DESC_DATA_TYPE_VERSION", false, I16, RECORD, N, R, R},
        };
        // clang-format on

        constexpr size_t FIELD_COUNT = sizeof(FIELD_TABLE) / sizeof(FIELD_TABLE[0]);
        // A row added or lost by accident stops the build; a deliberate change to the table must
        // change this number too.
        static_assert(FIELD_COUNT == 49, "49 descriptor field identifiers");

        // Compares each row with its successor by recursion, so the whole check happens at compile
        // time. The last row has no successor and ends it with true. The comparison is strict, so
        // a duplicate identifier fails as well as a misplaced one.
        constexpr bool IsAscending(size_t in_index)
        {
            return in_index + 1 >= FIELD_COUNT ||
                (FIELD_TABLE[in_index].m_field < FIELD_TABLE[in_index + 1].m_field && IsAscending(in_index + 1));
        }
        static_assert(IsAscending(0), "the table is searched by binary search");
    }

    // Hands out the table itself, not a copy: it lives as long as the program, must not be freed,
    // and is in ascending order of identifier.
    const FieldInfo* DescriptorHelper::GetFieldTable(size_t& out_count)
    {
        out_count = FIELD_COUNT;
        return FIELD_TABLE;
    }

    const FieldInfo* DescriptorHelper::FindField(short in_field)
    {
        const FieldInfo* end = FIELD_TABLE + FIELD_COUNT;
        // lower_bound gives the first row whose identifier is not below the one sought, which need
        // not be a match. Field 19 lands on the row for 20, and a number above 16387 lands on the
        // end, so the end must be ruled out before the row is read.
        const FieldInfo* found = std::lower_bound(FIELD_TABLE, end, in_field,
            [](const FieldInfo& in_info, short in_value) { return in_info.m_field < in_value; });
        return (found != end && found->m_field == in_field) ? found : nullptr;
    }

    const char* DescriptorHelper::GetFieldLogName(short in_field)
    {
        const FieldInfo* info = FindField(in_field);
        // A field whose row is marked as not logged, such as 16386, gets the same text as an
        // identifier missing from the table. Fields without a value type still give their names.
        // The result is a constant string, never null, and the caller does not free it.
        return (info != nullptr && info->m_logged) ? info->m_name : "Unknown FieldIdentifier";
    }

    DescFieldType DescriptorHelper::GetFieldType(short in_field)
    {
        const FieldInfo* info = FindField(in_field);
        // A field without a value type is refused just like an unknown one. The test has to come
        // before the cast below, because the mark is not a field type.
        if (info == nullptr || info->m_type == NO_TYPE)
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, kolvo_wstring(L"InvalidDescFieldIdent")));
        }
        return static_cast<DescFieldType>(info->m_type);
    }

    bool DescriptorHelper::IsStringField(short in_field)
    {
        const FieldInfo* info = FindField(in_field);
        // An unknown identifier gives false instead of an exception, so false does not prove that
        // the field exists.
        return info != nullptr && info->m_type == DESC_FIELD_STRING;
    }

    // out_value is untyped, so in_lengthsInCharacters alone tells whether the lengths count
    // characters or bytes. It must agree with the unit the ODBC call promises its application:
    // bytes for SQLGetDescFieldW, characters for SQLGetDescRecW.
    void DescriptorHelper::ExtractStringData(
        IWarningListener* in_listener,
        const kolvo_wstring& in_text,
        int in_bufferLength,
        void* out_value,
        int* out_stringLength,
        bool in_lengthsInCharacters)
    {
        KolvoWStringHelper::ExtractWStringForODBCReturnValue(in_text, in_lengthsInCharacters, static_cast<wchar_t*>(out_value),
            static_cast<int32_t>(in_bufferLength), out_stringLength, in_listener, nullptr);
    }

    // Picks the one field to set so that a type and its subcode take effect together, returning
    // the identifier and putting the value in out_value. Type SQL_DATETIME with subcode 3 gives
    // SQL_DESC_CONCISE_TYPE and 93; SQL_INTERVAL with subcode 2 gives the same field and 102. For
    // other types the subcode is ignored. A bad subcode raises before out_value is assigned.
    short DescriptorHelper::GetRecordTypeField(short in_type, short in_subType, short& out_value)
    {
        if (in_type == SQL_DATETIME)
        {
            out_value = GetConciseTypeForDatetimeSubcode(in_subType);
            return SQL_DESC_CONCISE_TYPE;
        }
        if (in_type == SQL_INTERVAL)
        {
            out_value = GetConciseTypeForIntervalSubcode(in_subType);
            return SQL_DESC_CONCISE_TYPE;
        }
        out_value = in_type;
        return SQL_DESC_TYPE;
    }

    short DescriptorHelper::GetConciseTypeForDatetimeSubcode(short in_code)
    {
        if (!IsDatetimeCode(in_code))
        {
            KOLVO_THROW(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, ODBC_ERROR, kolvo_wstring(L"InvalidDatetimeSubcodeIdent")));
        }
        // Codes 1 to 3 become 91 to 93, that is SQL_TYPE_DATE to SQL_TYPE_TIMESTAMP. The check
        // above keeps other codes from turning into unrelated type numbers.
        return static_cast<short>(90 + in_code);
    }

    short DescriptorHelper::GetConciseTypeForIntervalSubcode(short in_code)
    {
        if (!IsIntervalCode(in_code))
        {
            KOLVO_THROW(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, ODBC_ERROR, kolvo_wstring(L"InvalidIntevalSubcodeIdent")));
        }
        // Interval types start at 101, so code 1 gives SQL_INTERVAL_YEAR and code 13 gives 113,
        // SQL_INTERVAL_MINUTE_TO_SECOND.
        return static_cast<short>(100 + in_code);
    }

    // Expects a concise type, because the numbers overlap: 10 is both SQL_TIME and SQL_INTERVAL,
    // and here it is read as SQL_TIME and gives SQL_DATETIME. Both the ODBC 2 codes 9 to 11 and
    // the ODBC 3 codes 91 to 93 count as datetime. Types outside the ranges are their own general
    // type and come back unchanged.
    short DescriptorHelper::GetDescTypeFromConciseType(short in_conciseType)
    {
        if ((SQL_TYPE_DATE <= in_conciseType && in_conciseType <= SQL_TYPE_TIMESTAMP) ||
            (SQL_DATE <= in_conciseType && in_conciseType <= SQL_TIMESTAMP))
        {
            return SQL_DATETIME;
        }
        if (SQL_INTERVAL_YEAR <= in_conciseType && in_conciseType <= SQL_INTERVAL_MINUTE_TO_SECOND)
        {
            return SQL_INTERVAL;
        }
        return in_conciseType;
    }

    // Undoes the two subcode conversions and covers datetime types as well as intervals. The old
    // and new codes of one type agree: SQL_TIMESTAMP gives 11 - 9 + 1 = 3, and SQL_TYPE_TIMESTAMP
    // gives 93 - 90 = 3.
    short DescriptorHelper::GetIntervalCodeFromConciseType(short in_conciseType)
    {
        if (SQL_DATE <= in_conciseType && in_conciseType <= SQL_TIMESTAMP)
        {
            return static_cast<short>(in_conciseType - SQL_DATE + 1);
        }
        if (SQL_TYPE_DATE <= in_conciseType && in_conciseType <= SQL_TYPE_TIMESTAMP)
        {
            return static_cast<short>(in_conciseType - 90);
        }
        if (SQL_INTERVAL_YEAR <= in_conciseType && in_conciseType <= SQL_INTERVAL_MINUTE_TO_SECOND)
        {
            return static_cast<short>(in_conciseType - 100);
        }
        // No subcode starts at 0, so this value stands for a type that has none.
        return 0;
    }

    // Moves datetime types to the numbers the application's ODBC version uses. Both ranges hold
    // date, time and timestamp in the same order, so a fixed offset is enough: 93 becomes 93 - 91
    // + 9 = 11 for ODBC 2, and 11 becomes 93 for ODBC 3. A type already in the right form falls
    // outside the tested range, so a repeated call changes nothing.
    short DescriptorHelper::AdaptConciseTypeWithOdbcVersion(short in_conciseType, unsigned int in_odbcVersion)
    {
        if (in_odbcVersion == SQL_OV_ODBC2)
        {
            return (SQL_TYPE_DATE <= in_conciseType && in_conciseType <= SQL_TYPE_TIMESTAMP)
                ? static_cast<short>(in_conciseType - SQL_TYPE_DATE + SQL_DATE)
                : in_conciseType;
        }
        if (in_odbcVersion == SQL_OV_ODBC3 || in_odbcVersion == SQL_OV_ODBC3_80)
        {
            return (SQL_DATE <= in_conciseType && in_conciseType <= SQL_TIMESTAMP)
                ? static_cast<short>(in_conciseType - SQL_DATE + SQL_TYPE_DATE)
                : in_conciseType;
        }
        // Reached for a version that is none of the three, even when the type would have needed no
        // change, so the version must be set before types are adapted.
        KOLVO_THROW(ODBCInternalException(
            kolvo_wstring(L"GenErr1"), std::vector<kolvo_wstring>(1, kolvo_wstring(L"Invalid ODBC version value."))));
    }
}
}
