// What the credential classes share: logging (every line names the namespace
// "Kolvo::Support", the class and the operation, and asks the log's level
// first; a null log writes nothing), raising GSS-API failures, and moving
// bytes in and out of GSS-API buffers.
#ifndef KOLVO_PLATFORM_SECURITY_SECURITYUTILITIES_H
#define KOLVO_PLATFORM_SECURITY_SECURITYUTILITIES_H

#include "platform/security/GSSAPITypes.h"
#include "support/AutoArrayPtr.h"
#include "support/SupportError.h"

namespace Kolvo
{
namespace Support
{
    class GSSAPIWrapper;
    class ILogger;

    void LogSecurityEntrance(ILogger* in_log, const char* in_class, const char* in_function);
    void LogSecurityInfo(ILogger* in_log, const char* in_class, const char* in_function, const char* in_text);
    void LogSecuritySize(
        ILogger* in_log, const char* in_class, const char* in_function, const char* in_format, unsigned long long in_size);

    // A failed GSS-API call: the status text is logged at ERROR with the
    // format, traced as an error line under the caller's source, and raised
    // as the support error with the text as its one parameter.
    [[noreturn]] void RaiseGSSAPIFailure(
        ILogger* in_log,
        GSSAPIWrapper& in_wrapper,
        const char* in_class,
        const char* in_function,
        const char* in_sourceFile,
        int in_line,
        const char* in_format,
        OM_uint32 in_majorStatus,
        OM_uint32 in_minorStatus,
        SupportErrorType in_error);

    // A byte array holding a copy of a GSS-API buffer (empty for none).
    AutoArrayPtr<unsigned char> CopyGSSBuffer(const gss_buffer_desc& in_buffer);

    // A GSS-API view of a byte array, for an input token.
    gss_buffer_desc ViewBytes(const AutoArrayPtr<unsigned char>& in_bytes);

    // Deletes a security context, if any, from a destructor: a library that
    // can no longer be bound leaves nothing to delete.
    void DeleteSecurityContext(GSSAPIWrapper& in_wrapper, gss_ctx_id_t& io_context) noexcept;
}
}

#endif
