/*
 * Prepares a result set for fetching and closes it at the end. The constructor caches each
 * column's type; CheckBoundColumns then matches the application's bindings against those types and
 * works out which columns' data the result must supply. Columns count from 1 in the descriptor and
 * the output vectors, where slot 0 is the bookmark, but from 0 in the result and the type cache.
 * The statement, result and diagnostics are borrowed and must outlive the cursor.
 */
#include "odbc/cursor/Cursor.h"

#include "conversion/TypeConversionInfo.h"
#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "dsi/interfaces/IResult.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/ExceptionText.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlTypeMetadata.h"

KOLVO_TRACE_FILE("odbc/cursor/Cursor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
    }

    Cursor::Cursor(Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagnostics, bool in_useBookmarks, bool in_restrictedGetData) :
        m_statement(in_statement),
        m_result(in_result),
        m_diagnostics(in_diagnostics),
        m_columnCount(0),
        m_highestBoundColumn(0),
        m_position(BEFORE_START),
        m_useBookmarks(in_useBookmarks),
        m_restrictedGetData(in_restrictedGetData)
    {
        DSI::IColumns* columns = m_result->GetSelectColumns();
        // A missing column list counts as zero columns, which also keeps the loop below from
        // touching the null pointer.
        m_columnCount = (columns == nullptr) ? 0 : columns->GetColumnCount();
        if (m_columnCount == 0)
        {
            ILogger* log = m_statement.GetLog();
            if (log != nullptr && log->GetLogLevel() >= LOG_WARNING)
            {
                log->LogWarning(LOG_NAMESPACE, "Cursor", "Cursor",
                    "Treating the result set as a row count because no columns have been returned.");
            }
        }
        m_columnTypes.resize(m_columnCount);
        for (unsigned short i = 0; i < m_columnCount; ++i)
        {
            SqlTypeMetadata* metadata = columns->GetColumn(i)->GetMetadata();
            m_columnTypes[i].m_metadata = metadata;
            m_columnTypes[i].m_sqlType = metadata->GetSqlType();
            m_columnTypes[i].m_isCharacterOrBinary =
                metadata->IsBinaryType() || metadata->IsCharacterType() || metadata->IsWideCharacterType();
        }
    }

    // Closes the result but does not delete it. An exception leaving a destructor would end the
    // program, so a failed close is turned into a diagnostic record instead.
    Cursor::~Cursor()
    {
        try
        {
            m_result->CloseCursor();
        }
        catch (ErrorException& e)
        {
            m_diagnostics->PostError(e);
        }
        catch (...)
        {
            // Logging and posting can fail too; such a failure is dropped.
            try
            {
                ErrorException::LogCurrentException(m_statement.GetLog(), LOG_NAMESPACE, "Cursor", "~Cursor");
                KOLVO_TRACE("Exception: %s", ExceptionText::Current().c_str());
                m_diagnostics->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr"), -1, -1);
            }
            catch (...)
            {
            }
        }
    }

    // Fills three vectors of column count plus one slots, indexed by column number. They should
    // arrive empty: the data pointers are appended, and resize gives its fill value only to new
    // slots, so old contents would shift or survive. An illegal conversion throws midway and
    // leaves them partly filled.
    void Cursor::CheckBoundColumns(AppDescriptor* in_ard,
        std::vector<AppDescriptorRecord*>& io_boundRecords,
        std::vector<SqlCData*>& io_boundData,
        std::vector<unsigned char>& io_dataNeeded)
    {
        io_boundData.reserve(static_cast<size_t>(m_columnCount) + 1);
        io_boundData.push_back(nullptr);
        m_highestBoundColumn = 0;
        io_boundRecords.resize(static_cast<size_t>(m_columnCount) + 1, nullptr);
        io_boundRecords[0] = nullptr;
        for (unsigned short c = 1; c <= m_columnCount; ++c)
        {
            AppDescriptorRecord* record = in_ard->GetExistingRecord(c);
            // A record without a data pointer counts as unbound, as does a column with no record.
            if (record != nullptr && record->GetCData()->GetData() != nullptr)
            {
                io_boundRecords[c] = record;
                // Columns are visited in ascending order, so the last assignment is the highest.
                m_highestBoundColumn = c;
                CheckForIllegalConversion(m_columnTypes[c - 1].m_sqlType, record->GetCData()->GetMetadata()->GetCType(), c);
                io_boundData.push_back(record->GetCData());
            }
            else
            {
                io_boundRecords[c] = nullptr;
                io_boundData.push_back(nullptr);
            }
            // Without the restriction any column may still be asked for after the fetch, bound or
            // not, so the result must supply them all.
            if (!m_restrictedGetData)
            {
                m_result->SetDataNeeded(static_cast<unsigned short>(c - 1), true);
            }
        }

        const size_t flagCount = static_cast<size_t>(m_columnCount) + 1;
        if (!m_restrictedGetData)
        {
            io_dataNeeded.resize(flagCount, 1);
            if (!m_useBookmarks)
            {
                io_dataNeeded[0] = 0;
            }
            return;
        }
        io_dataNeeded.resize(flagCount, 0);
        // The bookmark comes before every column, so under the restriction it can be read
        // separately only if nothing is bound.
        if (m_useBookmarks && m_highestBoundColumn == 0)
        {
            io_dataNeeded[0] = 1;
        }
        // Only columns after the last bound one stay readable on their own. With five columns, 1
        // and 3 bound, the flags for slots 0 to 5 become 0, 0, 0, 0, 1, 1.
        for (size_t c = static_cast<size_t>(m_highestBoundColumn) + 1; c < flagCount; ++c)
        {
            io_dataNeeded[c] = 1;
        }
        for (unsigned short c = 1; c <= m_columnCount; ++c)
        {
            // Bound columns are needed as well, though their own flag is 0. In the same example
            // columns 1, 3, 4 and 5 are requested and column 2, unbound and before the last bound
            // one, is not.
            m_result->SetDataNeeded(static_cast<unsigned short>(c - 1), io_dataNeeded[c] != 0 || io_boundRecords[c] != nullptr);
        }
    }

    void Cursor::CheckForIllegalConversion(short in_sqlType, short in_cType, unsigned short in_column) const
    {
        if (!TypeConversionInfo::s_instance.CanConvertSqlToC(in_sqlType, in_cType))
        {
            // Passes the column number, counted from 1, so that the error can name the offending
            // binding.
            KOLVO_THROW(ErrorException(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, ODBC_ERROR, kolvo_wstring(L"DataConvNotSupported"), 0,
                in_column));
        }
    }
}
}
