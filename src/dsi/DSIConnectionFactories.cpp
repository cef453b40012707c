#include "dsi/DSIConnectionFactories.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/DSIConnectionFactories");

namespace Kolvo
{
namespace DSI
{
namespace DSIConnectionFactories
{
    ISqlToCBulkConverterFactory* CreateSqlToCBulkConverterFactory(IConnection* /* in_connection */)
    {
        return nullptr;
    }
}
}
}
