/*
 * Logs a call's entry in the constructor and its exit in the destructor, so the exit is written
 * however the enclosing scope is left. Both work with the log fetched at construction, and both
 * hand an exception to LogFailure, which keeps it from reaching the application.
 */
#include "odbc/cinterface/ProfileLogger.h"

#include "odbc/driver/Driver.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/cinterface/CInterface");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // Must be called from a catch block, as it reports the exception being handled. Its own
        // failures are dropped because both callers are noexcept, the destructor by default.
        void LogFailure(ILogger* in_log, const char* in_functionName)
        {
            try
            {
                ErrorException::LogCurrentException(in_log, "", "CInterface", in_functionName);
                if (kolvo_trace_mode != 0)
                {
                    const std::string text =
                        ErrorException::GetCurrentExceptionAsErrorException(0).ToString().GetAsAnsiString(ENC_UTF8);
                    kolvo_trace(1, in_functionName, kolvo_trace_src, __LINE__, "Exception: %s", text.c_str());
                }
            }
            catch (...)
            {
            }
        }
    }

    ProfileLogger::ProfileLogger(const char* in_functionName) noexcept : m_functionName(in_functionName), m_driver(nullptr), m_log(nullptr)
    {
        try
        {
            // If this throws, m_driver and m_log keep the nulls of the initialiser list, and the
            // destructor then writes no exit line to the log.
            m_driver = Driver::GetDriver();
            m_log = m_driver->GetDSILog();
            if (kolvo_trace_mode != 0)
            {
                kolvo_trace(1, "ProfileLogger", kolvo_trace_src, __LINE__, "Entering function");
            }
            if (m_log != nullptr && m_log->GetLogLevel() >= LOG_TRACE)
            {
                m_log->LogFunctionEntrance("", "CInterface", m_functionName);
            }
        }
        catch (...)
        {
            LogFailure(m_log, m_functionName);
        }
    }

    ProfileLogger::~ProfileLogger()
    {
        try
        {
            if (kolvo_trace_mode != 0)
            {
                kolvo_trace(1, "~ProfileLogger", kolvo_trace_src, __LINE__, "----- exit -----");
            }
            if (m_log != nullptr && m_log->GetLogLevel() >= LOG_TRACE)
            {
                m_log->LogTrace("", "CInterface", m_functionName, "----- exit -----");
            }
        }
        catch (...)
        {
            LogFailure(m_log, m_functionName);
        }
    }
}
}
