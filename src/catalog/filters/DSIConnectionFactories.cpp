// The connection base's catalog filter factory: this layer's default one.
#include "dsi/DSIConnectionFactories.h"

#include "catalog/filters/DSIDefaultMetadataFilterFactory.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/filters/DSIConnectionFactories");

namespace Kolvo
{
namespace DSI
{
namespace DSIConnectionFactories
{
    IMetadataFilterFactory* CreateDefaultMetadataFilterFactory(IConnection* in_connection)
    {
        KOLVO_ENTRANCE();
        return new DSIDefaultMetadataFilterFactory(in_connection);
    }
}
}
}
