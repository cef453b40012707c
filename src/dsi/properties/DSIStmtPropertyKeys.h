// Names of the statement property keys and of the keys that hold their limits.
#ifndef KOLVO_DSI_DSISTMTPROPERTYKEYS_H
#define KOLVO_DSI_DSISTMTPROPERTYKEYS_H

#include "dsi/interfaces/DSITypes.h"

namespace Kolvo
{
namespace DSI
{
    enum DSIStmtPropertyKeys : DSIStmtPropertyKey
    {
        DSI_STMT_MAX_LENGTH = 1,             // SQL_ATTR_MAX_LENGTH
        DSI_STMT_MAX_ROWS = 2,               // SQL_ATTR_MAX_ROWS
        DSI_STMT_QUERY_TIMEOUT = 3,          // SQL_ATTR_QUERY_TIMEOUT
        DSI_STMT_RETRIEVE_DATA = 5,          // SQL_ATTR_RETRIEVE_DATA
        DSI_STMT_ROWSET_SIZE = 6,            // rows per fetch, stored by the ODBC layer at each fetch
        DSI_STMT_MAX_LENGTH_MAXIMUM = 100,
        DSI_STMT_MAX_LENGTH_MINIMUM = 101,
        DSI_STMT_MAX_ROWS_MAXIMUM = 102,
        DSI_STMT_MAX_ROWS_MINIMUM = 103,
        DSI_STMT_QUERY_TIMEOUT_MAXIMUM = 104, // 0: no maximum
        DSI_STMT_QUERY_TIMEOUT_MINIMUM = 105,
        DSI_STMT_ROWSET_SIZE_MAXIMUM = 106,
        DSI_STMT_ROWSET_SIZE_MINIMUM = 107,
        DSI_STMT_NOSCAN = 108                // SQL_ATTR_NOSCAN; 0 or 1
    };
}
}

#endif
