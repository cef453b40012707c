// The description of one SQL type as a column, a parameter or a catalog row
// sees it: ODBC codes, sizes, precision and scale, names, literal affixes,
// create parameters, sign and character width. Only SqlTypeMetadataFactory
// makes one; the description keeps a borrowed pointer to it, because the
// factory switches the sign.
#ifndef KOLVO_TYPEDDATA_SQLTYPEMETADATA_H
#define KOLVO_TYPEDDATA_SQLTYPEMETADATA_H

#include "support/AutoPtr.h"
#include "support/kolvo_wstring.h"
#include "typeddata/TDWBufferOwnership.h"
#include "typeddata/TypeMetadata.h"

namespace Kolvo
{
namespace Support
{
    class SqlTypeMetadataFactory;

    class SqlTypeMetadata : public TypeMetadata
    {
    public:
        // Usable only after the factory's set-up has run on it.
        explicit SqlTypeMetadata(SqlTypeMetadataFactory* in_factory);

        // Copies every field, the factory pointer included.
        SqlTypeMetadata(const SqlTypeMetadata& in_other) = default;
        // Copies every field except the factory pointer, which stays.
        SqlTypeMetadata& operator=(const SqlTypeMetadata& in_other);

        ~SqlTypeMetadata() override;

        // An exact numeric type with a negative precision or scale is refused.
        void CheckValidity() const override;

        // The ODBC column size and display size for a value of in_length
        // characters or bytes (character and binary types); the other types
        // answer from their precision, interval fields or stored sizes.
        virtual unsigned int GetColumnSize(unsigned int in_length) const;
        virtual unsigned int GetDisplaySize(unsigned int in_length) const;

        virtual void SetScale(short in_scale);
        // Checked by type; an exact numeric's octet length follows it.
        virtual void SetPrecision(short in_precision);

        virtual AutoPtr<SqlTypeMetadata> Clone() const;

        const kolvo_wstring& GetCreateParams() const { return m_createParams; }
        const kolvo_wstring& GetLiteralPrefix() const { return m_literalPrefix; }
        const kolvo_wstring& GetLiteralSuffix() const { return m_literalSuffix; }
        const kolvo_wstring& GetLocalTypeName() const { return m_localTypeName; }
        const kolvo_wstring& GetTypeName() const { return m_typeName; }
        short GetDataTypeVersion() const { return m_dataTypeVersion; }
        short GetSqlType() const { return m_sqlType; }
        short GetVerboseType() const { return m_verboseType; }
        short GetIntervalCode() const { return m_intervalCode; }
        short GetDataSourceType() const { return m_dataSourceType; }
        unsigned short GetUserDataType() const { return m_userDataType; }
        unsigned long long GetLengthOrIntervalPrecision() const { return m_lengthOrIntervalPrecision; }
        short GetScale() const { return m_scale; }
        short GetPrecision() const { return m_precision; }
        TDWBufferOwnership GetBufferOwnership() const { return m_bufferOwnership; }
        bool IsFixedPrecScale() const { return m_isFixedPrecScale; }
        bool IsUnsigned() const { return m_isUnsigned; }
        bool IsWideType() const { return m_isWideType; }
        bool HasPrecision() const { return m_hasPrecision; }
        SqlTypeMetadataFactory* GetFactory() const { return m_factory; }

        // Plain setters: no check.
        void SetColumnSize(unsigned int in_size) { m_columnSize = in_size; }
        void SetDisplaySize(unsigned int in_size) { m_displaySize = in_size; }
        void SetDataSourceType(short in_type) { m_dataSourceType = in_type; }
        void SetSqlType(short in_type) { m_sqlType = in_type; }
        void SetUserDataType(unsigned short in_type) { m_userDataType = in_type; }
        void SetVerboseType(short in_type) { m_verboseType = in_type; }
        void SetDataTypeVersion(short in_version) { m_dataTypeVersion = in_version; }
        void SetIntervalCode(short in_code) { m_intervalCode = in_code; }
        void SetCreateParams(const kolvo_wstring& in_text) { m_createParams = in_text; }
        void SetLiteralPrefix(const kolvo_wstring& in_text) { m_literalPrefix = in_text; }
        void SetLiteralSuffix(const kolvo_wstring& in_text) { m_literalSuffix = in_text; }
        void SetLocalTypeName(const kolvo_wstring& in_text) { m_localTypeName = in_text; }
        void SetTypeName(const kolvo_wstring& in_text) { m_typeName = in_text; }
        void SetBufferOwnership(TDWBufferOwnership in_ownership) { m_bufferOwnership = in_ownership; }
        void SetIsFixedPrecScale(bool in_flag) { m_isFixedPrecScale = in_flag; }
        void SetIsWideType(bool in_flag) { m_isWideType = in_flag; }

        // Through the factory: changes the TDW type, sizes and local type
        // name of the integer types.
        void SetIsUnsigned(bool in_isUnsigned);

        // An interval's leading precision above 9 is refused.
        void SetLengthOrIntervalPrecision(unsigned long long in_length);

        // Derives the has-precision flag from the type-class flags.
        void OnSqlTypeSet();

    private:
        friend class SqlTypeMetadataFactory;

        SqlTypeMetadataFactory* m_factory;
        unsigned int m_columnSize;
        unsigned int m_displaySize;
        short m_dataSourceType;
        short m_sqlType;
        unsigned short m_userDataType;
        short m_verboseType;
        short m_dataTypeVersion;
        short m_intervalCode;
        unsigned long long m_lengthOrIntervalPrecision;
        short m_scale;
        short m_precision;
        kolvo_wstring m_createParams;
        kolvo_wstring m_literalPrefix;
        kolvo_wstring m_literalSuffix;
        kolvo_wstring m_localTypeName;
        kolvo_wstring m_typeName;
        TDWBufferOwnership m_bufferOwnership;
        bool m_isFixedPrecScale;
        bool m_isUnsigned;
        bool m_isWideType;
        bool m_hasPrecision;
    };
}
}

#endif
