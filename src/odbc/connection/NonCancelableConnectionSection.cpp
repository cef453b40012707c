/*
 * Enters the connection's cancel section on construction and leaves it on destruction, settling a
 * pending cancel in between so that it can't hit the work done in the scope.
 */
#include "odbc/connection/NonCancelableConnectionSection.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/connection/Connection.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/connection/NonCancelableConnectionSection");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    NonCancelableConnectionSection::NonCancelableConnectionSection(Connection& in_connection) : m_connection(in_connection)
    {
        m_connection.m_cancelSection.Enter();
        if (m_connection.m_cancelPending)
        {
            try
            {
                m_connection.m_dsiConnection->ClearCancel();
            }
            catch (...)
            {
                // Logging has its own try so that a failure in it neither hides the original
                // exception nor skips the release below.
                try
                {
                    ErrorException::LogCurrentException(
                        m_connection.m_log, "Kolvo::ODBC", "NonCancelableConnectionSection", "NonCancelableConnectionSection");
                    KOLVO_TRACE("Exception: %s",
                        ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8).c_str());
                }
                catch (...)
                {
                }
                // The destructor does not run for an object whose constructor throws, so the
                // section has to be left here.
                m_connection.m_cancelSection.Leave();
                throw;
            }
            m_connection.m_cancelPending = false;
        }
        // Set while the section is held, and not restored by the destructor.
        m_connection.m_inCall = false;
    }

    NonCancelableConnectionSection::~NonCancelableConnectionSection()
    {
        m_connection.m_cancelSection.Leave();
    }
}
}
