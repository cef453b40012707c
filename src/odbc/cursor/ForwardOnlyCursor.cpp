/*
 * Moves a result forward rowset by rowset into the application's bound buffers, then serves single
 * columns of the current row on request. FetchRowset takes changed bindings over through Rebind,
 * works out this fetch's addresses in SetBindingOffsets and offers the rowset to FetchBulk; when
 * that declines, it moves row by row and FetchRow converts each bound cell. Both paths leave the
 * same state behind: position, rows delivered, last rowset size and the SQLGetData marks. GetData
 * relies on that state, so it needs a fetched rowset of one row, and it keeps converters apart
 * from those of the bound columns.
 */
#include "odbc/cursor/ForwardOnlyCursor.h"

#include "conversion/TypeConversionInfo.h"
#include "dsi/interfaces/IBulkProcessor.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IResult.h"
#include "dsi/interfaces/ISqlToCBulkConverterFactory.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/dataprocessing/LengthPointer.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/exceptions/DataWarningOrError.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/statement/Statement.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <set>

KOLVO_TRACE_FILE("odbc/cursor/ForwardOnlyCursor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    ForwardOnlyCursor::ForwardOnlyCursor(
        Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagnostics, bool in_useBookmarks, bool in_restrictedGetData) :
        Cursor(in_statement, in_result, in_diagnostics, in_useBookmarks, in_restrictedGetData),
        m_truncationCount(0),
        m_ard(nullptr),
        m_boundARD(nullptr),
        m_boundGeneration(0),
        m_rowsDelivered(0),
        m_currentRowNumber(0),
        m_maxRows(0),
        m_lastRowsetSize(0),
        m_lastGetDataColumn(0),
        m_repeatedGetDataGivesNoData(true),
        m_getDataDoneOnRow(false),
        m_bulkActive(false),
        m_rebindPending(true),
        m_resultExhausted(false),
        m_cancelled(false)
    {
        m_result->SetCursorType(DSI::DSI_FORWARD_ONLY);
        // The row limit is read once here, so a later change of SQL_ATTR_MAX_ROWS does not reach
        // this cursor; 0 means no limit.
        m_maxRows = m_statement.GetAttributes()->GetNumber(SQL_ATTR_MAX_ROWS);
        m_multipartConverters.resize(m_columnCount);
        m_fixedWidthConverters.resize(m_columnCount);
        m_getDataMultipartConverters.resize(m_columnCount);
        m_getDataFixedWidthConverters.resize(m_columnCount);
    }

    ForwardOnlyCursor::~ForwardOnlyCursor()
    {
    }

    SQLRETURN ForwardOnlyCursor::FetchRowset(SQLSMALLINT in_orientation,
        SQLLEN in_offset,
        uint64_t in_rowsetSize,
        AppDescriptor* in_ard,
        SQLUSMALLINT* out_rowStatus,
        SQLULEN* out_rowsFetched)
    {
        m_ard = in_ard;
        // Refused before the position changes, so the current row stays readable after a wrong
        // orientation.
        if (in_orientation != SQL_FETCH_NEXT)
        {
            KOLVO_THROW(ErrorException(DIAG_FETCH_TYPE_OUT_OF_RANGE, ODBC_ERROR, kolvo_wstring(L"FetchTypeNotSupported"), -1, -1));
        }
        if (m_resultExhausted)
        {
            if (m_cancelled)
            {
                // The cancel was the fetch's that it ended.
                KOLVO_THROW(ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, kolvo_wstring(L"InvalidCursorState"), -1, -1));
            }
            m_position = AFTER_END;
        }
        if (m_position == AFTER_END)
        {
            if (out_rowsFetched != nullptr)
            {
                *out_rowsFetched = 0;
            }
            return SQL_NO_DATA;
        }
        // Until the move ends the cursor is on no row: a fetch that fails
        // leaves it there, and none is read any more (a timeout says so
        // again itself at the next fetch).
        m_position = BEFORE_START;

        // The bindings are taken over again when the ARD says they changed,
        // when another ARD or another state of it serves this fetch, and
        // when a block fetch dropped the flags that SQLGetData needs.
        if (in_ard->HasModifiedBoundColumns() || in_ard != m_boundARD || in_ard->GetGeneration() != m_boundGeneration ||
            (in_rowsetSize == 1 && m_dataNeeded.empty()))
        {
            Rebind(in_ard);
        }

        // The limit can shrink rowsetSize, while the application's status array still has
        // requestedSize entries to fill. With a limit of 25 and rowsets of 10, the third fetch
        // finds 20 rows delivered and asks for 5; entries 5 to 9 become SQL_ROW_NOROW.
        const uint64_t requestedSize = in_rowsetSize;
        uint64_t rowsetSize = in_rowsetSize;
        if (m_maxRows != 0)
        {
            if (m_rowsDelivered >= m_maxRows)
            {
                // The limit is reached: an empty rowset, told like any other.
                m_position = AFTER_END;
                if (out_rowsFetched != nullptr)
                {
                    *out_rowsFetched = 0;
                }
                for (uint64_t k = 0; out_rowStatus != nullptr && k < requestedSize; ++k)
                {
                    out_rowStatus[k] = SQL_ROW_NOROW;
                }
                return SQL_NO_DATA;
            }
            // The branch above has returned once the limit is met, so this unsigned difference is
            // at least 1.
            rowsetSize = std::min(rowsetSize, m_maxRows - m_rowsDelivered);
        }
        if (rowsetSize != m_lastRowsetSize)
        {
            m_result->SetFetchRowsetSize(rowsetSize);
        }

        // With SQL_RD_OFF the rows are only moved to: no bound buffer, length
        // or indicator is written.
        const bool retrieve = m_statement.RetrievesData();
        if (retrieve)
        {
            // Must come before FetchBulk: the bindings it hands to the bulk processors are
            // computed from the offsets and strides set here.
            SetBindingOffsets(in_ard);
            SQLRETURN bulkResult = SQL_SUCCESS;
            if (FetchBulk(in_offset, rowsetSize, requestedSize, out_rowStatus, out_rowsFetched, bulkResult))
            {
                return bulkResult;
            }
            // Still pending when StartBulk did not take the new bindings over; the row converters
            // are then built once and kept until something sets the flag again.
            if (m_rebindPending)
            {
                SetUpConverters();
                m_rebindPending = false;
            }
        }

        m_truncationCount = 0;
        uint64_t noRowRows = 0;
        uint64_t errorRows = 0;
        uint64_t infoRows = 0;
        for (uint64_t j = 1; j <= rowsetSize; ++j)
        {
            if (m_result->Move(DSI::DSI_DIR_NEXT, 0))
            {
                const SQLUSMALLINT status = retrieve ? FetchRow(j) : static_cast<SQLUSMALLINT>(SQL_ROW_SUCCESS);
                switch (status)
                {
                    case SQL_ROW_SUCCESS_WITH_INFO:
                        ++infoRows;
                        break;
                    case SQL_ROW_ERROR:
                        ++errorRows;
                        break;
                    case SQL_ROW_SUCCESS:
                        break;
                    default:
                        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidRowStatus")));
                }
                if (out_rowStatus != nullptr)
                {
                    out_rowStatus[j - 1] = status;
                }
                continue;
            }
            FlushTruncationWarnings();
            // No row at all is the end of the data. A stop at a later row still delivers a short
            // rowset, and m_resultExhausted makes the next fetch answer SQL_NO_DATA. With 3 rows
            // left for a rowset of 10 the loop stops at j = 4, noRowRows becomes 7 and rowsFetched
            // 3.
            if (j == 1)
            {
                m_position = AFTER_END;
                if (out_rowsFetched != nullptr)
                {
                    *out_rowsFetched = 0;
                }
                return SQL_NO_DATA;
            }
            m_resultExhausted = true;
            noRowRows = rowsetSize - (j - 1);
            break;
        }
        // Entries past the rows got, also those the limit cut off.
        const uint64_t rowsFetched = rowsetSize - noRowRows;
        for (uint64_t k = rowsFetched; out_rowStatus != nullptr && k < requestedSize; ++k)
        {
            out_rowStatus[k] = SQL_ROW_NOROW;
        }

        FlushTruncationWarnings();
        m_getDataDoneOnRow = false;
        m_lastGetDataColumn = 0;
        // Without these flags CheckForGetDataErrors finds no readable column, and the empty vector
        // is also what makes the next one-row fetch call Rebind to fill them again.
        if (rowsetSize != 1)
        {
            m_dataNeeded.clear();
        }
        if (out_rowsFetched != nullptr)
        {
            *out_rowsFetched = static_cast<SQLULEN>(rowsFetched);
        }
        // The number of the rowset's first row, counted from 1: after 20 delivered rows the next
        // rowset starts at 21.
        m_currentRowNumber = m_rowsDelivered + 1;
        m_rowsDelivered += rowsFetched;
        m_position = ON_ROWSET;
        m_lastRowsetSize = rowsetSize;

        // Missing rows count with the failed ones, so a short rowset whose rows all failed is an
        // error: 3 failed and 7 missing make 10, but 2 failed and 7 missing give
        // SQL_SUCCESS_WITH_INFO.
        if (errorRows > 0)
        {
            return (errorRows + noRowRows == rowsetSize) ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
        }
        return (infoRows > 0) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }

    // Sets flags alone, as it must not throw. The two flags together send FetchRowset to its 24000
    // error instead of SQL_NO_DATA. m_lastRowsetSize keeps its old value, which is why
    // CheckForGetDataErrors asks for m_cancelled as well.
    void ForwardOnlyCursor::EndCancelledFetch() noexcept
    {
        m_position = BEFORE_START;
        m_resultExhausted = true;
        m_cancelled = true;
    }

    // Takes the ARD's bindings over and leaves m_rebindPending set, so that whichever path serves
    // the fetch rebuilds its converters or processors. CheckBoundColumns may throw; the ARD and
    // its generation are recorded after it, so refused bindings do not pass for ones taken over.
    void ForwardOnlyCursor::Rebind(AppDescriptor* in_ard)
    {
        m_rebindPending = true;
        m_boundRecords.clear();
        m_boundData.clear();
        CheckBoundColumns(in_ard, m_boundRecords, m_boundData, m_dataNeeded);
        m_defaultCTypeSizes.assign(static_cast<size_t>(m_columnCount) + 1, 0);
        for (unsigned short c = 1; c <= m_highestBoundColumn; ++c)
        {
            if (m_boundData[c] != nullptr && m_boundData[c]->GetMetadata()->GetCType() == SQL_C_DEFAULT)
            {
                m_defaultCTypeSizes[c] = DefaultCTypeSize(c);
            }
        }
        in_ard->SetModifiedBoundColumns(false);
        m_boundARD = in_ard;
        m_boundGeneration = in_ard->GetGeneration();
    }

    // Runs at each fetch that retrieves data, even with unchanged bindings: the row loop and the
    // bulk path both advance the offsets, so they must go back to the first row here. The bind
    // offset is read through the application's pointer each time, which lets it move its buffers
    // between fetches without binding again.
    void ForwardOnlyCursor::SetBindingOffsets(AppDescriptor* in_ard)
    {
        const DescriptorHeader& header = in_ard->GetHeader();
        const SQLLEN bindOffset = (header.m_bindOffsetPtr == nullptr) ? 0 : LengthPointer::Read(header.m_bindOffsetPtr);
        in_ard->m_bindOffset = static_cast<uint64_t>(bindOffset);
        for (unsigned short c = 1; c <= m_highestBoundColumn; ++c)
        {
            AppDescriptorRecord* record = m_boundRecords[c];
            if (record == nullptr)
            {
                continue;
            }
            SqlCData* data = record->GetCData();
            record->m_lengthOffset = static_cast<uint64_t>(bindOffset);
            data->SetOffset(static_cast<long long>(bindOffset));
            // In row-wise binding the bind type is the byte size of one application row, so value
            // and length step alike. With 48, the third row's cell lies 96 bytes after the first.
            if (header.m_bindType != SQL_BIND_BY_COLUMN)
            {
                record->m_lengthStride = header.m_bindType;
                record->m_dataStride = header.m_bindType;
            }
            else
            {
                // A fixed-size C type steps by its size whatever the buffer
                // length; SQL_C_DEFAULT by the size of the type it stands for.
                const long long defaultSize = m_defaultCTypeSizes[c];
                record->m_lengthStride = sizeof(SQLLEN);
                record->m_dataStride = static_cast<uint64_t>((defaultSize > 0) ? defaultSize : data->GetTargetCapacity());
            }
        }
    }

    // Follows the column's SQL type to its default C type and asks a metadata object of that type
    // for its size. 0 means no fixed size, and SetBindingOffsets then steps by the buffer's
    // capacity.
    long long ForwardOnlyCursor::DefaultCTypeSize(unsigned short in_column) const
    {
        DSI::IConnection* connection = m_statement.GetParentConnection()->GetDSIConnection();
        const TDWType cType = TypeConversionInfo::s_instance.GetCDefaultType(m_columnTypes[in_column - 1].m_metadata->GetTDWType());
        AutoPtr<SqlCTypeMetadata> metadata =
            connection->GetSqlCTypeMetadataFactory()->CreateNewSqlCTypeMetadata(TypeConversionInfo::GetSqlTypeForTDWType(cType));
        return metadata->HasFixedCapacity() ? metadata->GetFixedCapacity() : 0;
    }

    // Both sides decide: a character or binary column goes to the multipart converter for a
    // character, binary or default target, while the same column into SQL_C_SLONG, or an integer
    // column into SQL_C_CHAR, takes the fixed-width one. Bound columns and SQLGetData share this
    // test.
    bool ForwardOnlyCursor::IsPiecewise(unsigned short in_column, const SqlCData& in_target) const
    {
        const SqlCTypeMetadata& type = *in_target.GetMetadata();
        return m_columnTypes[in_column - 1].m_isCharacterOrBinary &&
            (type.IsBinaryType() || type.IsCharacterType() || type.IsWideCharacterType() || type.GetCType() == SQL_C_DEFAULT);
    }

    // Leaves each bound column with exactly one converter, since FetchRow picks the multipart one
    // wherever it exists. A column that changed kind has its other converter reset; one of the
    // same kind keeps its converter and gets the new target.
    void ForwardOnlyCursor::SetUpConverters()
    {
        DSI::IConnection* connection = m_statement.GetParentConnection()->GetDSIConnection();
        for (unsigned short c = 1; c <= m_columnCount; ++c)
        {
            SqlCData* data = m_boundData[c];
            AutoPtr<OutputDataMultipartConverter>& multipart = m_multipartConverters[c - 1];
            AutoPtr<FixedWidthCellConverter>& fixedWidth = m_fixedWidthConverters[c - 1];
            if (!multipart.IsNull())
            {
                multipart->Clear();
            }
            if (data == nullptr)
            {
                continue;
            }
            if (IsPiecewise(c, *data))
            {
                if (multipart.IsNull())
                {
                    multipart = OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(connection, m_diagnostics, c, m_result, true);
                }
                multipart->PrepareStrategy(data);
                fixedWidth.Reset();
            }
            else
            {
                if (fixedWidth.IsNull())
                {
                    fixedWidth.Attach(new FixedWidthCellConverter(connection, m_result, m_diagnostics, c));
                }
                fixedWidth->UpdateTargetData(data);
                multipart.Reset();
            }
        }
    }

    // Converts the bound cells of the row the result stands on and gives the row's status. A cell
    // that fails with a data or ODBC error is posted with its column and row and does not stop the
    // others, so the remaining buffers are still filled. in_row counts from 1 within the rowset,
    // not the result.
    SQLUSMALLINT ForwardOnlyCursor::FetchRow(uint64_t in_row)
    {
        SQLUSMALLINT status = SQL_ROW_SUCCESS;
        // A cut cell or a warning of a conversion.
        bool warned = false;
        for (unsigned short c = 1; c <= m_highestBoundColumn; ++c)
        {
            AppDescriptorRecord* record = m_boundRecords[c];
            if (record == nullptr)
            {
                continue;
            }
            SQLLEN* length = LengthPointer::Offset(record->GetOctetLengthPtr(), record->m_lengthOffset);
            SQLLEN* indicator = LengthPointer::Offset(record->GetIndicatorPtr(), record->m_lengthOffset);
            try
            {
                OutputDataMultipartConverter* multipart = m_multipartConverters[c - 1].Get();
                if (multipart != nullptr)
                {
                    multipart->Restart();
                    multipart->SetRowNumber(in_row);
                    if (multipart->GetStrategy()->Convert(length, indicator))
                    {
                        OnTruncation(in_row, c);
                        warned = true;
                    }
                }
                else if (!m_fixedWidthConverters[c - 1].IsNull())
                {
                    // The call must stand left of the ||: with warned first, an earlier warning
                    // would skip the conversion and leave this cell's buffer unwritten.
                    warned = m_fixedWidthConverters[c - 1]->ConvertFixedWidthType(length, indicator, in_row) || warned;
                }
            }
            catch (DataWarningOrError& e)
            {
                e.SetColumnNumber(c);
                e.SetRowNumber(static_cast<long long>(in_row));
                m_diagnostics->PostDataWarningOrError(e);
                status = (e.IsError() || status == SQL_ROW_ERROR) ? SQL_ROW_ERROR : SQL_ROW_SUCCESS_WITH_INFO;
            }
            catch (ErrorException& e)
            {
                e.SetColumnNumber(c);
                e.SetRowNumber(static_cast<long long>(in_row));
                m_diagnostics->PostError(e);
                status = SQL_ROW_ERROR;
            }
            if (warned && status == SQL_ROW_SUCCESS)
            {
                status = SQL_ROW_SUCCESS_WITH_INFO;
            }
            // Reached after a failed cell too; without the step, later rows of this column would
            // land one slot too low. With a length stride of 8 the third row writes its length 16
            // bytes past the first.
            record->m_lengthOffset += record->m_lengthStride;
            SqlCData* data = record->GetCData();
            data->SetOffset(data->GetOffset() + static_cast<long long>(record->m_dataStride));
        }
        return status;
    }

    // Uses the record's present offset and strides, so the result holds for one fetch:
    // SetBindingOffsets must have run, and the offsets must not have advanced yet. The column must
    // be bound.
    SqlToCBulkConverterWrapper::Binding ForwardOnlyCursor::BindingOf(unsigned short in_column) const
    {
        AppDescriptorRecord* record = m_boundRecords[in_column];
        SqlCData* data = record->GetCData();
        SqlToCBulkConverterWrapper::Binding binding;
        binding.m_data = data->GetTarget();
        binding.m_bufferLength = data->GetTargetCapacity();
        binding.m_dataStride = static_cast<int64_t>(record->m_dataStride);
        binding.m_octetLength = LengthPointer::Offset(record->GetOctetLengthPtr(), record->m_lengthOffset);
        binding.m_indicator = LengthPointer::Offset(record->GetIndicatorPtr(), record->m_lengthOffset);
        binding.m_lengthStride = static_cast<int64_t>(record->m_lengthStride);
        return binding;
    }

    // Tries to build one bulk processor per bound column. On true m_rebindPending is cleared, as
    // the processors hold the new bindings; on false it stays set, so FetchRowset builds the row
    // converters instead.
    bool ForwardOnlyCursor::StartBulk()
    {
        // The result and the processors count columns from 0, the bound vectors from 1; hence c -
        // 1 here and index + 1 below.
        std::set<unsigned int> columns;
        for (unsigned short c = 1; c <= m_highestBoundColumn; ++c)
        {
            if (m_boundRecords[c] != nullptr)
            {
                columns.insert(static_cast<unsigned int>(c - 1));
            }
        }
        // The result first: one without blocks needs no factory built.
        if (columns.empty() || !m_result->IsBulkFetchSupported(columns))
        {
            m_bulkActive = false;
            return false;
        }
        DSI::ISqlToCBulkConverterFactory* factory =
            m_statement.GetParentConnection()->GetDSIConnection()->GetSqlToCBulkConverterFactory();
        m_bulkActive = factory != nullptr;
        if (!m_bulkActive)
        {
            return false;
        }
        try
        {
            m_bulkProcessors.DeleteClear();
            for (unsigned int index : columns)
            {
                const unsigned short c = static_cast<unsigned short>(index + 1);
                m_bulkProcessors.PushBack(AutoPtr<DSI::IBulkProcessor>(new SqlToCBulkConverterWrapper(static_cast<unsigned short>(index),
                    *m_columnTypes[index].m_metadata, *m_boundData[c]->GetMetadata(), BindingOf(c), *m_diagnostics, *factory)));
            }
        }
        catch (const ErrorException&)
        {
            // Row by row, then.
            m_bulkActive = false;
            m_rebindPending = true;
            m_bulkProcessors.DeleteClear();
            return false;
        }
        m_rebindPending = false;
        return true;
    }

    // False means no row was fetched and the caller must go row by row; true means the fetch is
    // done, with its return code in out_result, which may be SQL_NO_DATA. The first branches
    // settle whether bulk is off, must be dropped, must be rebuilt, or can go on with its
    // processors.
    bool ForwardOnlyCursor::FetchBulk(SQLLEN /* in_offset */,
        uint64_t in_rowsetSize,
        uint64_t in_requestedSize,
        SQLUSMALLINT* out_rowStatus,
        SQLULEN* out_rowsFetched,
        SQLRETURN& out_result)
    {
        if (!m_bulkActive)
        {
            // A refusal by StartBulk lasts until the flag is set again: the caller's row path
            // clears m_rebindPending, so later fetches do not ask.
            if (in_rowsetSize < 2 || !m_rebindPending || !StartBulk())
            {
                return false;
            }
        }
        else if (in_rowsetSize < 2)
        {
            // The row path has no converters for these bindings yet; the flag makes the caller
            // build them.
            m_bulkActive = false;
            m_rebindPending = true;
            return false;
        }
        else if (m_rebindPending)
        {
            if (!StartBulk())
            {
                return false;
            }
        }
        else
        {
            // The bindings are the same, but the bind offset may have changed and the last fetch
            // has advanced the offsets, so each processor gets this fetch's addresses.
            for (DSI::IBulkProcessor* processor : m_bulkProcessors)
            {
                SqlToCBulkConverterWrapper& wrapper = static_cast<SqlToCBulkConverterWrapper&>(*processor);
                wrapper.Reset(BindingOf(static_cast<unsigned short>(wrapper.GetColumnIndex() + 1)));
            }
        }

        // m_rebindPending is already false here, so the caller would not build the row converters
        // itself; m_bulkActive stays set for the next fetch.
        if (!m_result->CanBulkFetchNextRows(in_rowsetSize))
        {
            // This rowset goes row by row (a cell that fails must fail its
            // row alone); the next one is asked again.
            SetUpConverters();
            return false;
        }

        const std::vector<DSI::IBulkProcessor*> processors(m_bulkProcessors.begin(), m_bulkProcessors.end());
        uint64_t rows = 0;
        // One call may give fewer rows than asked. With 100 asked, blocks of 60 and 40 fill the
        // rowset in two calls; a block of 0 means the end.
        while (rows < in_rowsetSize)
        {
            const unsigned long long got = m_result->BulkFetch(in_rowsetSize - rows, processors);
            if (got == 0)
            {
                break;
            }
            rows += got;
        }
        for (DSI::IBulkProcessor* processor : m_bulkProcessors)
        {
            AppDescriptorRecord* record = m_boundRecords[processor->GetColumnIndex() + 1];
            record->m_lengthOffset += record->m_lengthStride * rows;
            SqlCData* data = record->GetCData();
            data->SetOffset(data->GetOffset() + static_cast<long long>(record->m_dataStride * rows));
        }
        m_getDataDoneOnRow = false;
        m_lastGetDataColumn = 0;
        m_dataNeeded.clear();
        if (out_rowsFetched != nullptr)
        {
            *out_rowsFetched = static_cast<SQLULEN>(rows);
        }
        m_currentRowNumber = m_rowsDelivered + 1;
        m_rowsDelivered += rows;
        // SQLGetData answers for a block as for a rowset fetched row by row.
        m_lastRowsetSize = in_rowsetSize;
        if (rows == 0)
        {
            m_position = AFTER_END;
            out_result = SQL_NO_DATA;
            return true;
        }
        m_resultExhausted = rows < in_rowsetSize;

        // The statuses are needed even when the application wants none: they keep a row with
        // errors in two columns from counting twice in errorRows.
        std::vector<SQLUSMALLINT> scratch;
        SQLUSMALLINT* statuses = out_rowStatus;
        if (statuses == nullptr)
        {
            scratch.resize(static_cast<size_t>(rows));
            statuses = scratch.data();
        }
        std::fill(statuses, statuses + rows, static_cast<SQLUSMALLINT>(SQL_ROW_SUCCESS));
        uint64_t errorRows = 0;
        bool withInfo = false;
        std::vector<DiagManager::CellCoordinate> cells;
        for (DSI::IBulkProcessor* processor : m_bulkProcessors)
        {
            SqlToCBulkConverterWrapper::DiagnosticListener& listener = static_cast<SqlToCBulkConverterWrapper&>(*processor).GetListener();
            // An error outranks a warning of an earlier column, as row by row.
            for (unsigned long long row : listener.GetRowsWithErrors())
            {
                // Rows are numbered from 1 within the rowset; a number outside the rows got has no
                // status entry and is skipped.
                if (row >= 1 && row <= rows && statuses[row - 1] != SQL_ROW_ERROR)
                {
                    statuses[row - 1] = SQL_ROW_ERROR;
                    ++errorRows;
                }
            }
            for (unsigned long long row : listener.GetRowsWithWarnings())
            {
                if (row >= 1 && row <= rows && statuses[row - 1] == SQL_ROW_SUCCESS)
                {
                    statuses[row - 1] = SQL_ROW_SUCCESS_WITH_INFO;
                    withInfo = true;
                }
            }
            listener.DrainCachedWarnings(cells);
        }
        if (!cells.empty())
        {
            m_diagnostics->PostTruncationWarnings(cells.data(), cells.size());
        }
        // Entries past the rows got, also those the limit cut off.
        for (uint64_t k = rows; out_rowStatus != nullptr && k < in_requestedSize; ++k)
        {
            out_rowStatus[k] = SQL_ROW_NOROW;
        }
        // rows is at least 1 here, so equality means that every row got has failed; 3 failed out
        // of 3 got is an error however many were asked for.
        if (errorRows == rows)
        {
            out_result = SQL_ERROR;
        }
        else
        {
            out_result = (errorRows > 0 || withInfo) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
        }
        m_position = ON_ROWSET;
        return true;
    }

    // Collects cut cells instead of posting each one. A full batch is flushed first, so the index
    // stays below TRUNCATION_BATCH; FetchRowset flushes what is left when the rowset ends.
    void ForwardOnlyCursor::OnTruncation(uint64_t in_row, unsigned short in_column)
    {
        if (m_truncationCount == TRUNCATION_BATCH)
        {
            FlushTruncationWarnings();
        }
        m_truncations[m_truncationCount].m_row = static_cast<int64_t>(in_row);
        m_truncations[m_truncationCount].m_column = static_cast<int16_t>(in_column);
        ++m_truncationCount;
    }

    void ForwardOnlyCursor::FlushTruncationWarnings()
    {
        if (m_truncationCount > 0)
        {
            m_diagnostics->PostTruncationWarnings(m_truncations, m_truncationCount);
            m_truncationCount = 0;
        }
    }

    uint64_t ForwardOnlyCursor::GetCurrentRow()
    {
        if (m_position != ON_ROWSET)
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, kolvo_wstring(L"InvalidCursorPos"), -1, -1));
        }
        return m_currentRowNumber;
    }

    // The order of the checks sets which error the application sees when several apply. GetData
    // must call this before it touches its per-column vectors, because the index it uses there is
    // the column number minus one.
    void ForwardOnlyCursor::CheckForGetDataErrors(unsigned short in_column)
    {
        if (m_lastRowsetSize >= 2)
        {
            // After a fetch a cancel ended, on no row whatever the rowset's
            // size.
            if (m_cancelled)
            {
                KOLVO_THROW(ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, kolvo_wstring(L"InvalidCursorPos"), -1, -1));
            }
            KOLVO_THROW(ErrorException(DIAG_INVALID_CURSOR_POS, ODBC_ERROR, kolvo_wstring(L"InvalidCursorPos"), 0, in_column));
        }
        if (in_column > m_columnCount)
        {
            KOLVO_THROW(
                ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"InvalidColNumInResultSet"), 0, in_column));
        }
        if (in_column == 0)
        {
            if (m_useBookmarks)
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"BookmarkColumnNotSupported")));
            }
            KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"BookmarkColumnNotSupported"), -1, -1));
        }
        // The flags come from CheckBoundColumns at the last Rebind and decide which columns may be
        // read. The size test covers the vector that a block fetch has emptied.
        if (in_column >= m_dataNeeded.size() || m_dataNeeded[in_column] == 0)
        {
            KOLVO_THROW(
                ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"InvalidColNumInResultSet"), 0, in_column));
        }
        // Restricted mode wants columns in ascending order; the same column again passes, since it
        // may ask for the next piece. After a refusal the cleared flag turns a further read of the
        // finished last column into an error instead of no data.
        if (m_restrictedGetData && in_column < m_lastGetDataColumn)
        {
            m_repeatedGetDataGivesNoData = false;
            KOLVO_THROW(ErrorException(
                DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"NotAllowedToGetSpecifiedColumn"), 0, in_column));
        }
        if (m_position != ON_ROWSET)
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, kolvo_wstring(L"InvalidCursorPos"), -1, -1));
        }
    }

    // Three ways lead on from the checks: a repeated call for the same column takes the next piece
    // from the converter kept, a first call for data in pieces starts at the beginning of the
    // value, and the rest is converted whole. The marks at the end are set after a conversion that
    // did not throw, so a failed first call can be made again.
    void ForwardOnlyCursor::GetData(unsigned short in_column, SqlCData* in_target, SQLLEN* out_lengthOrIndicator)
    {
        if (in_target->GetMetadata()->GetOctetLength() < 0)
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, kolvo_wstring(L"InvalidStrOrBuffLen"), -1, -1));
        }
        CheckForGetDataErrors(in_column);

        const ColumnTypeInfo& column = m_columnTypes[in_column - 1];
        const short cType = in_target->GetMetadata()->GetCType();
        AutoPtr<OutputDataMultipartConverter>& multipart = m_getDataMultipartConverters[in_column - 1];
        const bool piecewise = IsPiecewise(in_column, *in_target);

        // A buffer of no bytes for data that comes in pieces only asks how
        // much there is; the value starts again at the next call.
        bool probe = false;
        // SQL_NO_TOTAL is what the application sees unless the conversion below writes a length or
        // a NULL mark to the same place.
        if (piecewise && in_target->GetMetadata()->GetOctetLength() == 0 && multipart.IsNull())
        {
            CheckForIllegalConversion(column.m_sqlType, cType, in_column);
            LengthPointer::Write(out_lengthOrIndicator, SQL_NO_TOTAL);
            probe = true;
        }

        if (m_getDataDoneOnRow && in_column == m_lastGetDataColumn)
        {
            OutputDataMultipartStrategy* strategy = multipart.IsNull() ? nullptr : multipart->GetStrategy();
            if (strategy == nullptr || !strategy->HasMore())
            {
                // No data is the normal answer once the value is finished; it becomes an error
                // after a refused lower column has cleared the flag.
                if (m_repeatedGetDataGivesNoData)
                {
                    KOLVO_THROW(NoDataException(kolvo_wstring(L"NoMoreDataToFetch")));
                }
                KOLVO_THROW(ErrorException(
                    DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"NotAllowedToGetSpecifiedColumn"), 0, in_column));
            }
            // The pieces already given were in the first call's C type, so a change midway is
            // refused.
            if (multipart->ResolveCType(cType) != strategy->GetCType())
            {
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR,
                    kolvo_wstring(L"ChangeTypesInMultipartSQLGetDataNotSupported"), 0, in_column));
            }
            strategy->SetTarget(in_target);
            multipart->SetRowNumber(1);
            if (strategy->Convert(out_lengthOrIndicator, out_lengthOrIndicator))
            {
                // The row is 1 because CheckForGetDataErrors lets no larger rowset through.
                const DiagManager::CellCoordinate cell = { 1, static_cast<int16_t>(in_column) };
                m_diagnostics->PostTruncationWarnings(&cell, 1);
            }
        }
        else if (piecewise)
        {
            try
            {
                if (multipart.IsNull())
                {
                    CheckForIllegalConversion(column.m_sqlType, cType, in_column);
                    multipart = OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
                        m_statement.GetParentConnection()->GetDSIConnection(), m_diagnostics, in_column, m_result, false);
                }
                multipart->Restart();
                OutputDataMultipartStrategy& strategy = multipart->PrepareStrategy(in_target);
                multipart->SetRowNumber(1);
                if (strategy.Convert(out_lengthOrIndicator, out_lengthOrIndicator))
                {
                    const DiagManager::CellCoordinate cell = { 1, static_cast<int16_t>(in_column) };
                    m_diagnostics->PostTruncationWarnings(&cell, 1);
                }
            }
            catch (...)
            {
                // The conversion check above runs when no converter is kept; dropping this one
                // makes the next call check again and start with a fresh one.
                multipart.Reset();
                throw;
            }
        }
        else
        {
            AutoPtr<FixedWidthCellConverter>& fixedWidth = m_getDataFixedWidthConverters[in_column - 1];
            // A converter kept for the C type passed the check when it was made.
            if (fixedWidth.IsNull() || !fixedWidth->ConvertsTo(cType))
            {
                CheckForIllegalConversion(column.m_sqlType, cType, in_column);
            }
            if (fixedWidth.IsNull())
            {
                fixedWidth.Attach(new FixedWidthCellConverter(
                    m_statement.GetParentConnection()->GetDSIConnection(), m_result, m_diagnostics, in_column));
            }
            fixedWidth->UpdateTargetData(in_target);
            fixedWidth->ConvertFixedWidthType(out_lengthOrIndicator, out_lengthOrIndicator, 1);
        }

        // A NULL is all there is: the next call has no data, probe or not.
        if (probe && !in_target->IsNull())
        {
            // Returning before the marks are set keeps the probe from counting as a read: the next
            // call for the column builds a new converter and begins at the start of the value.
            multipart.Reset();
            return;
        }
        m_lastGetDataColumn = in_column;
        m_repeatedGetDataGivesNoData = true;
        m_getDataDoneOnRow = true;
    }
}
}
