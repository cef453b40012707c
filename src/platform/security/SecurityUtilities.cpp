/*
 * Gives the GSS-API credential code its level-checked logging, a single path that turns a failed
 * status pair into a thrown SupportException, and conversions between owned byte arrays and
 * gss_buffer_desc. The log helpers and the failure path share one level test, so a null log or a
 * low level skips the log line but never the throw.
 */
#include "platform/security/SecurityUtilities.h"

#include "platform/security/GSSAPIWrapper.h"
#include "support/ILogger.h"
#include "support/SupportException.h"
#include "support/Trace.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const char LOG_NAMESPACE[] = "Kolvo::Support";

        bool Logs(ILogger* in_log, LogLevel in_level)
        {
            return in_log != nullptr && in_log->GetLogLevel() >= in_level;
        }
    }

    void LogSecurityEntrance(ILogger* in_log, const char* in_class, const char* in_function)
    {
        if (Logs(in_log, LOG_TRACE))
        {
            in_log->LogFunctionEntrance(LOG_NAMESPACE, in_class, in_function);
        }
    }

    void LogSecurityInfo(ILogger* in_log, const char* in_class, const char* in_function, const char* in_text)
    {
        if (Logs(in_log, LOG_INFO))
        {
            // The text is an argument to "%s" and not the format itself, so a percent sign in it
            // is printed as it stands.
            in_log->LogInfo(LOG_NAMESPACE, in_class, in_function, "%s", in_text);
        }
    }

    void LogSecuritySize(
        ILogger* in_log, const char* in_class, const char* in_function, const char* in_format, unsigned long long in_size)
    {
        if (Logs(in_log, LOG_DEBUG))
        {
            // in_format must hold exactly one conversion, and it must take an unsigned long long,
            // such as %llu.
            in_log->LogDebug(LOG_NAMESPACE, in_class, in_function, in_format, in_size);
        }
    }

    void RaiseGSSAPIFailure(
        ILogger* in_log,
        GSSAPIWrapper& in_wrapper,
        const char* in_class,
        const char* in_function,
        const char* in_sourceFile,
        int in_line,
        const char* in_format,
        OM_uint32 in_majorStatus,
        OM_uint32 in_minorStatus,
        SupportErrorType in_error)
    {
        // Fetched whatever the log level, because the exception carries this text even when
        // nothing is logged or traced.
        const kolvo_wstring status = in_wrapper.GetErrorMessage(in_majorStatus, in_minorStatus);
        const std::string text = status.GetAsAnsiString(ENC_UTF8);
        if (Logs(in_log, LOG_ERROR))
        {
            in_log->LogError(LOG_NAMESPACE, in_class, in_function, in_format, text.c_str());
        }
        if (kolvo_trace_mode != 0)
        {
            Impl::TraceError(in_function, in_sourceFile, in_line, in_format, text.c_str());
            Impl::TraceError(in_function, in_sourceFile, in_line, "Throwing: %s",
                             "SupportException(SupportError(error), msgParams)");
        }
        throw SupportException(SupportError(in_error), std::vector<kolvo_wstring>(1, status));
    }

    AutoArrayPtr<unsigned char> CopyGSSBuffer(const gss_buffer_desc& in_buffer)
    {
        // Either sign of emptiness is enough, so memcpy below never gets a null source.
        if (in_buffer.length == 0 || in_buffer.value == nullptr)
        {
            return AutoArrayPtr<unsigned char>();
        }
        AutoArrayPtr<unsigned char> bytes(in_buffer.length);
        memcpy(bytes.Get(), in_buffer.value, in_buffer.length);
        return bytes;
    }

    gss_buffer_desc ViewBytes(const AutoArrayPtr<unsigned char>& in_bytes)
    {
        gss_buffer_desc buffer;
        buffer.length = in_bytes.GetLength();
        // The view borrows the array's memory: the array must outlive it and keep its storage
        // while the view is in use.
        buffer.value = in_bytes.Get();
        return buffer;
    }

    void DeleteSecurityContext(GSSAPIWrapper& in_wrapper, gss_ctx_id_t& io_context) noexcept
    {
        if (io_context == GSS_C_NO_CONTEXT)
        {
            return;
        }
        // The function is noexcept, so an exception leaving it would end the process; whatever the
        // wrapper throws stops here.
        try
        {
            OM_uint32 minor = 0;
            in_wrapper.gss_delete_sec_context(&minor, &io_context, GSS_C_NO_BUFFER);
        }
        catch (...)
        {
        }
    }
}
}
