/*
 * Runs the initiating half of a handshake. The constructor imports the target name, the setters
 * choose the request flags, and GetToken starts the exchange by calling UpdateToken without input.
 * Each UpdateToken call passes the same credential, target and context to the library, which
 * advances the context and yields the next token. Once the context exists, the flags are frozen.
 */
#include "platform/security/KolvoSecurityContext.h"

#include "platform/security/GSSAPIWrapper.h"
#include "platform/security/SecurityUtilities.h"
#include "support/SupportException.h"
#include "support/Trace.h"

#include <string>

KOLVO_TRACE_FILE("platform/security/KolvoSecurityContext_Unix");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const char CLASS_NAME[] = "KolvoSecurityContext";
        const char INIT_FAILED[] = "Failed to initialize security context: %s";
    }

    KolvoSecurityContext::KolvoSecurityContext(
        ILogger* in_log, GSSAPIWrapper* in_wrapper, gss_cred_id_t in_credentialHandle, const kolvo_wstring& in_targetName) :
        m_log(in_log),
        m_wrapper(in_wrapper),
        m_credentialHandle(in_credentialHandle),
        m_targetName(GSS_C_NO_NAME),
        m_context(GSS_C_NO_CONTEXT),
        m_requestMutualAuthentication(false),
        m_requestDelegation(false)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "KolvoSecurityContext");
        std::string text = in_targetName.GetAsAnsiString(kolvo_wstring::s_appCharEncoding.load());
        // Points into text without copying, so text must outlive the import call.
        gss_buffer_desc buffer = { text.size(), &text[0] };
        OM_uint32 minor = 0;
        OM_uint32 major = m_wrapper->gss_import_name(&minor, &buffer, GSS_C_NO_OID, &m_targetName);
        // Raising from the constructor means the destructor will not run; at this point no context
        // has been created.
        if (GSS_ERROR(major) != 0)
        {
            RaiseGSSAPIFailure(m_log, *m_wrapper, CLASS_NAME, "KolvoSecurityContext", kolvo_trace_src, __LINE__,
                               INIT_FAILED, major, minor, ZV_ERR_IS_AUTH_FAILED);
        }
    }

    KolvoSecurityContext::~KolvoSecurityContext()
    {
        DeleteSecurityContext(*m_wrapper, m_context);
        // An exception leaving a destructor would end the process, so a failure to release the
        // name is swallowed.
        try
        {
            if (m_targetName != GSS_C_NO_NAME)
            {
                OM_uint32 minor = 0;
                m_wrapper->gss_release_name(&minor, &m_targetName);
            }
        }
        catch (...)
        {
        }
    }

    AutoArrayPtr<unsigned char> KolvoSecurityContext::GetToken()
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "GetToken");
        // An empty input marks the opening step, as there is no reply from the service yet.
        return UpdateToken(AutoArrayPtr<unsigned char>());
    }

    // Performs one step of the exchange. The first call lets the library create m_context and
    // later calls continue it, so the service's replies must be passed in the order they arrive.
    AutoArrayPtr<unsigned char> KolvoSecurityContext::UpdateToken(AutoArrayPtr<unsigned char> in_token)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "UpdateToken");
        // Rebuilt on each step from the two settings, which cannot change once a context exists,
        // so the steps of one handshake ask for the same thing. With both set, the flags are 1 | 2
        // = 3.
        OM_uint32 flags = 0;
        if (m_requestDelegation)
        {
            flags |= GSS_C_DELEG_FLAG;
        }
        if (m_requestMutualAuthentication)
        {
            flags |= GSS_C_MUTUAL_FLAG;
        }
        gss_buffer_desc input = ViewBytes(in_token);
        gss_buffer_desc output = { 0, nullptr };
        OM_uint32 minor = 0;
        // m_context is passed by address because the library writes the new handle into it. Input
        // of length 0 is given as GSS_C_NO_BUFFER instead of a pointer to an empty buffer.
        OM_uint32 major = m_wrapper->gss_init_sec_context(&minor, m_credentialHandle, &m_context, m_targetName,
                                                          GSS_C_NO_OID, flags, GSS_C_INDEFINITE,
                                                          GSS_C_NO_CHANNEL_BINDINGS,
                                                          (input.length > 0) ? &input : GSS_C_NO_BUFFER, nullptr,
                                                          &output, nullptr, nullptr);
        // The token is copied and the library's buffer released ahead of the status check, so the
        // error path frees it as well; the separate status variable preserves minor.
        AutoArrayPtr<unsigned char> next = CopyGSSBuffer(output);
        OM_uint32 ignored = 0;
        m_wrapper->gss_release_buffer(&ignored, &output);
        // Checked before the token's length, so an empty result never stands for a failed step.
        if (GSS_ERROR(major) != 0)
        {
            RaiseGSSAPIFailure(m_log, *m_wrapper, CLASS_NAME, "UpdateToken", kolvo_trace_src, __LINE__, INIT_FAILED,
                               major, minor, ZV_ERR_IS_AUTH_FAILED);
        }
        if (next.GetLength() > 0)
        {
            LogSecuritySize(m_log, CLASS_NAME, "UpdateToken", "Output token size: %llu", next.GetLength());
        }
        else
        {
            LogSecurityInfo(m_log, CLASS_NAME, "UpdateToken", "Security context has been established.");
        }
        return next;
    }

    void KolvoSecurityContext::SetRequestMutualAuthentication(bool in_request)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "SetRequestMutualAuthentication");
        // Comes before the assignment, so a refused call leaves the old setting in place.
        CheckNotStarted();
        m_requestMutualAuthentication = in_request;
    }

    bool KolvoSecurityContext::GetRequestMutualAuthentication()
    {
        return m_requestMutualAuthentication;
    }

    void KolvoSecurityContext::SetRequestDelegation(bool in_request)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "SetRequestDelegation");
        CheckNotStarted();
        m_requestDelegation = in_request;
    }

    bool KolvoSecurityContext::GetRequestDelegation()
    {
        return m_requestDelegation;
    }

    // Uses the context handle itself as the sign that the handshake has begun: it is
    // GSS_C_NO_CONTEXT from construction until the library stores a context during the first step.
    void KolvoSecurityContext::CheckNotStarted()
    {
        if (m_context != GSS_C_NO_CONTEXT)
        {
            KOLVO_THROW(SupportException(SupportError(ZV_ERR_SECURITY_CONTEXT_IN_PROGRESS)));
        }
    }
}
}
