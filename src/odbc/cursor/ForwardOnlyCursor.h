// The cursor of this driver: forward only, row by row. A fetch converts
// every bound column of each row into the application's buffers (row-wise
// or column-wise, with the bind offset), fills the row statuses and the
// rows fetched, applies the maximum-rows limit and posts one truncation
// warning per cut cell in batches; with the statement's SQL_ATTR_RETRIEVE_DATA
// off it only moves over the rows, telling their statuses and count.
// SQLGetData reads a column of the current row whole or in pieces, whether
// or not the fetch retrieved data.
#ifndef KOLVO_ODBC_FORWARDONLYCURSOR_H
#define KOLVO_ODBC_FORWARDONLYCURSOR_H

#include "odbc/cursor/Cursor.h"
#include "odbc/cursor/FixedWidthCellConverter.h"
#include "odbc/dataprocessing/OutputDataMultipartConverter.h"
#include "odbc/dataprocessing/SqlToCBulkConverterWrapper.h"
#include "odbc/diagnostics/DiagManager.h"
#include "support/AutoPtr.h"
#include "support/AutoVector.h"

namespace Kolvo
{
namespace DSI
{
    class IBulkProcessor;
}

namespace ODBC
{
    class ForwardOnlyCursor : public Cursor
    {
    public:
        // Reads the maximum-rows limit from the data-store statement.
        ForwardOnlyCursor(Statement& in_statement,
            DSI::IResult* in_result,
            DiagManager* in_diagnostics,
            bool in_useBookmarks,
            bool in_restrictedGetData);
        ~ForwardOnlyCursor() override;

        // SQL_FETCH_NEXT only (HY106 otherwise). SQL_NO_DATA once the result
        // or the maximum rows are exhausted, with 0 rows fetched. A fetch
        // that fails leaves the cursor on no row (SQLGetData: 24000); after
        // one that a cancel ended (EndCancelledFetch), fetches answer 24000.
        SQLRETURN FetchRowset(SQLSMALLINT in_orientation,
            SQLLEN in_offset,
            uint64_t in_rowsetSize,
            AppDescriptor* in_ard,
            SQLUSMALLINT* out_rowStatus,
            SQLULEN* out_rowsFetched) override;
        void EndCancelledFetch() noexcept override;
        // The rows delivered before the current rowset, plus one; 24000 off
        // a rowset.
        uint64_t GetCurrentRow() override;
        // A negative buffer length is HY090. The end of a column's data
        // raises NoDataException.
        void GetData(unsigned short in_column, Support::SqlCData* in_target, SQLLEN* out_lengthOrIndicator) override;

        static const size_t TRUNCATION_BATCH = 100;

    private:
        // Takes over the ARD's bindings.
        void Rebind(AppDescriptor* in_ard);
        void SetUpConverters();
        void SetBindingOffsets(AppDescriptor* in_ard);
        // One row's bound columns; the row's status.
        SQLUSMALLINT FetchRow(uint64_t in_row);
        // Whether the bulk path served the call; never for results that
        // cannot bulk fetch. in_rowsetSize rows at most (the maximum-rows
        // limit applied), statuses for all in_requestedSize.
        bool FetchBulk(SQLLEN in_offset,
            uint64_t in_rowsetSize,
            uint64_t in_requestedSize,
            SQLUSMALLINT* out_rowStatus,
            SQLULEN* out_rowsFetched,
            SQLRETURN& out_result);
        // Whether the result takes the bound columns in bulk; the wrappers
        // for them when it does.
        bool StartBulk();
        SqlToCBulkConverterWrapper::Binding BindingOf(unsigned short in_column) const;
        void OnTruncation(uint64_t in_row, unsigned short in_column);
        void FlushTruncationWarnings();
        void CheckForGetDataErrors(unsigned short in_column);
        // The size of the column's default C type; 0 when that type's size
        // is the buffer length.
        long long DefaultCTypeSize(unsigned short in_column) const;
        // Whether the column goes to the target in pieces.
        bool IsPiecewise(unsigned short in_column, const Support::SqlCData& in_target) const;

        std::vector<AppDescriptorRecord*> m_boundRecords;
        std::vector<Support::SqlCData*> m_boundData;
        // Per column bound as SQL_C_DEFAULT, DefaultCTypeSize.
        std::vector<long long> m_defaultCTypeSizes;
        DiagManager::CellCoordinate m_truncations[TRUNCATION_BATCH];
        size_t m_truncationCount;
        // The bound columns' converters (at column - 1): one of the two.
        std::vector<Support::AutoPtr<OutputDataMultipartConverter>> m_multipartConverters;
        std::vector<Support::AutoPtr<FixedWidthCellConverter>> m_fixedWidthConverters;
        // SQLGetData's own, so that it never redirects a bound column's.
        std::vector<Support::AutoPtr<OutputDataMultipartConverter>> m_getDataMultipartConverters;
        std::vector<Support::AutoPtr<FixedWidthCellConverter>> m_getDataFixedWidthConverters;
        Support::AutoVector<DSI::IBulkProcessor> m_bulkProcessors;
        AppDescriptor* m_ard;
        // The ARD and its generation when the bindings were taken over.
        AppDescriptor* m_boundARD;
        uint64_t m_boundGeneration;
        uint64_t m_rowsDelivered;
        uint64_t m_currentRowNumber;
        uint64_t m_maxRows;
        uint64_t m_lastRowsetSize;
        unsigned short m_lastGetDataColumn;
        bool m_repeatedGetDataGivesNoData;
        bool m_getDataDoneOnRow;
        bool m_bulkActive;
        bool m_rebindPending;
        // The last rowset reached the result's end, or a cancel ended a
        // fetch: the next fetch has none.
        bool m_resultExhausted;
        // A cancel ended a fetch and cut the result: later fetches answer
        // 24000 until the cursor is closed.
        bool m_cancelled;
    };
}
}

#endif
