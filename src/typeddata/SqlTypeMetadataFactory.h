// Makes every SqlTypeMetadata and fills it with the standard description of
// one ODBC SQL type code; resets a description to another code's defaults
// and switches the integer types between signed and unsigned. One process
// singleton and one per data-store connection; read-only after creation, so
// any thread may ask it for descriptions.
#ifndef KOLVO_TYPEDDATA_SQLTYPEMETADATAFACTORY_H
#define KOLVO_TYPEDDATA_SQLTYPEMETADATAFACTORY_H

#include "support/AutoPtr.h"
#include "support/EncodingType.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/TDWBufferOwnership.h"

namespace Kolvo
{
namespace Support
{
    class SqlDataTypeUtilities;

    class SqlTypeMetadataFactory
    {
    public:
        // Takes the process database encodings as they are now, so it is
        // made after start-up has set them. Null utilities: the process ones.
        SqlTypeMetadataFactory();
        explicit SqlTypeMetadataFactory(SqlDataTypeUtilities* in_utilities);
        virtual ~SqlTypeMetadataFactory();

        SqlTypeMetadataFactory(const SqlTypeMetadataFactory&) = delete;
        SqlTypeMetadataFactory& operator=(const SqlTypeMetadataFactory&) = delete;

        // A new description of the code, owned by the caller; a code without
        // a type raises "SQLTypeNotSupported". The sign matters only for the
        // integer types, the ownership only for character and binary types.
        AutoPtr<SqlTypeMetadata> CreateNewSqlTypeMetadata(
            short in_sqlType, bool in_isUnsigned = false, TDWBufferOwnership in_ownership = TDW_BUFFER_OWNED);

        void SetupStandardMetadata(
            SqlTypeMetadata& io_metadata, short in_sqlType, bool in_isUnsigned, TDWBufferOwnership in_ownership);

        // The defaults of another code, keeping what the code's kind keeps
        // (lengths, precision or scale) and the buffer ownership.
        void SetTypeDefaults(short in_sqlType, SqlTypeMetadata& io_metadata);

        // Nothing when the sign is already the asked one.
        void SetTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned);

        void SetStandardTypeDefaults(short in_sqlType, SqlTypeMetadata& io_metadata);
        void SetStandardTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned);

        void SetSqlCharEncoding(EncodingType in_encoding) { m_sqlCharEncoding = in_encoding; }
        EncodingType GetSqlCharEncoding() const { return m_sqlCharEncoding; }
        void SetSqlWCharEncoding(EncodingType in_encoding) { m_sqlWCharEncoding = in_encoding; }
        EncodingType GetSqlWCharEncoding() const { return m_sqlWCharEncoding; }

    protected:
        // Hooks for a data store with types of its own: null and false here.
        virtual AutoPtr<SqlTypeMetadata> CreateNewCustomSqlTypeMetadata(
            short in_sqlType, bool in_isUnsigned, TDWBufferOwnership in_ownership);
        virtual bool SetCustomTypeDefaults(short in_sqlType, SqlTypeMetadata& io_metadata);
        virtual bool SetCustomTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned);

    private:
        // The given utilities, else the process ones.
        const SqlDataTypeUtilities& GetUtilities() const;

        [[noreturn]] void ThrowTypeNotSupported(short in_sqlType) const;

        SqlDataTypeUtilities* m_utilities;
        EncodingType m_sqlCharEncoding;
        EncodingType m_sqlWCharEncoding;
    };
}
}

#endif
