/*
 * Brackets one ODBC call with a begin and an end event for the data store's handler. The
 * constructor fetches the handler once, a begin step sends the event with the data-store object,
 * and the destructor sends the end event only if that step completed.
 */
#include "odbc/cinterface/EventHandlerHelper.h"

#include "odbc/driver/Driver.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/cinterface/EventHandlerHelper");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    EventHandlerHelper::EventHandlerHelper(uint64_t in_functionId) :
        m_functionId(in_functionId), m_handler(Driver::GetDriver()->GetEventHandler()), m_started(false)
    {
    }

    EventHandlerHelper::~EventHandlerHelper()
    {
        if (!m_started || m_handler == nullptr)
        {
            return;
        }
        try
        {
            // The end event has no object: the function number itself travels in the pointer
            // argument, so a handler must not dereference it.
            m_handler(static_cast<ThreadEventID>(FUNCTION_END), reinterpret_cast<void*>(static_cast<uintptr_t>(m_functionId)));
        }
        catch (...)
        {
            // Logging can throw too, and an exception leaving a destructor ends the process, so a
            // second failure is dropped.
            try
            {
                ILogger* log = Driver::GetDriver()->GetDSILog();
                if (log != nullptr)
                {
                    ErrorException::LogCurrentException(log, "Kolvo::ODBC", "EventHandlerHelper", "~EventHandlerHelper");
                    if (kolvo_trace_mode != 0)
                    {
                        const std::string text =
                            ErrorException::GetCurrentExceptionAsErrorException(0).ToString().GetAsAnsiString(ENC_UTF8);
                        kolvo_trace(1, "~EventHandlerHelper", kolvo_trace_src, __LINE__, "Exception: %s", text.c_str());
                    }
                }
            }
            catch (...)
            {
            }
        }
    }

    void EventHandlerHelper::Begin(EventCode in_code, void* in_object)
    {
        if (m_handler != nullptr)
        {
            m_handler(static_cast<ThreadEventID>(in_code), in_object);
        }
        // Set only after the handler returns: if it throws, the scope stays unstarted and no end
        // event follows. Without a handler it is still set.
        m_started = true;
    }

    void EventHandlerHelper::BeginEnvironmentFunction(DSI::IEnvironment* in_environment)
    {
        Begin(ENVIRONMENT_FUNCTION, in_environment);
    }

    void EventHandlerHelper::BeginConnectionFunction(DSI::IConnection* in_connection)
    {
        Begin(CONNECTION_FUNCTION, in_connection);
    }

    void EventHandlerHelper::BeginStatementFunction(DSI::IStatement* in_statement)
    {
        Begin(STATEMENT_FUNCTION, in_statement);
    }
}
}
