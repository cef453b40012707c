/*
 * Makes connections that belong to this environment and traces the calls. The log may be null or
 * set to a lower level, so QMLogs is asked before each trace line.
 */
#include "datastore/QMEnvironment.h"

#include "datastore/QMConnection.h"
#include "datastore/QMGlobals.h"
#include "datastore/QMLog.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("datastore/QMEnvironment");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    QMEnvironment::QMEnvironment(IDriver* in_driver) : DSIEnvironment(in_driver)
    {
        KOLVO_ENTRANCE();
        if (QMLogs(GetLog(), LOG_TRACE))
        {
            GetLog()->LogFunctionEntrance(QM_LOG_NAMESPACE, "QMEnvironment", "QMEnvironment");
        }
    }

    QMEnvironment::~QMEnvironment()
    {
    }

    IConnection* QMEnvironment::CreateConnection()
    {
        KOLVO_ENTRANCE();
        if (QMLogs(GetLog(), LOG_TRACE))
        {
            GetLog()->LogFunctionEntrance(QM_LOG_NAMESPACE, "QMEnvironment", "CreateConnection");
        }
        // The concrete type matters: QMDataEngine casts its parent connection to QMConnection
        // without a check.
        return new QMConnection(this);
    }
}
}
