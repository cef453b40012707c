/*
 * Counts rows and checks requests for a derived result set, which reads the data through
 * MoveToNextRow, DoBulkFetch and DoCloseCursor. Move and BulkFetch share AdvanceRowState, so both
 * go on from the same zero-based m_currentRow. CloseCursor resets it, and the next fetch begins
 * again at row 0. Requests beyond the simple forward-only case throw a DSIException with a message
 * key.
 */
#include "dsi/results/DSISimpleResultSet.h"

#include "dsi/exceptions/DSIException.h"
#include "dsi/interfaces/IColumns.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/results/DSISimpleResultSet");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    DSISimpleResultSet::DSISimpleResultSet() : m_hasStartedFetch(false), m_currentRow(0)
    {
    }

    DSISimpleResultSet::~DSISimpleResultSet()
    {
    }

    // The flag tells row 0 from not started, since m_currentRow is 0 in both states.
    void DSISimpleResultSet::AdvanceRowState()
    {
        if (m_hasStartedFetch)
        {
            ++m_currentRow;
        }
        else
        {
            m_hasStartedFetch = true;
            m_currentRow = 0;
        }
    }

    unsigned long long DSISimpleResultSet::BulkFetch(
        unsigned long long in_rowCount, const std::vector<IBulkProcessor*>& in_processors)
    {
        AdvanceRowState();
        const unsigned long long fetched = DoBulkFetch(in_rowCount, in_processors);
        if (fetched > 0)
        {
            // AdvanceRowState already stands on the first new row, so only the others are added:
            // fetching 10 rows twice ends on row 9, then on 10 + 9 = 19.
            m_currentRow += fetched - 1;
        }
        return fetched;
    }

    void DSISimpleResultSet::CloseCursor()
    {
        m_hasStartedFetch = false;
        m_currentRow = 0;
        // The state is reset first, so it reads as not started even when the derived class throws.
        DoCloseCursor();
    }

    void DSISimpleResultSet::SetDataNeeded(unsigned short in_column, bool in_dataNeeded)
    {
        if (in_column >= m_dataNeeded.size())
        {
            // Columns count from 0, so an index equal to the column count is out of range. Added
            // flags start as not needed.
            m_dataNeeded.resize(GetSelectColumns()->GetColumnCount(), 0);
            if (in_column >= m_dataNeeded.size())
            {
                // Not a column of this result: nothing to mark.
                return;
            }
        }
        m_dataNeeded[in_column] = in_dataNeeded ? 1 : 0;
    }

    bool DSISimpleResultSet::GetDataNeeded(unsigned short in_column)
    {
        return (in_column < m_dataNeeded.size()) && (0 != m_dataNeeded[in_column]);
    }

    void DSISimpleResultSet::MarkCell(unsigned short /* in_column */)
    {
        KOLVO_THROW(DSIException(kolvo_wstring(L"CellmarkingNotSupported")));
    }

    void DSISimpleResultSet::SetCursorType(DSICursorType in_cursorType)
    {
        if (DSI_FORWARD_ONLY != in_cursorType)
        {
            std::vector<kolvo_wstring> params(1, NumberConverter::ConvertInt32ToWString(static_cast<int>(in_cursorType)));
            KOLVO_THROW(DSIException(kolvo_wstring(L"CursorTypeNotSupported"), params));
        }
    }

    bool DSISimpleResultSet::Move(DSIDirection in_direction, long long /* in_offset */)
    {
        // Checked before the row state moves, so a refused direction leaves the row number alone.
        if (DSI_DIR_NEXT != in_direction)
        {
            std::vector<kolvo_wstring> params(1, NumberConverter::ConvertInt32ToWString(static_cast<int>(in_direction)));
            KOLVO_THROW(DSIException(kolvo_wstring(L"ResultSetTraverseDirNotSupported"), params));
        }
        AdvanceRowState();
        return MoveToNextRow();
    }

    unsigned long long DSISimpleResultSet::DoBulkFetch(
        unsigned long long /* in_rowCount */, const std::vector<IBulkProcessor*>& /* in_processors */)
    {
        KOLVO_THROW(DSIException(kolvo_wstring(L"FuncNotSupported")));
    }
}
}
