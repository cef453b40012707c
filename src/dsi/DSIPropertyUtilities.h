// Reads and writes groups of connection properties that belong together:
// catalog, schema, stored-procedure and transaction support, and the
// read-only state. Every value goes through the connection's SetProperty.
// A reader that fails logs the failure to the connection's log and answers
// false (IsReadOnly answers true).
#ifndef KOLVO_DSI_DSIPROPERTYUTILITIES_H
#define KOLVO_DSI_DSIPROPERTYUTILITIES_H

namespace Kolvo
{
namespace DSI
{
    class IConnection;

    class DSIPropertyUtilities
    {
    public:
        DSIPropertyUtilities() = delete;

        static bool HasCatalogSupport(IConnection* in_connection);
        static bool HasSchemaSupport(IConnection* in_connection);
        static bool HasStoredProcedureSupport(IConnection* in_connection);
        static bool HasTransactionSupport(IConnection* in_connection);
        static bool IsReadOnly(IConnection* in_connection);

        static void SetCatalogSupport(IConnection* in_connection, bool in_supported);
        static void SetReadOnly(IConnection* in_connection, bool in_readOnly);
        static void SetSchemaSupport(IConnection* in_connection, bool in_supported);
        static void SetStoredProcedureSupport(IConnection* in_connection, bool in_supported);
        static void SetTransactionSupport(IConnection* in_connection, unsigned short in_level);
    };
}
}

#endif
