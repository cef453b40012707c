#include "dsi/DSIConnectionFactories.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/DSIConnectionFactories");

namespace Kolvo
{
namespace DSI
{
namespace DSIConnectionFactories
{
    IMetadataFilterFactory* CreateDefaultMetadataFilterFactory(IConnection* /* in_connection */)
    {
        return nullptr;
    }

    ISqlToCBulkConverterFactory* CreateSqlToCBulkConverterFactory(IConnection* /* in_connection */)
    {
        return nullptr;
    }
}
}
}
