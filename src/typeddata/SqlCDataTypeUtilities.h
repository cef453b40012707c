// Type classes, names and precision needs of ODBC SQL_C codes. One process
// singleton and one per data-store connection; stateless. The custom-type
// hooks answer false: they are for a data store with types of its own.
#ifndef KOLVO_TYPEDDATA_SQLCDATATYPEUTILITIES_H
#define KOLVO_TYPEDDATA_SQLCDATATYPEUTILITIES_H

#include "support/AttributeData.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    class SqlCDataTypeUtilities
    {
    public:
        SqlCDataTypeUtilities();
        virtual ~SqlCDataTypeUtilities();

        virtual bool IsCharacterOrBinaryType(short in_cType) const;
        virtual bool IsApproximateNumericType(short in_cType) const;
        virtual bool IsExactNumericType(short in_cType) const;
        virtual bool IsDatetimeType(short in_cType) const;
        // BIT is not an integer type.
        virtual bool IsIntegerType(short in_cType) const;
        virtual bool IsIntervalType(short in_cType) const;
        virtual bool IsSupportedCustomType(short in_cType) const;
        virtual bool IsSupportedCustomMetadataField(short in_cType, short in_fieldId) const;
        virtual AttributeType GetCustomMetadataFieldType(short in_fieldId) const;
        virtual bool IsTimeType(short in_cType) const;
        // "SQL_C_CHAR" ...; the code in decimal for a code without a name
        // (SQL_C_GUID and SQL_C_DEFAULT included).
        virtual kolvo_wstring GetStringForCType(short in_cType) const;
        // False only for the integer codes, CHAR, WCHAR, BINARY, DATE and DEFAULT.
        virtual bool RequiresPrecision(short in_cType) const;
    };
}
}

#endif
