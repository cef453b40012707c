// The driver property table and the SQLGetInfo information types that the
// driver's properties answer.
#ifndef KOLVO_DSI_DSIDRIVERPROPERTIES_H
#define KOLVO_DSI_DSIDRIVERPROPERTIES_H

#include "dsi/interfaces/DSITypes.h"
#include "dsi/properties/DSIPropertyDefinition.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    // The computed defaults of the driver table.
    enum DSIDriverPropertyDefault
    {
        DSI_DEFAULT_ODBC_VERSION = 1,      // "03.52" under one driver manager, else "03.80"
        DSI_DEFAULT_DRIVER_VERSION_TEXT,   // the base's driver version
        DSI_DEFAULT_DATABASE_CHAR_ENCODING,
        DSI_DEFAULT_ENCRYPT_SWAP_FILE,     // from the setting "EncryptSwapFile"
        DSI_DEFAULT_MEMORY_SETTING         // from the memory-manager settings
    };

    class DSIDriverProperties
    {
    public:
        static const DSIDriverProperties* GetInstance();

        // True and the key when the information type is answered by the
        // driver; else false and the key untouched.
        bool MapDriverInfoKeyToDSIDriverPropKey(int in_infoType, DSIDriverPropertyKey& out_key) const;

        size_t GetInfoTypeCount() const { return m_infoMap.GetSize(); }

        // Every key the driver base fills, ascending by key.
        static const std::vector<DSIPropertyDefinition>& GetDefinitions();

    private:
        DSIDriverProperties();

        DSIPropertyKeyMap m_infoMap;
    };
}
}

#endif
