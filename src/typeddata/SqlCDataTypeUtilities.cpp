/*
 * Sorts ODBC C type codes into classes, names them for messages and tells which need a precision.
 * The class tests compare codes directly and build on each other in places: the datetime test
 * includes the time test, and the precision test starts from the integer test. Names come from a
 * constant table searched in order. Nothing is stored in the object, so calls may come in any
 * order.
 */
#include "typeddata/SqlCDataTypeUtilities.h"

#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("typeddata/SqlCDataTypeUtilities");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // One code with the spelling of its ODBC constant.
        struct CTypeName
        {
            short m_code;
            const wchar_t* m_name;
        };

// The # operator takes the argument unexpanded while the first use expands it, so SQL_C_CHAR
// becomes {1, L"SQL_C_CHAR"}: the name cannot drift from the code.
#define KOLVO_C_TYPE_NAME(code) {code, L## #code},
        // clang-format off
        constexpr CTypeName C_TYPE_NAMES[] = {
            KOLVO_C_TYPE_NAME(SQL_C_CHAR) KOLVO_C_TYPE_NAME(SQL_C_WCHAR) KOLVO_C_TYPE_NAME(SQL_C_BINARY)
            KOLVO_C_TYPE_NAME(SQL_C_BIT) KOLVO_C_TYPE_NAME(SQL_C_NUMERIC) KOLVO_C_TYPE_NAME(SQL_C_TINYINT)
            KOLVO_C_TYPE_NAME(SQL_C_STINYINT) KOLVO_C_TYPE_NAME(SQL_C_UTINYINT) KOLVO_C_TYPE_NAME(SQL_C_SHORT)
            KOLVO_C_TYPE_NAME(SQL_C_SSHORT) KOLVO_C_TYPE_NAME(SQL_C_USHORT) KOLVO_C_TYPE_NAME(SQL_C_LONG)
            KOLVO_C_TYPE_NAME(SQL_C_SLONG) KOLVO_C_TYPE_NAME(SQL_C_ULONG) KOLVO_C_TYPE_NAME(SQL_C_SBIGINT)
            KOLVO_C_TYPE_NAME(SQL_C_UBIGINT) KOLVO_C_TYPE_NAME(SQL_C_FLOAT) KOLVO_C_TYPE_NAME(SQL_C_DOUBLE)
            KOLVO_C_TYPE_NAME(SQL_C_DATE) KOLVO_C_TYPE_NAME(SQL_C_TIME) KOLVO_C_TYPE_NAME(SQL_C_TIMESTAMP)
            KOLVO_C_TYPE_NAME(SQL_C_TYPE_DATE) KOLVO_C_TYPE_NAME(SQL_C_TYPE_TIME) KOLVO_C_TYPE_NAME(SQL_C_TYPE_TIMESTAMP)
            KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_YEAR) KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_MONTH)
            KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_DAY) KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_HOUR)
            KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_MINUTE) KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_SECOND)
            KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_YEAR_TO_MONTH) KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_DAY_TO_HOUR)
            KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_DAY_TO_MINUTE) KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_DAY_TO_SECOND)
            KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_HOUR_TO_MINUTE) KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_HOUR_TO_SECOND)
            KOLVO_C_TYPE_NAME(SQL_C_INTERVAL_MINUTE_TO_SECOND)
        };
        // clang-format on
#undef KOLVO_C_TYPE_NAME

        // SQL_C_GUID and SQL_C_DEFAULT have no entry, which makes two fewer than the defaults
        // table of the metadata factory.
        static_assert(sizeof(C_TYPE_NAMES) / sizeof(C_TYPE_NAMES[0]) == 37, "37 named C types");
    }

    SqlCDataTypeUtilities::SqlCDataTypeUtilities()
    {
    }

    SqlCDataTypeUtilities::~SqlCDataTypeUtilities()
    {
    }

    bool SqlCDataTypeUtilities::IsCharacterOrBinaryType(short in_cType) const
    {
        return in_cType == SQL_C_CHAR || in_cType == SQL_C_WCHAR || in_cType == SQL_C_BINARY;
    }

    bool SqlCDataTypeUtilities::IsApproximateNumericType(short in_cType) const
    {
        return in_cType == SQL_C_FLOAT || in_cType == SQL_C_DOUBLE;
    }

    // Integer codes are exact too, but are answered by IsIntegerType alone.
    bool SqlCDataTypeUtilities::IsExactNumericType(short in_cType) const
    {
        return in_cType == SQL_C_NUMERIC;
    }

    // Takes the ODBC 2 and ODBC 3 codes alike, such as 9 and 91 for a date. Times and timestamps
    // come in through the virtual IsTimeType, so an override of that one changes this answer as
    // well.
    bool SqlCDataTypeUtilities::IsDatetimeType(short in_cType) const
    {
        return in_cType == SQL_C_DATE || in_cType == SQL_C_TYPE_DATE || IsTimeType(in_cType);
    }

    bool SqlCDataTypeUtilities::IsIntegerType(short in_cType) const
    {
        switch (in_cType)
        {
            case SQL_C_TINYINT:
            case SQL_C_STINYINT:
            case SQL_C_UTINYINT:
            case SQL_C_SHORT:
            case SQL_C_SSHORT:
            case SQL_C_USHORT:
            case SQL_C_LONG:
            case SQL_C_SLONG:
            case SQL_C_ULONG:
            case SQL_C_SBIGINT:
            case SQL_C_UBIGINT:
                return true;
            default:
                return false;
        }
    }

    bool SqlCDataTypeUtilities::IsIntervalType(short in_cType) const
    {
        // Relies on the interval codes being contiguous, 101 to 113 with both ends included;
        // SQL_C_DEFAULT, 99, stays outside.
        return SQL_C_INTERVAL_YEAR <= in_cType && in_cType <= SQL_C_INTERVAL_MINUTE_TO_SECOND;
    }

    bool SqlCDataTypeUtilities::IsSupportedCustomType(short in_cType) const
    {
        (void)in_cType;
        return false;
    }

    bool SqlCDataTypeUtilities::IsSupportedCustomMetadataField(short in_cType, short in_fieldId) const
    {
        (void)in_cType;
        (void)in_fieldId;
        return false;
    }

    AttributeType SqlCDataTypeUtilities::GetCustomMetadataFieldType(short in_fieldId) const
    {
        (void)in_fieldId;
        // The same answer for every field id; a class that accepts custom fields has to override
        // this together with IsSupportedCustomMetadataField.
        return ATTR_UINT32;
    }

    // True for whatever has a time of day, timestamps included; plain dates are left to
    // IsDatetimeType.
    bool SqlCDataTypeUtilities::IsTimeType(short in_cType) const
    {
        return in_cType == SQL_C_TIME || in_cType == SQL_C_TIMESTAMP || in_cType == SQL_C_TYPE_TIME ||
            in_cType == SQL_C_TYPE_TIMESTAMP;
    }

    kolvo_wstring SqlCDataTypeUtilities::GetStringForCType(short in_cType) const
    {
        for (const CTypeName& entry : C_TYPE_NAMES)
        {
            if (entry.m_code == in_cType)
            {
                return kolvo_wstring(entry.m_name);
            }
        }
        // SQL_C_GUID, for instance, comes out as "-11".
        return NumberConverter::ConvertToWString(in_cType);
    }

    bool SqlCDataTypeUtilities::RequiresPrecision(short in_cType) const
    {
        if (IsIntegerType(in_cType))
        {
            return false;
        }
        switch (in_cType)
        {
            case SQL_C_CHAR:
            case SQL_C_WCHAR:
            case SQL_C_BINARY:
            case SQL_C_DATE:
            case SQL_C_TYPE_DATE:
            case SQL_C_DEFAULT:
                return false;
            default:
                // Covers NUMERIC, FLOAT, DOUBLE, BIT, GUID, times, timestamps and intervals, and
                // also codes that are unknown here, so the answer does not prove that a code is
                // valid.
                return true;
        }
    }
}
}
