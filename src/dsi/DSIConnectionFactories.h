// The two factories that a connection base creates on first request: the
// catalog framework's default metadata filter factory and the bulk
// converter factory. They live in layers that are built on this one, so
// this translation unit stands in for them until those layers supply
// their own definitions; until then each answers null (a connection then
// reports that no metadata filter factory could be made, and has no bulk
// converters, which no result of this driver asks for).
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
