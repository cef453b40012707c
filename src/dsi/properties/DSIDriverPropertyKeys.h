// Names of the driver property keys.
#ifndef KOLVO_DSI_DSIDRIVERPROPERTYKEYS_H
#define KOLVO_DSI_DSIDRIVERPROPERTYKEYS_H

#include "dsi/interfaces/DSITypes.h"

namespace Kolvo
{
namespace DSI
{
    enum DSIDriverPropertyKeys : DSIDriverPropertyKey
    {
        DSI_DRIVER_ACTIVE_ENVIRONMENTS = 1,          // SQL_ACTIVE_ENVIRONMENTS
        DSI_DRIVER_ASYNC_MODE = 2,                   // SQL_ASYNC_MODE
        DSI_DRIVER_DRIVER_NAME = 3,                  // copied into the connection's SQL_DRIVER_NAME
        DSI_DRIVER_DRIVER_ODBC_VER = 4,              // SQL_DRIVER_ODBC_VER
        DSI_DRIVER_DRIVER_VERSION = 5,               // copied into the connection's SQL_DRIVER_VER
        DSI_DRIVER_FILE_USAGE = 6,                   // SQL_FILE_USAGE
        DSI_DRIVER_MAX_EXTRA_RETRIEVE_DATA_CHUNK_SIZE = 7,
        DSI_DRIVER_MAX_PUSH_PARAM_DATA_CHUNK_SIZE = 8,
        DSI_DRIVER_MAX_RETRIEVE_DATA_CHUNK_SIZE = 9,
        DSI_DRIVER_ALWAYS_NATIVE_SQL = 10,           // 1: every statement goes through ToNativeSQL
        DSI_DRIVER_ODBC_INTERFACE_CONFORMANCE = 11,  // SQL_ODBC_INTERFACE_CONFORMANCE
        DSI_DRIVER_GETDATA_ANY_ORDER = 12,           // 1: SQLGetData on any column in any order
        DSI_DRIVER_STANDARD_CLI_CONFORMANCE = 13,    // SQL_STANDARD_CLI_CONFORMANCE
        DSI_DRIVER_DATABASE_CHAR_ENCODING = 14,
        DSI_DRIVER_DATABASE_WCHAR_ENCODING = 15,
        DSI_DRIVER_XOPEN_CLI_YEAR = 16,              // SQL_XOPEN_CLI_YEAR
        DSI_DRIVER_KEEP_NUMSTRING_LEADING_ZERO = 17,
        DSI_DRIVER_MEMORY_STRATEGY = 18,
        DSI_DRIVER_MEMORY_LIMIT = 19,                // MB
        DSI_DRIVER_USE_CREDENTIALS = 20,             // lowest bit: connections get credentials
        DSI_DRIVER_PAD_INTERVAL_LEADING_FIELD = 21,
        DSI_DRIVER_FILTER_CATALOG_RESULTS = 22,
        DSI_DRIVER_MEMORY_THRESHOLD_PERCENT = 23,
        DSI_DRIVER_KEEP_ZERO_TIMESTAMP_FRACTION = 25,
        DSI_DRIVER_KEEP_ZERO_TIME_FRACTION = 26,
        DSI_DRIVER_NUMSTRING_TRUNCATE_ZERO = 27,
        DSI_DRIVER_ASYNC_DBC_FUNCTIONS = 28,         // SQL_ASYNC_DBC_FUNCTIONS
        DSI_DRIVER_ALLOW_INCREASED_STMT_CONCURRENCY = 29,
        DSI_DRIVER_DESCRIBE_SIZE = 30,               // read when SQLDescribeCol/Param report a size
        DSI_DRIVER_SWAP_DISK_LIMIT = 31,             // MB
        DSI_DRIVER_CHAR_TO_BINARY = 32,              // read when character data is fetched as SQL_C_BINARY
        DSI_DRIVER_ENCRYPT_SWAP_FILE = 33,
        DSI_DRIVER_CHECK_REQUIRED_SETTINGS = 34,     // non-zero: SQLConnect checks for missing settings
        DSI_DRIVER_ACCEPT_AUTOCOMMIT_OFF = 35,       // read when autocommit is switched off without transactions
        DSI_DRIVER_EXECUTE_STATE_TRANSITIONS = 36,
        DSI_DRIVER_ALLOW_TRANSLATION_ATTRIBUTES = 37,
        DSI_DRIVER_TEAR_DOWN_IN_FORKED_CHILD = 38
    };
}
}

#endif
