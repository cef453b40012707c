/*
 * Gives each catalog function id the metadata result kind of the same number and a name for log
 * lines. The map is filled when the single instance is built and only read after that.
 */
#include "odbc/catalog/CatalogFunctionInfo.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Immortal.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/catalog/CatalogFunctionInfo");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // Indexed by CatalogFunctionId, so the order must follow that enumeration. A name left out
        // would shift those after it and leave a null pointer at the end.
        const char* const FUNCTION_NAMES[CATALOG_FUNCTION_COUNT] = {
            "SQLTables",
            "SQLTables (catalogs)",
            "SQLTables (schemas)",
            "SQLTables (table types)",
            "SQLTablePrivileges",
            "SQLColumns",
            "SQLColumnPrivileges",
            "SQLForeignKeys",
            "SQLPrimaryKeys",
            "SQLSpecialColumns",
            "SQLStatistics",
            "SQLProcedures",
            "SQLProcedureColumns",
            "SQLGetTypeInfo",
        };
    }

    CatalogFunctionInfo::CatalogFunctionInfo()
    {
        // Each function asks for the result kind of its own number.
        for (int id = 0; id < CATALOG_FUNCTION_COUNT; ++id)
        {
            // Relies on both enumerations counting alike: id 4, SQLTablePrivileges, asks for
            // result kind 4.
            m_tableIds[static_cast<CatalogFunctionId>(id)] = static_cast<DSI::DSIMetadataTableID>(id);
        }
    }

    const CatalogFunctionInfo& CatalogFunctionInfo::GetInstance()
    {
        static const Immortal<CatalogFunctionInfo> s_instance([] { return new CatalogFunctionInfo(); });
        return *s_instance;
    }

    DSI::DSIMetadataTableID CatalogFunctionInfo::GetDSIMetadataTableIdForCatalogFunctionId(CatalogFunctionId in_id) const
    {
        std::map<CatalogFunctionId, DSI::DSIMetadataTableID>::const_iterator found = m_tableIds.find(in_id);
        if (found == m_tableIds.end())
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"MetadataTableIDNotFoundForCatalogFunctionId")));
        }
        return found->second;
    }

    const char* CatalogFunctionInfo::GetString(CatalogFunctionId in_id) const
    {
        // The range is tested before the array is indexed. An unknown id does not throw here, so a
        // log line can still be written for it.
        const int id = static_cast<int>(in_id);
        return (id >= 0 && id < CATALOG_FUNCTION_COUNT) ? FUNCTION_NAMES[id] : "Unknown";
    }
}
}
