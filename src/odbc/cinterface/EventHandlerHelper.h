// The scope of one ODBC call as the data store's event handler sees it: a
// begin event once the call's handle is known (2 environment, 3 connection
// or descriptor, 4 statement, with the data-store object), and event 5 with
// the ODBC function number when the scope ends, if the begin step ran. With
// no handler (the driver's own data store gives none) nothing is sent, and
// the steps run all the same.
#ifndef KOLVO_ODBC_EVENTHANDLERHELPER_H
#define KOLVO_ODBC_EVENTHANDLERHELPER_H

#include "platform/threading/ThreadEventID.h"

#include <cstdint>

namespace Kolvo
{
namespace DSI
{
    class IConnection;
    class IEnvironment;
    class IStatement;
}

namespace ODBC
{
    class EventHandlerHelper
    {
    public:
        enum EventCode
        {
            ENVIRONMENT_FUNCTION = 2,
            CONNECTION_FUNCTION = 3,
            STATEMENT_FUNCTION = 4,
            FUNCTION_END = 5
        };

        // Reads the driver's handler; sends nothing.
        explicit EventHandlerHelper(uint64_t in_functionId);
        // Event 5 when a begin step ran; a failing handler is logged.
        ~EventHandlerHelper();

        EventHandlerHelper(const EventHandlerHelper&) = delete;
        EventHandlerHelper& operator=(const EventHandlerHelper&) = delete;

        // What the handler throws passes to the caller, and the scope then
        // counts as not begun.
        void BeginEnvironmentFunction(DSI::IEnvironment* in_environment);
        void BeginConnectionFunction(DSI::IConnection* in_connection);
        void BeginStatementFunction(DSI::IStatement* in_statement);

        bool IsStarted() const { return m_started; }

    private:
        void Begin(EventCode in_code, void* in_object);

        uint64_t m_functionId;
        Support::ThreadEventHandler m_handler;
        bool m_started;
    };
}
}

#endif
