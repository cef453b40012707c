// The attribute set of one connection. Most connection attributes are
// properties of the data-store connection and pass through under their
// property keys; SQL_ATTR_ASYNC_ENABLE, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE
// and SQL_ATTR_METADATA_ID are kept here; driver-defined attributes go to the
// data-store connection as custom properties; statement attributes set on
// the connection are kept here as the defaults of the connection's
// statements, whose attribute sets listen to this one.
#ifndef KOLVO_ODBC_CONNECTIONATTRIBUTES_H
#define KOLVO_ODBC_CONNECTIONATTRIBUTES_H

#include "odbc/attributes/Attributes.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace ODBC
{
    class Connection;
    class EnvironmentAttributes;

    class ConnectionAttributes : public Attributes
    {
    public:
        ConnectionAttributes(Connection* in_connection, EnvironmentAttributes* in_environmentAttributes);

        // Forwards to SetAttribute.
        void AttributeChanged(int in_attribute, void* in_value, int in_length) override;

        // SQL_NO_DATA (NoDataException) for an attribute kept here without a
        // value; HY092 for SQL_ATTR_RESET_CONNECTION, SQL_ATTR_ANSI_APP and
        // identifiers nothing knows.
        void GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength) override;
        // The value as the rest of the layer reads it, shared.
        Support::AttributeValue GetAttribute(int in_attribute);

        // The value a new statement copies for an attribute the ODBC layer
        // keeps itself, or null; shared.
        Support::AttributeValue GetODBCAttribute(int in_attribute);

        // The whole of SQLSetConnectAttr on the set; a failure changes nothing.
        // SQL_ATTR_RESET_CONNECTION comes once the connection has freed its
        // statements (see Connection::Reset). The listening statement sets
        // are told only of an attribute they take (see
        // StatementAttributes::TakesConnectionValue).
        void SetAttribute(int in_attribute, void* in_value, int in_length) override;

        // The three values kept here back to 0; statement attributes set on
        // the connection stay.
        void SetDefaults();

        // Resets the data-store connection and drops every value held here,
        // the statement attributes set on the connection included, then
        // SetDefaults: the set holds what a new connection's holds.
        void Reset();

        // Whether a value for the attribute stands at connection level.
        bool IsConnectionAttributeSet(int in_attribute);

        // What a new statement starts from for statement attributes: the
        // values held here for them (set on the connection, or
        // SQL_ATTR_ASYNC_ENABLE and SQL_ATTR_METADATA_ID), null where none;
        // all read at one moment, shared, so a set or a reset on another
        // thread afterwards changes none of them.
        void GetStatementDefaults(const int* in_attributes, size_t in_count, Support::AttributeValue* out_values) const;

        bool IsCustomAttribute(int in_attribute);
        // HY092 for an identifier that is not a custom property.
        Support::AttributeType GetCustomAttributeType(int in_attribute);

    private:
        // Under the lock.
        Support::AttributeValue GetAttributeData(int in_attribute);

        // HY092 "InvalidAttrIdent" with the identifier, after the INFO line
        // "Invalid attribute: %d".
        [[noreturn]] void ThrowUnknownAttribute(int in_attribute, const char* in_function);

        Connection* m_connection;
        EnvironmentAttributes* m_environmentAttributes;
    };
}
}

#endif
