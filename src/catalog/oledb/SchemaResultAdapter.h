// A catalog result presented as an OLE DB schema rowset: owns the catalog
// result and passes row movement and cursor handling through; a derived
// adapter gives a few columns other types and values.
#ifndef KOLVO_CATALOG_SCHEMARESULTADAPTER_H
#define KOLVO_CATALOG_SCHEMARESULTADAPTER_H

#include "dsi/interfaces/IResult.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace DSI
{
    class SchemaResultAdapter : public IResult
    {
    public:
        SchemaResultAdapter() {}
        ~SchemaResultAdapter() override;

        SchemaResultAdapter(const SchemaResultAdapter&) = delete;
        SchemaResultAdapter& operator=(const SchemaResultAdapter&) = delete;

        // Raises InvalidOperation ("FuncNotSupported").
        unsigned long long BulkFetch(unsigned long long in_rowCount, const std::vector<IBulkProcessor*>& in_processors) override;
        void CloseCursor() override;
        bool GetDataNeeded(unsigned short in_column) override;
        void MarkCell(unsigned short in_column) override;
        DSIResultType GetResultType() override;
        bool HasRowCount() override;
        long long GetRowCount() override;
        bool IsBulkFetchSupported(std::set<unsigned int>& in_columns) override;
        void SetCursorType(DSICursorType in_cursorType) override;
        void SetFetchRowsetSize(unsigned long long in_rowsetSize) override;
        bool Move(DSIDirection in_direction, long long in_offset) override;

        // Takes the catalog result (deleting one held before) and prepares
        // the adapter's columns and holders. Called once, right after
        // construction; every other operation needs the result.
        virtual void TakeResult(Support::AutoPtr<IResult> in_result) = 0;

    protected:
        IResult* GetResult() const { return m_result.Get(); }
        void SetResult(Support::AutoPtr<IResult> in_result) { m_result = std::move(in_result); }

    private:
        Support::AutoPtr<IResult> m_result;
    };
}
}

#endif
