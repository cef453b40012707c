// What the parser reads of a data-store connection: the properties that hold
// its SQL limits and reserved words, by connection property key. It stands for
// the connection interface of the data-store layer, whose GetProperty has the
// same shape.
#ifndef KOLVO_SQLENGINE_IPSCONNECTIONPROPERTIES_H
#define KOLVO_SQLENGINE_IPSCONNECTIONPROPERTIES_H

#include "support/AttributeData.h"

namespace Kolvo
{
namespace SQLEngine
{
    // The connection property keys the parser reads, each the property that
    // answers the ODBC information type in the comment.
    enum PSConnectionPropertyKey
    {
        PS_CONN_KEYWORDS = 62,                  // SQL_KEYWORDS, wide string
        PS_CONN_MAX_BINARY_LITERAL_LEN = 65,    // unsigned 32-bit
        PS_CONN_MAX_CATALOG_NAME_LEN = 66,      // unsigned 16-bit
        PS_CONN_MAX_CHAR_LITERAL_LEN = 67,      // unsigned 32-bit
        PS_CONN_MAX_COLUMN_NAME_LEN = 68,       // unsigned 16-bit
        PS_CONN_MAX_COLUMNS_IN_GROUP_BY = 69,   // unsigned 16-bit
        PS_CONN_MAX_COLUMNS_IN_INDEX = 70,      // unsigned 16-bit
        PS_CONN_MAX_COLUMNS_IN_ORDER_BY = 71,   // unsigned 16-bit
        PS_CONN_MAX_COLUMNS_IN_SELECT = 72,     // unsigned 16-bit
        PS_CONN_MAX_COLUMNS_IN_TABLE = 73,      // unsigned 16-bit
        PS_CONN_MAX_CURSOR_NAME_LEN = 75,       // unsigned 16-bit
        PS_CONN_MAX_IDENTIFIER_LEN = 76,        // unsigned 16-bit
        PS_CONN_MAX_INDEX_SIZE = 77,            // unsigned 32-bit
        PS_CONN_MAX_PROCEDURE_NAME_LEN = 78,    // unsigned 16-bit
        PS_CONN_MAX_ROW_SIZE = 79,              // unsigned 32-bit
        PS_CONN_MAX_ROW_SIZE_INCLUDES_LONG = 80, // wide string
        PS_CONN_MAX_SCHEMA_NAME_LEN = 81,       // unsigned 16-bit
        PS_CONN_MAX_STATEMENT_LEN = 82,         // unsigned 32-bit
        PS_CONN_MAX_TABLE_NAME_LEN = 83,        // unsigned 16-bit
        PS_CONN_MAX_TABLES_IN_SELECT = 84,      // unsigned 16-bit
        PS_CONN_MAX_USER_NAME_LEN = 85          // unsigned 16-bit
    };

    class IPSConnectionProperties
    {
    public:
        virtual ~IPSConnectionProperties() = default;

        // The value held for a key, still owned by the connection.
        virtual const Kolvo::Support::AttributeData* GetProperty(int in_key) const = 0;
    };
}
}

#endif
