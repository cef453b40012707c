// The base of a forward-only result set: the bookkeeping every such result
// needs (the columns' data-needed flags, the started flag and the row
// number, the close-cursor protocol), and a refusal of every capability a
// simple result lacks (other directions and cursor types, cell marking,
// bulk fetch). The derived class supplies the rows.
#ifndef KOLVO_DSI_DSISIMPLERESULTSET_H
#define KOLVO_DSI_DSISIMPLERESULTSET_H

#include "dsi/interfaces/IResult.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSISimpleResultSet : public IResult
    {
    public:
        DSISimpleResultSet();
        ~DSISimpleResultSet() override;

        // Advances the row state, then asks DoBulkFetch; the row number ends
        // on the last row fetched.
        unsigned long long BulkFetch(unsigned long long in_rowCount, const std::vector<IBulkProcessor*>& in_processors) override;
        // Back to not started; the data-needed flags stay.
        void CloseCursor() override;
        // Sizes the flags to the column count the first time a column
        // beyond them is marked.
        void SetDataNeeded(unsigned short in_column, bool in_dataNeeded) override;
        bool GetDataNeeded(unsigned short in_column) override;
        bool RetrieveData(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override = 0;
        // "CellmarkingNotSupported".
        void MarkCell(unsigned short in_column) override;
        DSIResultType GetResultType() override { return DSI_RESULT_SET; }
        bool HasRowCount() override = 0;
        long long GetRowCount() override = 0;
        IColumns* GetSelectColumns() override = 0;
        bool IsBulkFetchSupported(std::set<unsigned int>& /* in_columns */) override { return false; }
        // Only forward-only; anything else throws "CursorTypeNotSupported".
        void SetCursorType(DSICursorType in_cursorType) override;
        // One row per move whatever is asked.
        void SetFetchRowsetSize(unsigned long long /* in_rowsetSize */) override {}
        // Only the next row; the offset is not used. The row number moves
        // before the derived class is asked, also when no row remains.
        bool Move(DSIDirection in_direction, long long in_offset) override;

    protected:
        // Releases what the derived class holds for its cursor.
        virtual void DoCloseCursor() = 0;
        // "FuncNotSupported" unless the derived class offers bulk fetch.
        virtual unsigned long long DoBulkFetch(unsigned long long in_rowCount, const std::vector<IBulkProcessor*>& in_processors);
        // True when the derived class's data stands on a next row.
        virtual bool MoveToNextRow() = 0;

        bool m_hasStartedFetch;
        unsigned long long m_currentRow;

    private:
        void AdvanceRowState();

        std::vector<unsigned char> m_dataNeeded;
    };
}
}

#endif
