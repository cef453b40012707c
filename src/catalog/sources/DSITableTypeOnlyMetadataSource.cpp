/*
 * Walks a list of table type names, one per row, with a started flag and an index as its whole
 * cursor state. Move has to come before the first read, since GetMetadata takes the name at the
 * index. CloseCursor resets both, so the same list can be walked again.
 */
#include "catalog/sources/DSITableTypeOnlyMetadataSource.h"

#include "dsi/results/DSITypeUtilities.h"
#include "dsi/exceptions/BadColumnException.h"
#include "dsi/exceptions/DSIException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/sources/DSITableTypeOnlyMetadataSource");

namespace Kolvo
{
namespace DSI
{
    using Support::kolvo_wstring;

    DSITableTypeOnlyMetadataSource::DSITableTypeOnlyMetadataSource(const DSIMetadataRestrictions& in_restrictions) :
        DSIMetadataSource(in_restrictions),
        m_tableTypes{ kolvo_wstring(L"TABLE"), kolvo_wstring(L"SYSTEM TABLE"), kolvo_wstring(L"VIEW") },
        m_isStarted(false),
        m_position(0)
    {
    }

    DSITableTypeOnlyMetadataSource::DSITableTypeOnlyMetadataSource(
        const DSIMetadataRestrictions& in_restrictions, const std::vector<kolvo_wstring>& in_tableTypes) :
        DSIMetadataSource(in_restrictions),
        m_tableTypes(in_tableTypes),
        m_isStarted(false),
        m_position(0)
    {
    }

    void DSITableTypeOnlyMetadataSource::CloseCursor()
    {
        m_isStarted = false;
        m_position = 0;
    }

    bool DSITableTypeOnlyMetadataSource::GetMetadata(
        DSIOutputMetadataColumnTag in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        if (in_column != DSI_TABLE_TYPE_COLUMN_TAG)
        {
            KOLVO_THROW(BadColumnException(
                kolvo_wstring(L"InvalidColumnNum"),
                std::vector<kolvo_wstring>(1, Support::NumberConverter::ConvertInt32ToWString(static_cast<int>(in_column)))));
        }
        // Off the rows (never asked so by the result) there is no value.
        const kolvo_wstring* type = (m_isStarted && (m_position < m_tableTypes.size())) ? &m_tableTypes[m_position] : nullptr;
        return DSITypeUtilities::OutputWVarCharStringData(type, io_data, in_offset, in_maxSize);
    }

    bool DSITableTypeOnlyMetadataSource::Move(DSIDirection in_direction, long long)
    {
        // Tested before the state changes, so a refused direction leaves the cursor on its row.
        if (in_direction != DSI_DIR_NEXT)
        {
            KOLVO_THROW(DSIException(
                kolvo_wstring(L"ResultSetTraverseDirNotSupported"),
                std::vector<kolvo_wstring>(1, Support::NumberConverter::ConvertInt32ToWString(static_cast<int>(in_direction)))));
        }
        // The first Move lands on row 0 instead of stepping past it. With the three default types,
        // the first three calls give positions 0, 1 and 2 and return true; the fourth gives 3 and
        // returns false.
        if (!m_isStarted)
        {
            m_isStarted = true;
            m_position = 0;
        }
        else if (m_position < m_tableTypes.size())
        {
            // The index stops at the list's size, so more calls after the end keep returning
            // false.
            ++m_position;
        }
        return m_position < m_tableTypes.size();
    }
}
}
