/*
 * Runs the two connect calls that take and return a connection string, in ANSI and wide form. The
 * Call policies hide the difference between the two functions behind one Perform signature.
 * DoSynchronously works with the caller's arguments directly, whereas a wide task redirects its
 * parameters to buffers of its own in the constructor, and GetResults copies the output back once
 * the return code is known.
 */
#include "odbc/tasks/ConnectionStringTask.h"

#include "odbc/cinterface/AnsiInputText.h"
#include "odbc/cinterface/AnsiOutputText.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/connection/Connection.h"
#include "odbc/tasks/SQLBrowseConnectTask.h"
#include "odbc/tasks/SQLDriverConnectTask.h"

#include <algorithm>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    template <typename CharType>
    SQLRETURN SQLBrowseConnectCall::Perform(Connection& in_connection,
        const Parameters<CharType>&,
        SQLWCHAR* in_text,
        SQLSMALLINT in_length,
        SQLWCHAR* out_text,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_length)
    {
        return in_connection.SQLBrowseConnectW(in_text, in_length, out_text, in_bufferLength, out_length);
    }

    // The texts are passed apart from in_parameters because the ANSI route supplies converted
    // buffers; only the window handle and the completion mode are taken from the structure.
    template <typename CharType>
    SQLRETURN SQLDriverConnectCall::Perform(Connection& in_connection,
        const Parameters<CharType>& in_parameters,
        SQLWCHAR* in_text,
        SQLSMALLINT in_length,
        SQLWCHAR* out_text,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_length)
    {
        return in_connection.SQLDriverConnectW(
            in_parameters.WindowHandle, in_text, in_length, out_text, in_bufferLength, out_length, in_parameters.DriverCompletion);
    }

    // In the wide form m_parameters ends up pointing into this object, at m_outputLength, so the
    // task must stay at its address until the call has finished. m_bufferLength keeps the size
    // given at the start, for comparison in GetResults.
    template <typename Call, bool WIDE>
    ConnectionStringTask<Call, WIDE>::ConnectionStringTask(Connection& in_connection, const TaskParameters& in_parameters) :
        ConnectionTask<ConnectionStringTask<Call, WIDE>>(in_connection),
        m_parameters(in_parameters),
        m_outputLength(0),
        m_bufferLength(in_parameters.BufferLength)
    {
        if constexpr (WIDE)
        {
            if (in_parameters.InConnectionString != nullptr)
            {
                // The length returned by the copy replaces the caller's, so the stored length
                // describes the private copy.
                m_parameters.StringLength1 = CInterfaceUtilities::ToSmallLength(CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(
                    in_parameters.InConnectionString, in_parameters.StringLength1, m_input));
                m_parameters.InConnectionString = reinterpret_cast<SQLWCHAR*>(m_input.Get());
            }
            if (in_parameters.OutConnectionString != nullptr && in_parameters.BufferLength > 0)
            {
                // The buffer length counts characters but the allocation counts bytes: 256
                // characters with 2-byte units need 512 bytes, with 4-byte units 1024.
                m_output = AutoArrayPtr<unsigned char>(
                    static_cast<size_t>(in_parameters.BufferLength) * CInterfaceUtilities::GetCodeUnitSize());
                m_parameters.OutConnectionString = reinterpret_cast<SQLWCHAR*>(m_output.Get());
            }
            else
            {
                m_parameters.OutConnectionString = nullptr;
            }
            // Set even if the caller passed no length pointer, because GetResults needs the length
            // to know how much to copy.
            m_parameters.StringLength2Ptr = &m_outputLength;
        }
    }

    template <typename Call, bool WIDE>
    SQLRETURN ConnectionStringTask<Call, WIDE>::DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
    {
        CInterfaceUtilities::CheckTextLength(in_parameters.InConnectionString, in_parameters.StringLength1);
        // A connect that cannot hand its string back is not attempted.
        CInterfaceUtilities::CheckBufferLength(in_parameters.BufferLength);
        if constexpr (WIDE)
        {
            return Call::Perform(in_connection, in_parameters, in_parameters.InConnectionString, in_parameters.StringLength1,
                in_parameters.OutConnectionString, in_parameters.BufferLength, in_parameters.StringLength2Ptr);
        }
        else
        {
            // Must outlive the Run call below, whose lambda reads the converted text. The
            // connection then sees only wide text, in and out.
            AnsiInputText input(in_parameters.InConnectionString, in_parameters.StringLength1, false);
            const SQLSMALLINT inputLength = CInterfaceUtilities::ToSmallLength(input.GetLength());
            static constexpr AnsiGetterRules RULES = { false, false, true };
            return AnsiOutputText::Run(in_connection.GetDiagManager(), in_parameters.OutConnectionString, in_parameters.BufferLength,
                in_parameters.StringLength2Ptr, RULES, [&](SQLWCHAR* io_output, int32_t in_length) {
                    return Call::Perform(in_connection, in_parameters, input.Get(), inputLength, io_output, static_cast<SQLSMALLINT>(in_length),
                        in_parameters.StringLength2Ptr);
                });
        }
    }

    template <typename Call, bool WIDE>
    SQLRETURN ConnectionStringTask<Call, WIDE>::GetResults(TaskParameters& io_parameters)
    {
        SQLRETURN result = this->GetReturnCode();
        if constexpr (WIDE)
        {
            // SQL_NEED_DATA counts as having output here, because SQLBrowseConnect returns it
            // together with the string that lists what is still required.
            if (!CInterfaceUtilities::HasOutput(result) && result != SQL_NEED_DATA)
            {
                return result;
            }
            if (io_parameters.StringLength2Ptr != nullptr)
            {
                *io_parameters.StringLength2Ptr = m_outputLength;
            }
            if (!m_output.IsNull() && io_parameters.BufferLength != 0)
            {
                // The reported length can exceed what was stored, and one place is kept for the
                // terminator: with a buffer of 256, a length of 300 copies 255 characters and a
                // length of 40 copies 40.
                const SQLINTEGER length = std::min<SQLINTEGER>(m_outputLength, m_bufferLength - 1);
                bool truncated = false;
                CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(
                    m_output, length, io_parameters.OutConnectionString, io_parameters.BufferLength, false, truncated, true);
                // Warns only when the buffer given now is smaller than the one the call ran with.
                // If 200 characters were stored in a buffer of 256 and the caller now offers 100,
                // the loss happens in this copy, so the warning has to be posted here.
                if (truncated && io_parameters.BufferLength < m_bufferLength)
                {
                    result = CInterfaceUtilities::PostTruncationWarning(&this->GetHandle().GetDiagManager(), result);
                }
            }
        }
        (void)io_parameters;
        return result;
    }

    // The template bodies are in this source file, so all four combinations of call and character
    // form are instantiated here.
    template class ConnectionStringTask<SQLBrowseConnectCall, false>;
    template class ConnectionStringTask<SQLBrowseConnectCall, true>;
    template class ConnectionStringTask<SQLDriverConnectCall, false>;
    template class ConnectionStringTask<SQLDriverConnectCall, true>;
}
}
