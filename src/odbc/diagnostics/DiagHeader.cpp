/*
 * Resets a diagnostic header, taking function code and text from one UNKNOWN_STATEMENT entry so
 * that they agree.
 */
#include "odbc/diagnostics/DiagHeader.h"

#include "dsi/ExecutedSQLInfo.h"

namespace Kolvo
{
namespace ODBC
{
    void DiagHeader::Reset()
    {
        m_rowCount = 0;
        m_cursorRowCount = 0;
        m_dynamicFunction = DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT->GetDescription();
        m_dynamicFunctionCode = DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT->GetCode();
    }
}
}
