/*
 * Forwards cursor handling, row movement and row counts to the one catalog result the adapter
 * owns, with arguments and answers unchanged. The forwarding methods use that result without a
 * check, so TakeResult has to come before them. A derived adapter overrides those that do not suit
 * it, as one that serves its rows from memory does for Move and GetRowCount.
 */
#include "catalog/oledb/SchemaResultAdapter.h"

#include "support/ComponentIds.h"
#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/SupportError.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/oledb/SchemaResultAdapter");

namespace Kolvo
{
namespace DSI
{
    SchemaResultAdapter::~SchemaResultAdapter()
    {
    }

    unsigned long long SchemaResultAdapter::BulkFetch(unsigned long long, const std::vector<IBulkProcessor*>&)
    {
        // Agrees with IsBulkFetchSupported, which refuses for every set of columns; rows are read
        // one cell at a time.
        KOLVO_THROW(Support::InvalidOperationException(
            Support::DIAG_GENERAL_ERROR,
            Support::DSI_ERROR,
            Support::SupportError(Support::ZV_ERR_INVALID_OPR),
            Support::OperationErrorParams("FuncNotSupported", kolvo_trace_src, __LINE__)));
    }

    void SchemaResultAdapter::CloseCursor()
    {
        m_result->CloseCursor();
    }

    bool SchemaResultAdapter::GetDataNeeded(unsigned short in_column)
    {
        // The column number goes through as it is, so a replaced column keeps the position it has
        // in the catalog result.
        return m_result->GetDataNeeded(in_column);
    }

    void SchemaResultAdapter::MarkCell(unsigned short in_column)
    {
        m_result->MarkCell(in_column);
    }

    DSIResultType SchemaResultAdapter::GetResultType()
    {
        return m_result->GetResultType();
    }

    bool SchemaResultAdapter::HasRowCount()
    {
        return m_result->HasRowCount();
    }

    long long SchemaResultAdapter::GetRowCount()
    {
        return m_result->GetRowCount();
    }

    bool SchemaResultAdapter::IsBulkFetchSupported(std::set<unsigned int>&)
    {
        return false;
    }

    void SchemaResultAdapter::SetCursorType(DSICursorType in_cursorType)
    {
        m_result->SetCursorType(in_cursorType);
    }

    void SchemaResultAdapter::SetFetchRowsetSize(unsigned long long in_rowsetSize)
    {
        m_result->SetFetchRowsetSize(in_rowsetSize);
    }

    bool SchemaResultAdapter::Move(DSIDirection in_direction, long long in_offset)
    {
        return m_result->Move(in_direction, in_offset);
    }
}
}
