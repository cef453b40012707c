// Names of the environment property keys.
#ifndef KOLVO_DSI_DSIENVPROPERTYKEYS_H
#define KOLVO_DSI_DSIENVPROPERTYKEYS_H

#include "dsi/interfaces/DSITypes.h"

namespace Kolvo
{
namespace DSI
{
    enum DSIEnvPropertyKeys : DSIEnvPropertyKey
    {
        DSI_ENV_OUTPUT_NTS = 1,                 // SQL_ATTR_OUTPUT_NTS; only true is accepted
        DSI_ENV_MAX_DRIVER_CONNECTIONS = 2,     // SQL_MAX_DRIVER_CONNECTIONS
        DSI_ENV_ODBC_VERSION = 3,               // SQL_ATTR_ODBC_VERSION
        DSI_ENV_API_TYPE = 4,                   // the calling API, set by the ODBC layer: 0 ODBC
        DSI_ENV_APPLICATION_KEY = 5,            // environment attribute 203
        DSI_ENV_PRIVATE_DRIVER_LOCATION = 6     // environment attribute 204
    };
}
}

#endif
