/*
 * Answers questions about ODBC SQL type codes from two sources: direct code tests for the type
 * classes, and the rows of the shared type code table for names, sizes and related type numbers.
 * Lookups by code go through FindSqlTypeCode, with BySign choosing the signed or unsigned field; a
 * code without a row gets a fallback value, not an error. The way back from name to code uses a
 * map that the constructor fills from the same rows, so both directions follow one table.
 */
#include "typeddata/SqlDataTypeUtilities.h"

#include "support/Trace.h"
#include "typeddata/SqlTypeCodes.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("typeddata/SqlDataTypeUtilities");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The enumerator names of the SQL types, indexed by value.
#define KOLVO_TDW_ENUMERATOR_NAME(name, value, display, code, defaultC) {value, L## #name},
        struct TDWTypeName
        {
            int m_value;
            const wchar_t* m_name;
        };
        // Expanding the type list keeps the names in step with it: a type added to KOLVO_TDW_TYPES
        // gets its entry here by itself.
        constexpr TDWTypeName TDW_TYPE_NAMES[] = {KOLVO_TDW_TYPES(KOLVO_TDW_ENUMERATOR_NAME)};
#undef KOLVO_TDW_ENUMERATOR_NAME

        // A field of the code's row, in its signed or unsigned form; the
        // fallback for a code without a row.
        template <typename T>
        T BySign(short in_sqlType, bool in_isSigned, T SqlTypeCode::*in_signed, T SqlTypeCode::*in_unsigned, T in_none)
        {
            // The caller names the two fields by member pointer, so column sizes, TDW types and
            // DBTYPE numbers share this one lookup and its missing-row case.
            const SqlTypeCode* row = FindSqlTypeCode(in_sqlType);
            if (row == nullptr)
            {
                return in_none;
            }
            return in_isSigned ? row->*in_signed : row->*in_unsigned;
        }

        // Compares values instead of indexing, so the list may have gaps or any order; a value not
        // in it gives null.
        const wchar_t* FindTDWTypeName(int in_value)
        {
            for (const TDWTypeName& entry : TDW_TYPE_NAMES)
            {
                if (entry.m_value == in_value)
                {
                    return entry.m_name;
                }
            }
            return nullptr;
        }
    }

    SqlDataTypeUtilities::SqlDataTypeUtilities()
    {
        InitializeSqlTypeMap();
    }

    SqlDataTypeUtilities::~SqlDataTypeUtilities()
    {
    }

    void SqlDataTypeUtilities::InitializeSqlTypeMap()
    {
        for (const SqlTypeCode& row : SQL_TYPE_CODES)
        {
            // Assignment lets a later row win if two rows carry the same name, so table order
            // would then decide which code GetTypeForSqlTypeString gives.
            m_sqlTypeMap[kolvo_wstring(row.m_typeName)] = row.m_code;
        }
    }

    bool SqlDataTypeUtilities::IsAnyCharacterType(short in_sqlType) const
    {
        return IsCharacterType(in_sqlType) || IsWideCharacterType(in_sqlType);
    }

    bool SqlDataTypeUtilities::IsApproximateNumericType(short in_sqlType) const
    {
        return in_sqlType == SQL_FLOAT || in_sqlType == SQL_REAL || in_sqlType == SQL_DOUBLE;
    }

    bool SqlDataTypeUtilities::IsBinaryType(short in_sqlType) const
    {
        return in_sqlType == SQL_BINARY || in_sqlType == SQL_VARBINARY || in_sqlType == SQL_LONGVARBINARY;
    }

    bool SqlDataTypeUtilities::IsCharacterType(short in_sqlType) const
    {
        return in_sqlType == SQL_CHAR || in_sqlType == SQL_VARCHAR || in_sqlType == SQL_LONGVARCHAR;
    }

    bool SqlDataTypeUtilities::IsCharacterOrBinaryType(short in_sqlType) const
    {
        return IsBinaryType(in_sqlType) || IsCharacterType(in_sqlType) || IsWideCharacterType(in_sqlType);
    }

    bool SqlDataTypeUtilities::IsDatetimeType(short in_sqlType) const
    {
        // Both the older codes (SQL_DATE, 9) and the ODBC 3 ones (SQL_TYPE_DATE, 91) count. Times
        // and timestamps come from IsTimeType.
        return in_sqlType == SQL_DATE || in_sqlType == SQL_TYPE_DATE || IsTimeType(in_sqlType);
    }

    bool SqlDataTypeUtilities::IsExactNumericType(short in_sqlType) const
    {
        return in_sqlType == SQL_NUMERIC || in_sqlType == SQL_DECIMAL;
    }

    bool SqlDataTypeUtilities::IsIntegerType(short in_sqlType) const
    {
        return in_sqlType == SQL_TINYINT || in_sqlType == SQL_BIGINT || in_sqlType == SQL_INTEGER ||
            in_sqlType == SQL_SMALLINT;
    }

    bool SqlDataTypeUtilities::IsIntervalType(short in_sqlType) const
    {
        return IsIntervalCode(in_sqlType);
    }

    bool SqlDataTypeUtilities::IsLOBType(short in_sqlType) const
    {
        return in_sqlType == SQL_LONGVARCHAR || in_sqlType == SQL_LONGVARBINARY || in_sqlType == SQL_WLONGVARCHAR;
    }

    bool SqlDataTypeUtilities::IsNumericType(short in_sqlType) const
    {
        return IsApproximateNumericType(in_sqlType) || IsExactNumericType(in_sqlType) || IsIntegerType(in_sqlType);
    }

    bool SqlDataTypeUtilities::IsSupportedCustomType(short in_sqlType) const
    {
        (void)in_sqlType;
        return false;
    }

    bool SqlDataTypeUtilities::IsTimeType(short in_sqlType) const
    {
        // Timestamps count as time types, plain dates don't; IsDatetimeType relies on this and
        // adds only the two date codes.
        return in_sqlType == SQL_TIME || in_sqlType == SQL_TIMESTAMP || in_sqlType == SQL_TYPE_TIME ||
            in_sqlType == SQL_TYPE_TIMESTAMP;
    }

    bool SqlDataTypeUtilities::IsWideCharacterType(short in_sqlType) const
    {
        return in_sqlType == SQL_WCHAR || in_sqlType == SQL_WVARCHAR || in_sqlType == SQL_WLONGVARCHAR;
    }

    bool SqlDataTypeUtilities::IsSupportedCustomMetadataField(short in_sqlType, short in_fieldId) const
    {
        (void)in_sqlType;
        (void)in_fieldId;
        return false;
    }

    AttributeType SqlDataTypeUtilities::GetCustomMetadataFieldType(short in_fieldId) const
    {
        (void)in_fieldId;
        return ATTR_UINT32;
    }

    unsigned int SqlDataTypeUtilities::GetColumnSizeForSqlType(short in_sqlType, bool in_isUnsigned) const
    {
        // BySign expects the signed flag, so the unsigned one is inverted: with in_isUnsigned true
        // it reads m_unsignedColumnSize.
        return BySign(
            in_sqlType, !in_isUnsigned, &SqlTypeCode::m_signedColumnSize, &SqlTypeCode::m_unsignedColumnSize, 0u);
    }

    kolvo_wstring SqlDataTypeUtilities::GetStringForSqlType(short in_sqlType) const
    {
        const SqlTypeCode* row = FindSqlTypeCode(in_sqlType);
        return kolvo_wstring(row == nullptr ? TN_UNKNOWN : row->m_typeName);
    }

    kolvo_wstring SqlDataTypeUtilities::GetStringForTDWType(TDWType in_type) const
    {
        const int value = static_cast<int>(in_type);
        if (value >= TDW_FIRST_SQL_TYPE && value < TDW_TYPE_COUNT)
        {
            // The range test has to admit only values that the name table lists, because a miss in
            // FindTDWTypeName would hand a null pointer to the string constructor.
            return kolvo_wstring(FindTDWTypeName(value));
        }
        return kolvo_wstring(L"TDW_SQL_NOTYPE");
    }

    short SqlDataTypeUtilities::GetTypeForSqlTypeString(kolvo_wstring in_typeName) const
    {
        in_typeName.Trim();
        // Uses find rather than the subscript, which would insert an entry for an unknown name and
        // isn't allowed on a const map.
        std::map<kolvo_wstring, short>::const_iterator it = m_sqlTypeMap.find(in_typeName);
        return it == m_sqlTypeMap.end() ? 0 : it->second;
    }

    TDWType SqlDataTypeUtilities::GetTDWTypeForSQLType(short in_sqlType, bool in_isSigned) const
    {
        return BySign(in_sqlType, in_isSigned, &SqlTypeCode::m_signedType, &SqlTypeCode::m_unsignedType, TDW_SQL_NOTYPE);
    }

    unsigned short SqlDataTypeUtilities::GetDBTYPEForSQLType(short in_sqlType, bool in_isSigned) const
    {
        // The cast is needed for T to be deduced: a plain 0 is an int and would conflict with the
        // unsigned short fields.
        return BySign(in_sqlType, in_isSigned, &SqlTypeCode::m_signedDBType, &SqlTypeCode::m_unsignedDBType,
            static_cast<unsigned short>(0));
    }

    short SqlDataTypeUtilities::GetVerboseTypeFromConciseType(short in_sqlType) const
    {
        // Meant for concise codes, and only once: 101 gives SQL_INTERVAL, 10, which is also the
        // value of SQL_TIME, so a second call would give 9.
        switch (in_sqlType)
        {
            case SQL_DATE:
            case SQL_TIME:
            case SQL_TIMESTAMP:
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIME:
            case SQL_TYPE_TIMESTAMP:
                return SQL_DATETIME;
            default:
                return IsIntervalCode(in_sqlType) ? SQL_INTERVAL : in_sqlType;
        }
    }

    short SqlDataTypeUtilities::GetIntervalCodeFromConciseType(short in_sqlType) const
    {
        switch (in_sqlType)
        {
            case SQL_DATE:
            case SQL_TYPE_DATE:
                return SQL_CODE_DATE;
            case SQL_TIME:
            case SQL_TYPE_TIME:
                return SQL_CODE_TIME;
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIMESTAMP:
                return SQL_CODE_TIMESTAMP;
            default:
                // Interval codes are 100 plus their subcode, so SQL_INTERVAL_DAY, 103, gives 3.
                // SQL_CODE_TIMESTAMP is 3 too: the result identifies a type only together with the
                // verbose type.
                return IsIntervalCode(in_sqlType) ? static_cast<short>(in_sqlType - 100) : 0;
        }
    }
}
}
