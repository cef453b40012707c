/*
 * Serves prepared rows and plays back a test's script through the data-store interfaces, while
 * counting what the driver calls. A result brings its character cells into the column encoding
 * once, at construction; single-cell and bulk reads then take them from the same stored rows,
 * starting at the current row the base class keeps. The query executor raises its execute and
 * cancel counters before it runs a hook, so a hook that throws is counted too. Pushed values are
 * recorded in order of arrival, and scripted requests are used up as they are handed out.
 */
#include "odbc/execution/ScriptedDataStore.h"

#include "conversion/bulk/DataLengthColumnSegment.h"
#include "conversion/bulk/FixedRowSizeColumnSegment.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/columns/DSIResultSetColumn.h"
#include "dsi/interfaces/IBulkProcessor.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IParameterSource.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/ErrorException.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sql.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace KolvoTest
{
    using namespace Kolvo;
    using namespace Kolvo::Support;

    ScriptedResult::ScriptedResult(DSI::IConnection& in_connection, const std::vector<ScriptedColumn>& in_columns, std::vector<ScriptedRow> in_rows) :
        m_hasColumns(!in_columns.empty())
    {
        for (const ScriptedColumn& column : in_columns)
        {
            AutoPtr<SqlTypeMetadata> type = in_connection.GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(column.m_sqlType);
            // A length of 0 keeps the one the factory gave the type, just as ENC_NONE below keeps
            // the type's default encoding.
            if (column.m_length != 0)
            {
                type->SetLengthOrIntervalPrecision(column.m_length);
            }
            if (column.m_encoding != ENC_NONE)
            {
                type->SetEncoding(column.m_encoding);
            }
            AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
            metadata->ColumnLength = column.m_length;
            metadata->Name = kolvo_wstring(L"c");
            // Both pointers are moved from here, so the loop below gets each type back through
            // m_columns.
            m_columns.AddColumn(new DSI::DSIResultSetColumn(std::move(type), std::move(metadata)));
        }
        // Character cells in the column's encoding.
        for (ScriptedRow& row : in_rows)
        {
            // Stops at the shorter of row and column list. Surplus cells stay as they were given,
            // and a result without columns converts nothing.
            for (size_t c = 0; c < row.size() && c < in_columns.size(); ++c)
            {
                SqlTypeMetadata* type = m_columns.GetColumn(static_cast<unsigned short>(c))->GetMetadata();
                if (row[c] && (type->IsCharacterType() || type->IsWideCharacterType()))
                {
                    // The cell's size becomes its byte count in the column encoding: "ab" in a
                    // UTF-16 column is stored as 4 bytes. NULL, binary and number cells are left
                    // alone.
                    kolvo_wstring text;
                    text.SetFromUTF8(*row[c]);
                    row[c] = text.GetAsAnsiString(type->GetEncoding());
                }
            }
        }
        m_rows = std::move(in_rows);
    }

    bool ScriptedResult::RetrieveData(unsigned short in_column, SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        // Both lookups are checked, so a row shorter than the column list raises std::out_of_range
        // here. The column index counts from 0.
        const std::optional<std::string>& cell = m_rows.at(m_currentRow).at(in_column);
        if (!cell)
        {
            io_data->SetNull(true);
            return false;
        }
        const SqlTypeMetadata& type = *io_data->GetMetadata();
        // The type comes from the caller's data object. INTEGER and DOUBLE cells are parsed from
        // decimal text and delivered whole, so offset and maximum size matter only in the default
        // case.
        switch (type.GetSqlType())
        {
            case SQL_INTEGER:
            {
                const int32_t value = std::stoi(*cell);
                memcpy(io_data->GetBuffer(), &value, sizeof(value));
                return false;
            }
            case SQL_DOUBLE:
            {
                const double value = std::stod(*cell);
                memcpy(io_data->GetBuffer(), &value, sizeof(value));
                return false;
            }
            default:
                return DSI::DSITypeUtilities::OutputVarBinaryData(cell->data(), cell->size(), io_data, in_offset, in_maxSize);
        }
    }

    bool ScriptedResult::IsBulkFetchSupported(std::set<unsigned int>&)
    {
        return m_bulk;
    }

    unsigned long long ScriptedResult::DoBulkFetch(unsigned long long in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors)
    {
        ++m_bulkFetches;
        // The row state already stands on the block's first row.
        const size_t first = static_cast<size_t>(m_currentRow);
        // With 5 rows, the current row at 3 and 10 rows asked for, the count is min(10, 5 - 3) =
        // 2. The test for the end comes first because the unsigned subtraction would wrap around
        // past it.
        const size_t count = (first >= m_rows.size()) ? 0 : std::min<size_t>(static_cast<size_t>(in_rowCount), m_rows.size() - first);
        for (DSI::IBulkProcessor* processor : in_processors)
        {
            const unsigned short column = processor->GetColumnIndex();
            // Anything but INTEGER goes out as the cell's stored bytes, so a DOUBLE column would
            // arrive as decimal text.
            const bool isInteger = m_columns.GetColumn(column)->GetMetadata()->GetSqlType() == SQL_INTEGER;
            // The segments below point into these vectors, which last for one turn of the loop, so
            // a processor has to take what it needs before Process returns.
            std::vector<int32_t> numbers(count);
            std::vector<int64_t> lengths(count);
            std::vector<DataLengthColumnSegment::Row> texts(count);
            for (size_t r = 0; r < count; ++r)
            {
                const std::optional<std::string>& cell = m_rows[first + r][column];
                // The length array also carries NULL, as NULL_ROW_LENGTH; the 0 put into numbers
                // for such a row is a filler.
                lengths[r] = cell ? static_cast<int64_t>(isInteger ? sizeof(int32_t) : cell->size()) : NULL_ROW_LENGTH;
                numbers[r] = (cell && isInteger) ? std::stoi(*cell) : 0;
                texts[r] = DataLengthColumnSegment::Row{ cell ? cell->data() : nullptr, lengths[r] };
            }
            if (isInteger)
            {
                FixedRowSizeColumnSegment segment;
                segment.m_kind = FIXED_ROW_SIZE_SEGMENT;
                segment.m_rowCount = count;
                segment.m_data = numbers.data();
                // Strides are the bytes from one row to the next: the third row's number starts at
                // byte 8 and its length at byte 16.
                segment.m_dataStride = sizeof(int32_t);
                segment.m_lengths = lengths.data();
                segment.m_lengthStride = sizeof(int64_t);
                processor->Process(segment);
            }
            else
            {
                DataLengthColumnSegment segment;
                segment.m_kind = DATA_LENGTH_SEGMENT;
                segment.m_rowCount = count;
                segment.m_rows = texts.data();
                processor->Process(segment);
            }
        }
        // The current row is not moved here. A count of 0 is returned after the processors have
        // been given segments without rows.
        return count;
    }

    void ScriptedResult::DoCloseCursor()
    {
        // Counted before either failure is raised. If both failures are set, the std::exception
        // wins.
        ++m_closes;
        if (m_closeThrowsStd)
        {
            throw std::runtime_error("close failed");
        }
        if (!m_closeFailure.empty())
        {
            kolvo_wstring key;
            key.SetFromUTF8(m_closeFailure);
            throw ErrorException(DIAG_GENERAL_ERROR, DSI_ERROR, key);
        }
    }

    void ScriptedQueryExecutor::CancelExecute()
    {
        ++m_cancels;
        if (m_cancel)
        {
            m_cancel();
        }
    }

    void ScriptedQueryExecutor::PushParamData(unsigned long long in_set, DSI::IParameterSource* in_source)
    {
        PushedPiece piece{ in_set, in_source->GetParameterNumber(), std::nullopt };
        // A default has no bytes to read, so it is recorded as a marker text without asking the
        // source for data.
        if (in_source->IsInputDefaultValue())
        {
            piece.m_bytes = std::string("<default>");
        }
        else
        {
            unsigned int length = 0;
            const void* data = in_source->GetInputData(length);
            if (data != nullptr)
            {
                // Built with the length because the bytes may contain zeros. An empty value with a
                // non-null pointer becomes an empty string, while a null pointer leaves nullopt
                // for NULL.
                piece.m_bytes = std::string(static_cast<const char*>(data), length);
            }
        }
        m_pushed.push_back(piece);
    }

    void ScriptedQueryExecutor::Execute(
        IWarningListener*, DSI::IParameterSetIter* in_inputs, DSI::IParameterSetIter* in_outputs, DSI::IParameterSetStatusSet* io_statuses)
    {
        ++m_executes;
        if (m_execute)
        {
            m_execute(in_inputs, in_outputs, io_statuses);
        }
    }

    bool ScriptedQueryExecutor::GetNextPushedParamRequested(unsigned long long& out_set, unsigned short& out_parameter)
    {
        // Without a request the output arguments stay untouched. Requests are consumed, so a later
        // execution needs a new script.
        if (m_requests.empty())
        {
            return false;
        }
        out_set = m_requests.front().first;
        out_parameter = m_requests.front().second;
        m_requests.pop_front();
        return true;
    }
}
