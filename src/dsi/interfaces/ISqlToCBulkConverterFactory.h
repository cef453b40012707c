// The factory of column-at-a-time SQL-to-C converters for results that
// offer bulk fetch. A connection owns its factory and deletes it through
// this interface.
#ifndef KOLVO_DSI_ISQLTOCBULKCONVERTERFACTORY_H
#define KOLVO_DSI_ISQLTOCBULKCONVERTERFACTORY_H

#include "conversion/bulk/ISqlToCBulkConverter.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace Support
{
    class IWarningListener;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;
}

namespace DSI
{
    class ISqlToCBulkConverterFactory
    {
    public:
        virtual ~ISqlToCBulkConverterFactory() {}

        // A new converter of a column of the SQL type into buffers of the C
        // type (SQL_C_DEFAULT standing for the SQL type's default C type),
        // owned by the caller; empty when the pair has none.
        virtual Support::AutoPtr<Support::ISqlToCBulkConverter> Create(
            const Support::SqlTypeMetadata& in_sqlMetadata,
            const Support::SqlCTypeMetadata& in_cMetadata,
            Support::IWarningListener& in_warningListener) const = 0;
    };
}
}

#endif
