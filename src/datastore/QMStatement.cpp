#include "datastore/QMStatement.h"

#include "datastore/QMGlobals.h"
#include "datastore/QMLog.h"
#include "dsi/DSIExceptionUtilities.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("datastore/QMStatement");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        void LogEntry(ILogger* in_log, const char* in_function)
        {
            if (QMLogs(in_log, LOG_TRACE))
            {
                in_log->LogFunctionEntrance(QM_LOG_NAMESPACE, "QMStatement", in_function);
            }
        }
    }

    QMStatement::QMStatement(IConnection* in_connection) : DSIStatement(in_connection, true)
    {
        KOLVO_ENTRANCE();
        LogEntry(GetLog(), "QMStatement");
    }

    QMStatement::~QMStatement()
    {
        try
        {
            ILogger* log = GetLog();
            if (QMLogs(log, LOG_TRACE))
            {
                log->LogTrace(QM_LOG_NAMESPACE, "QMStatement", "~QMStatement", "~QMStatement");
            }
        }
        catch (...)
        {
            // a destructor lets nothing leave
        }
    }

    IDataEngine* QMStatement::CreateDataEngine()
    {
        KOLVO_ENTRANCE();
        LogEntry(GetLog(), "CreateDataEngine");
        DSIExceptionUtilities::DSIThrowFunctionNotSupportedException();
    }

    void QMStatement::OnCancel()
    {
        KOLVO_ENTRANCE();
        LogEntry(GetLog(), "OnCancel");
    }

    void QMStatement::ClearCancel()
    {
        KOLVO_ENTRANCE();
        LogEntry(GetLog(), "ClearCancel");
    }
}
}
