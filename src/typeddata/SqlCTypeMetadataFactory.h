// Makes the C type descriptions of application buffers and resets them to
// the defaults of a C code. One process singleton and one per data-store
// connection; read-only after creation.
#ifndef KOLVO_TYPEDDATA_SQLCTYPEMETADATAFACTORY_H
#define KOLVO_TYPEDDATA_SQLCTYPEMETADATAFACTORY_H

#include "support/AutoPtr.h"
#include "support/EncodingType.h"
#include "typeddata/SqlCTypeMetadata.h"

namespace Kolvo
{
namespace Support
{
    class SqlCDataTypeUtilities;

    class SqlCTypeMetadataFactory
    {
    public:
        // The C CHAR encoding is the process application encoding now.
        // Null utilities: the process ones.
        SqlCTypeMetadataFactory();
        explicit SqlCTypeMetadataFactory(SqlCDataTypeUtilities* in_utilities);
        virtual ~SqlCTypeMetadataFactory();

        SqlCTypeMetadataFactory(const SqlCTypeMetadataFactory&) = delete;
        SqlCTypeMetadataFactory& operator=(const SqlCTypeMetadataFactory&) = delete;

        // A new description with the code's defaults, owned by the caller; a
        // code without a C type raises "InvalidArgumentParam".
        AutoPtr<SqlCTypeMetadata> CreateNewSqlCTypeMetadata(short in_cType);

        // The description becomes a new one of the code, as
        // CreateNewSqlCTypeMetadata makes it: rewritten in place when it is
        // a plain description and the code is not custom, so that changing
        // the C type from call to call allocates nothing. An unknown code
        // raises "InvalidArgumentParam" and leaves it as it was.
        void ChangeSqlCType(AutoPtr<SqlCTypeMetadata>& io_metadata, short in_cType);

        // Clears the type flags and applies the defaults of the description's
        // code. The octet length, the default flags and the requires-precision
        // flag stay.
        void ResetTypeDefaults(SqlCTypeMetadata& io_metadata);

        // Leading precision 2; precision and scale 0, or 6 for the interval
        // types with seconds.
        void SetupIntervalMetadata(SqlCTypeMetadata& io_metadata);
        void SetupIntervalSecondsMetadata(SqlCTypeMetadata& io_metadata);

        void SetCCharEncoding(EncodingType in_encoding) { m_cCharEncoding = in_encoding; }
        EncodingType GetCCharEncoding() const { return m_cCharEncoding; }
        void SetSqlCDataTypeUtilities(SqlCDataTypeUtilities* in_utilities) { m_utilities = in_utilities; }
        SqlCDataTypeUtilities* GetSqlCDataTypeUtilities() const { return m_utilities; }

    protected:
        // Hooks for a data store with types of its own.
        virtual bool ResetCustomTypeDefaults(SqlCTypeMetadata& io_metadata);
        virtual AutoPtr<SqlCTypeMetadata> CreateNewCustomSqlCTypeMetadata(short in_cType);

    private:
        EncodingType m_cCharEncoding;
        SqlCDataTypeUtilities* m_utilities;
    };
}
}

#endif
