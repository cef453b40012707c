// The two factories that a connection base creates on first request: the
// catalog framework's default metadata filter factory and the bulk
// converter factory. They live in layers that are built on this one, which
// define these functions (the catalog layer the first; this layer's own
// translation unit stands in for the second, answering null: no result of
// this driver asks for bulk converters).
#ifndef KOLVO_DSI_DSICONNECTIONFACTORIES_H
#define KOLVO_DSI_DSICONNECTIONFACTORIES_H

namespace Kolvo
{
namespace DSI
{
    class IConnection;
    class IMetadataFilterFactory;
    class ISqlToCBulkConverterFactory;

    namespace DSIConnectionFactories
    {
        // Each a new object for the connection, owned by the caller, or null.
        IMetadataFilterFactory* CreateDefaultMetadataFilterFactory(IConnection* in_connection);
        ISqlToCBulkConverterFactory* CreateSqlToCBulkConverterFactory(IConnection* in_connection);
    }
}
}

#endif
