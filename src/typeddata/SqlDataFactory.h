// Picks the holder class for an SQL type description: an inline fixed-size
// holder, or for character and binary types a variable-length holder that
// owns its buffer (ownership 0) or takes an attached one. Read-only; one
// process singleton and one per data-store connection.
#ifndef KOLVO_TYPEDDATA_SQLDATAFACTORY_H
#define KOLVO_TYPEDDATA_SQLDATAFACTORY_H

#include "support/AutoPtr.h"
#include "typeddata/SqlData.h"

namespace Kolvo
{
namespace Support
{
    class SqlTypeMetadata;

    class SqlDataFactory
    {
    public:
        SqlDataFactory();
        virtual ~SqlDataFactory();

        SqlDataFactory(const SqlDataFactory&) = delete;
        SqlDataFactory& operator=(const SqlDataFactory&) = delete;

        // A new holder over the borrowed description, owned by the caller; a
        // description of no type, a C type or a custom type raises
        // "SQLTDWTypeNotSupported".
        AutoPtr<SqlData> CreateNewSqlData(SqlTypeMetadata* in_metadata);

    protected:
        // Hook for a data store with types of its own: null here.
        virtual AutoPtr<SqlData> CreateNewCustomSqlData(SqlTypeMetadata* in_metadata);
    };
}
}

#endif
