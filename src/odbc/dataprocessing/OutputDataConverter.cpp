/*
 * Holds what the output converters share: the source adaptor, which the converter takes over, and
 * the row and column that place a diagnostic. The row starts at 0 and has to be set before a
 * conversion for its errors to name the right one.
 */
#include "odbc/dataprocessing/OutputDataConverter.h"

#include "odbc/dataprocessing/LengthPointer.h"
#include "odbc/exceptions/DataWarningOrError.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/dataprocessing/OutputDataConverter");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    OutputDataConverter::OutputDataConverter(
        DSI::IConnection* in_connection, AutoPtr<OutputDataSourceAdaptor> in_adaptor, DiagManager* in_diagnostics, unsigned short in_column) :
        m_connection(in_connection),
        m_adaptor(std::move(in_adaptor)),
        m_diagnostics(in_diagnostics),
        m_rowNumber(0),
        m_column(in_column)
    {
    }

    OutputDataConverter::~OutputDataConverter()
    {
    }

    void OutputDataConverter::SetTargetNull(SQLLEN* out_indicator) const
    {
        if (out_indicator == nullptr)
        {
            KOLVO_THROW(DataWarningOrError(true, DIAG_INDICATOR_VAR_REQUIRED, kolvo_wstring(L"NullIndPtrNotSupplied"),
                static_cast<long long>(m_rowNumber), m_column));
        }
        LengthPointer::Write(out_indicator, SQL_NULL_DATA);
    }

    // Only the adaptor's value is swapped, so the converter and its other state serve the next
    // parameter set unchanged.
    void OutputDataConverter::ResetSqlData(SqlData* in_data)
    {
        m_adaptor->ResetSqlData(in_data);
    }
}
}
