/*
 * Supplies the defaults of a source: no custom columns, an unknown row count, and filters left
 * unused, so a derived source overrides what it can do better.
 */
#include "catalog/sources/DSIMetadataSource.h"

#include "dsi/exceptions/DSIException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/sources/DSIMetadataSource");

namespace Kolvo
{
namespace DSI
{
    DSIMetadataSource::DSIMetadataSource(const DSIMetadataRestrictions& in_restrictions) : m_restrictions(in_restrictions)
    {
    }

    DSIMetadataSource::~DSIMetadataSource()
    {
    }

    void DSIMetadataSource::GetCustomColumns(std::vector<DSICustomMetadataColumn*>&)
    {
    }

    // A source whose GetCustomColumns appends columns must override this as well.
    bool DSIMetadataSource::GetCustomMetadata(unsigned short, Support::SqlData*, long long, long long)
    {
        KOLVO_THROW(DSIException(Support::kolvo_wstring(L"FuncNotSupported")));
    }

    long long DSIMetadataSource::GetRowCount()
    {
        return -1;
    }

    void DSIMetadataSource::PassdownFilters(std::vector<DSIMetadataFilter*>&)
    {
    }
}
}
