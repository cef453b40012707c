// The process-wide table of the catalog functions: the catalog result kind
// each one asks the data engine for, and the name its log lines show.
#ifndef KOLVO_ODBC_CATALOGFUNCTIONINFO_H
#define KOLVO_ODBC_CATALOGFUNCTIONINFO_H

#include "dsi/interfaces/DSITypes.h"
#include "odbc/catalog/CatalogFunctionId.h"

#include <map>

namespace Kolvo
{
namespace ODBC
{
    class CatalogFunctionInfo
    {
    public:
        static const CatalogFunctionInfo& GetInstance();

        // "MetadataTableIDNotFoundForCatalogFunctionId" for an id without one.
        DSI::DSIMetadataTableID GetDSIMetadataTableIdForCatalogFunctionId(CatalogFunctionId in_id) const;

        // The function's name; "Unknown" outside 0 to 13.
        const char* GetString(CatalogFunctionId in_id) const;

        size_t GetSize() const { return m_tableIds.size(); }

    private:
        CatalogFunctionInfo();

        std::map<CatalogFunctionId, DSI::DSIMetadataTableID> m_tableIds;
    };
}
}

#endif
