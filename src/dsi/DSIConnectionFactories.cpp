/*
 * Binds the bulk converter factory template to the default builder-function generator and
 * constructs it for a connection, which is dereferenced at once and so must not be null.
 */
#include "dsi/DSIConnectionFactories.h"

#include "dsi/bulk/DSISqlToCBulkConverterFactory.h"
#include "dsi/bulk/DefaultSqlToCBulkBuilderFuncGenerator.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/DSIConnectionFactories");

namespace Kolvo
{
namespace DSI
{
namespace DSIConnectionFactories
{
    ISqlToCBulkConverterFactory* CreateSqlToCBulkConverterFactory(IConnection* in_connection)
    {
        return new DSISqlToCBulkConverterFactory<Impl::DefaultSqlToCBulkBuilderFuncGenerator>(*in_connection);
    }
}
}
}
