/*
 * Serves a result of exactly one row with one readable column, the catalog name, without asking
 * the server. A flag records whether the row was handed out: Move sets it and CloseCursor clears
 * it.
 */
#include "datastore/QMCatalogOnlyMetadataSource.h"

#include "datastore/QMGlobals.h"
#include "datastore/QMServerMetadataSource.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("datastore/QMCatalogOnlyMetadataSource");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    QMCatalogOnlyMetadataSource::QMCatalogOnlyMetadataSource(const DSIMetadataRestrictions& in_restrictions) :
        DSIMetadataSource(in_restrictions), m_rowDelivered(false)
    {
    }

    bool QMCatalogOnlyMetadataSource::Move(DSIDirection in_direction, long long /* in_offset */)
    {
        // Checked before the flag changes, so a direction refused by an exception does not use up
        // the row.
        QMServerMetadataSource::CheckDirection(in_direction);
        // The first move returns true and later ones false, until the cursor is closed.
        const bool first = !m_rowDelivered;
        m_rowDelivered = true;
        return first;
    }

    bool QMCatalogOnlyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_column, SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        if (DSI_TABLE_CAT_COLUMN_TAG != in_column)
        {
            QMServerMetadataSource::ThrowColumnNotFound();
        }
        return DSITypeUtilities::OutputWVarCharStringData(GET_QM_CATALOG(), io_data, in_offset, in_maxSize);
    }
}
}
