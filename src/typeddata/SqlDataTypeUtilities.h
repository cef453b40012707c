// Questions about ODBC SQL type codes: type classes, names, the TDW type and
// OLE DB type of a code, default column sizes. One process singleton and one
// per data-store connection; read-only after construction. The custom-type
// hooks answer false: they are for a data store with types of its own.
#ifndef KOLVO_TYPEDDATA_SQLDATATYPEUTILITIES_H
#define KOLVO_TYPEDDATA_SQLDATATYPEUTILITIES_H

#include "support/AttributeData.h"
#include "support/kolvo_wstring.h"
#include "typeddata/TDWType.h"

#include <map>

namespace Kolvo
{
namespace Support
{
    class SqlDataTypeUtilities
    {
    public:
        SqlDataTypeUtilities();
        virtual ~SqlDataTypeUtilities();

        SqlDataTypeUtilities(const SqlDataTypeUtilities&) = delete;
        SqlDataTypeUtilities& operator=(const SqlDataTypeUtilities&) = delete;

        // The composite predicates ask the simple ones as virtual operations,
        // so a derived class that widens one widens them too.
        virtual bool IsAnyCharacterType(short in_sqlType) const;
        virtual bool IsApproximateNumericType(short in_sqlType) const;
        virtual bool IsBinaryType(short in_sqlType) const;
        virtual bool IsCharacterType(short in_sqlType) const;
        virtual bool IsCharacterOrBinaryType(short in_sqlType) const;
        virtual bool IsDatetimeType(short in_sqlType) const;
        virtual bool IsExactNumericType(short in_sqlType) const;
        virtual bool IsIntegerType(short in_sqlType) const;
        virtual bool IsIntervalType(short in_sqlType) const;
        virtual bool IsLOBType(short in_sqlType) const;
        virtual bool IsNumericType(short in_sqlType) const;
        virtual bool IsSupportedCustomType(short in_sqlType) const;
        virtual bool IsTimeType(short in_sqlType) const;
        virtual bool IsWideCharacterType(short in_sqlType) const;
        virtual bool IsSupportedCustomMetadataField(short in_sqlType, short in_fieldId) const;
        virtual AttributeType GetCustomMetadataFieldType(short in_fieldId) const;

        // 0 for the character, binary, NUMERIC, DECIMAL, FLOAT, TIME and
        // TIMESTAMP codes and unknown codes.
        virtual unsigned int GetColumnSizeForSqlType(short in_sqlType, bool in_isUnsigned) const;

        // "SQL_VARCHAR" for 12 ...; "UNKNOWN" for a code without a name.
        virtual kolvo_wstring GetStringForSqlType(short in_sqlType) const;

        // The enumerator name for 39 to 78 and 80; "TDW_SQL_NOTYPE" otherwise.
        virtual kolvo_wstring GetStringForTDWType(TDWType in_type) const;

        // The code of an "SQL_" type name, blanks around it ignored; 0 for
        // any other text.
        short GetTypeForSqlTypeString(kolvo_wstring in_typeName) const;

        // The signed variant of an integer type when in_isSigned; 79 for a
        // code without a type.
        TDWType GetTDWTypeForSQLType(short in_sqlType, bool in_isSigned) const;

        // The OLE DB DBTYPE number; 0 for a code without one.
        unsigned short GetDBTYPEForSQLType(short in_sqlType, bool in_isSigned) const;

        // 9 for the date/time codes, 10 for the interval codes, else the code.
        short GetVerboseTypeFromConciseType(short in_sqlType) const;
        // 1 to 3 for DATE, TIME, TIMESTAMP, 1 to 13 for the intervals, else 0.
        short GetIntervalCodeFromConciseType(short in_sqlType) const;

    private:
        void InitializeSqlTypeMap();

        std::map<kolvo_wstring, short> m_sqlTypeMap;
    };
}
}

#endif
