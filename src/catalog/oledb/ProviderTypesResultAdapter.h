// The type-information schema rowset: reads the whole catalog result at
// once, converts the ODBC values to their OLE DB meanings (type codes,
// booleans, searchability 1 to 4), picks one best match per type code, and
// serves the rows from memory ordered by type code, under the two OLE DB
// restrictions: a type code and a best-match flag.
#ifndef KOLVO_CATALOG_PROVIDERTYPESRESULTADAPTER_H
#define KOLVO_CATALOG_PROVIDERTYPESRESULTADAPTER_H

#include "catalog/oledb/ColumnsMetadataAdapter.h"
#include "catalog/oledb/SchemaResultAdapter.h"
#include "support/AutoArrayPtr.h"

#include <map>
#include <utility>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    class ProviderTypesResultAdapter : public SchemaResultAdapter
    {
    public:
        ProviderTypesResultAdapter(bool in_hasTypeRestriction, unsigned short in_typeRestriction, bool in_hasBestMatchRestriction, bool in_bestMatchRestriction);
        ~ProviderTypesResultAdapter() override;

        void CloseCursor() override;
        void SetDataNeeded(unsigned short in_column, bool in_dataNeeded) override;
        bool GetDataNeeded(unsigned short in_column) override;
        bool RetrieveData(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        void MarkCell(unsigned short) override {}
        DSIResultType GetResultType() override { return DSI_RESULT_SET; }
        bool HasRowCount() override { return true; }
        long long GetRowCount() override;
        IColumns* GetSelectColumns() override;
        // Rewinds to before the first row, whatever the type.
        void SetCursorType(DSICursorType in_cursorType) override;
        void SetFetchRowsetSize(unsigned long long) override {}
        // Both arguments are ignored: the next row of the selection.
        bool Move(DSIDirection in_direction, long long in_offset) override;
        // Reads the whole table, then selects the rows of the restrictions.
        void TakeResult(Support::AutoPtr<IResult> in_result) override;

        void InitializeColumnsAdapter();
        void LoadResultData();

    private:
        // (type code, not best): best rows first within a code.
        typedef std::pair<unsigned short, bool> RowKey;
        // A cell without bytes is NULL.
        typedef std::vector<Support::AutoArrayPtr<unsigned char>> RowCells;
        typedef std::multimap<RowKey, RowCells> Rows;

        // The best row's SQL type per family (character, wide, binary); 0: none yet.
        struct BestTrackers
        {
            short m_character = 0;
            short m_wide = 0;
            short m_binary = 0;
        };

        void LoadRow(std::vector<Support::SqlData*>& in_holders, BestTrackers& io_trackers);
        void SelectRange();
        void Demote(RowCells& io_cells) const;
        unsigned short CheckColumn(unsigned short in_column) const;

        Rows m_rows;
        Rows::iterator m_rangeBegin;
        Rows::iterator m_rangeEnd;
        Rows::iterator m_current;
        std::vector<bool> m_dataNeeded;
        bool m_isStarted;
        bool m_hasTypeRestriction;
        unsigned short m_typeRestriction;
        bool m_hasBestMatchRestriction;
        bool m_bestMatchRestriction;
        Support::AutoPtr<ColumnsMetadataAdapter> m_columns;
    };
}
}

#endif
