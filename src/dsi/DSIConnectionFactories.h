// The two factories that a connection base creates on first request: the
// catalog framework's default metadata filter factory, which the catalog
// layer (built on this one) defines, and the bulk converter factory, which
// this layer's own translation unit makes with its table filled.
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
