/*
 * Gives the data store's statement its cancel flag, its wait limits and the one routine that sends
 * text to the server. GetWaitLimit fixes when a wait ends, and SendQuery passes that limit and the
 * flag to the connection. When the connection throws, SendQuery decides what the application sees:
 * a cancel first, then a passed limit, then the client library's own failure. The flag is the
 * state shared between threads: OnCancel raises it while another thread may be waiting, and
 * ClearCancel lowers it.
 */
#include "datastore/QMStatement.h"

#include "client/net/QXFrameException.h"
#include "client/net/QXLocalFailure.h"
#include "datastore/QMConnection.h"
#include "datastore/QMDataEngine.h"
#include "datastore/QMGlobals.h"
#include "datastore/QMLog.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/exceptions/CallEnds.h"
#include "dsi/exceptions/OperationCanceledException.h"
#include "support/AttributeData.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/NarrowStringUtilities.h"
#include "support/Trace.h"

#include <algorithm>
#include <new>
#include <vector>

KOLVO_TRACE_FILE("datastore/QMStatement");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        const char* FrameFaultText(PelloxData::FrameFault in_fault)
        {
            switch (in_fault)
            {
                case PelloxData::FrameFault::NoFrame:
                    return "the connection ended before the server answered";
                case PelloxData::FrameFault::CutHeader:
                    return "its frame header was cut short";
                case PelloxData::FrameFault::CutPayload:
                    return "its frame was cut short";
                case PelloxData::FrameFault::EmptyPayload:
                    return "its payload is empty";
                case PelloxData::FrameFault::Unparsable:
                    // Leaves the switch for the general text below, which also serves a fault
                    // value that matches no case.
                    break;
            }
            return "its payload is not a message the driver can read";
        }

        void LogEntry(ILogger* in_log, const char* in_function)
        {
            if (QMLogs(in_log, LOG_TRACE))
            {
                in_log->LogFunctionEntrance(QM_LOG_NAMESPACE, "QMStatement", in_function);
            }
        }
    }

    // The flag starts lowered. It is held by a shared pointer, so whoever keeps a copy of that
    // pointer can still read it after the statement is gone.
    QMStatement::QMStatement(IConnection* in_connection) :
        DSIStatement(in_connection, true), m_cancel(std::make_shared<std::atomic<bool>>(false))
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
        return new QMDataEngine(this);
    }

    // Runs on the cancelling thread while the statement's own thread may be inside a wait. Apart
    // from logging it only stores to the atomic flag; the exception is raised later, by the
    // waiting thread.
    void QMStatement::OnCancel()
    {
        KOLVO_ENTRANCE();
        LogEntry(GetLog(), "OnCancel");
        *m_cancel = true;
    }

    // The flag stays raised until this runs: a cancel left standing makes the next SendQuery that
    // watches the flag raise before it sends.
    void QMStatement::ClearCancel()
    {
        KOLVO_ENTRANCE();
        LogEntry(GetLog(), "ClearCancel");
        *m_cancel = false;
    }

    QMStatement::WaitLimit QMStatement::GetWaitLimit()
    {
        WaitLimit limit;
        limit.Until = GetCallDeadline();
        // A deadline already started by the current call wins over both timeouts, so several waits
        // within one call share one limit instead of each starting afresh.
        if (limit.Until.IsSet())
        {
            return limit;
        }
        unsigned long long seconds = GetQueryTimeout();
        if (0 == seconds)
        {
            // A number kept at each store: a set on the connection on
            // another thread replaces the property meanwhile.
            seconds = static_cast<QMConnection*>(GetParentConnection())->GetConnectionTimeout();
            // Set only when the connection's timeout really supplies the limit; ThrowTimedOut
            // chooses between HYT01 and HYT00 by it.
            limit.OfConnection = (0 != seconds);
        }
        // The cap keeps the conversion to milliseconds in range: 30 seconds become 30000, and a
        // huge setting stops at 1000000000 seconds, or 10^12 ms, which fits int64_t. Without it
        // the multiplication could wrap round to a short limit.
        limit.Until = Deadline(static_cast<int64_t>(std::min<unsigned long long>(seconds, 1000000000ULL) * 1000));
        return limit;
    }

    bool QMStatement::SendQuery(
        QMConnection& in_connection,
        const std::string& in_sql,
        PelloxData::PelloxProtobufResultSet& io_stream,
        const std::atomic<bool>* in_cancel,
        const WaitLimit& in_limit)
    {
        KOLVO_ENTRANCE();
        // An end that came before the statement was handed to the hosts
        // (while the driver parsed it) waited for no server.
        if ((nullptr != in_cancel) && in_cancel->load())
        {
            ThrowCanceledOutsideWait();
        }
        // Only a passed query timeout or call deadline is refused here. A passed connection limit
        // goes on to do_query, and if that throws, the handler below reports it as HYT01.
        if (in_limit.Until.HasPassed() && !in_limit.OfConnection)
        {
            ThrowTimedOutOutsideWait();
        }
        try
        {
            // False is returned, not thrown, when no host took the text; the caller raises its own
            // error for that.
            return in_connection.do_query(in_sql, io_stream, in_cancel, in_limit.Until.WaitMs());
        }
        catch (...)
        {
            // The flag and the clock are read again because the exception itself does not say why
            // the wait ended. The cancel is tested first, so when both apply the application gets
            // HY008 rather than a timeout.
            if ((nullptr != in_cancel) && in_cancel->load())
            {
                ThrowCanceled();
            }
            if (in_limit.Until.HasPassed())
            {
                ThrowTimedOut(in_limit);
            }
            // Must be called from inside this handler, since it rethrows the exception being
            // handled to find its type.
            ThrowClientFailure();
        }
    }

    void QMStatement::ThrowClientFailure()
    {
        std::string reason;
        try
        {
            // Rethrows the current exception so that the handlers below can sort it by type. With
            // no exception being handled, this statement would end the process through
            // std::terminate.
            throw;
        }
        catch (const PelloxData::QXLocalFailure& e)
        {
            ThrowLocalFailure(e);
        }
        catch (const PelloxData::QXFrameException& e)
        {
            reason = FrameFaultText(e.fault());
        }
        catch (const std::bad_alloc&)
        {
            // Kept ahead of the std::exception handler, which would otherwise take a memory
            // failure and report it as an unreadable answer.
            throw;
        }
        catch (const std::exception& e)
        {
            // A failure the library does not tell apart: its own words.
            reason = PelloxData::QXException::getDisplayMessage(e);
            LTrim(reason);
            RTrim(reason);
        }
        // Reached after a frame fault or another library failure, both of which left their words
        // in reason. The other handlers leave by throwing, and an exception that is no
        // std::exception matches none of them and passes through.
        KOLVO_THROW(ErrorException(
            DIAG_STMT_COMPLETION_UNKNOWN, DATASTORE_ERROR, kolvo_wstring(L"QMFirstAnswerUnreadable"),
            std::vector<kolvo_wstring>(1, QMWideFromUTF8(reason))));
    }

    void QMStatement::ThrowLocalFailure(const PelloxData::QXLocalFailure& in_failure)
    {
        std::string reason = PelloxData::QXException::getDisplayMessage(in_failure);
        RTrim(reason);
        // Uses the general error of the ODBC component, so a failure of this process is not
        // mistaken for a bad answer from the server.
        KOLVO_THROW(ErrorException(
            DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr1"), std::vector<kolvo_wstring>(1, QMWideFromUTF8(reason))));
    }

    void QMStatement::ThrowCanceled()
    {
        KOLVO_THROW(OperationCanceledException(DATASTORE_ERROR, kolvo_wstring(L"QMOperationCanceled")));
    }

    void QMStatement::ThrowTimedOut(const WaitLimit& in_limit)
    {
        if (in_limit.OfConnection)
        {
            KOLVO_THROW(ErrorException(DIAG_CONN_TIMEOUT_EXPIRED, DATASTORE_ERROR, kolvo_wstring(L"QMConnectionTimeoutExpired")));
        }
        KOLVO_THROW(ErrorException(DIAG_TIMEOUT_EXPIRED, DATASTORE_ERROR, kolvo_wstring(L"QMQueryTimeoutExpired")));
    }
}
}
