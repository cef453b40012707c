/*
 * Answers for a client whose handshake has ended, using nothing but the established context. The
 * constructor stores that context, GetName asks the library for the initiator's name on each call,
 * and the destructor deletes the context. The other operations have no credential handle to work
 * with, so they log their entrance and throw.
 */
#include "platform/security/KolvoAuthenticatedCredentials.h"

#include "platform/security/GSSAPIWrapper.h"
#include "platform/security/SecurityUtilities.h"
#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("platform/security/KolvoAuthenticatedCredentials_Unix");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const char CLASS_NAME[] = "KolvoAuthenticatedCredentials";
    }

    // Every operation but GetName is refused with its qualified name.
#define KOLVO_UNSUPPORTED(operation) \
    do { \
        LogSecurityEntrance(m_log, CLASS_NAME, operation); \
        std::vector<kolvo_wstring> msgParams = \
            OperationErrorParams("KolvoAuthenticatedCredentials::" operation, kolvo_trace_src, __LINE__); \
        KOLVO_THROW(InvalidOperationException(SupportError(ZV_ERR_INVALID_OPR), msgParams)); \
    } while (0)

    // Whoever passes the context must drop its own copy of the handle once construction has
    // succeeded, because the destructor here deletes it.
    KolvoAuthenticatedCredentials::KolvoAuthenticatedCredentials(
        ILogger* in_log, GSSAPIWrapper* in_wrapper, gss_ctx_id_t in_context) :
        KolvoCredentials(in_log, in_wrapper), m_context(in_context)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "KolvoAuthenticatedCredentials");
    }

    KolvoAuthenticatedCredentials::~KolvoAuthenticatedCredentials()
    {
        DeleteSecurityContext(*m_wrapper, m_context);
    }

    // Works in two steps: gss_inquire_context yields the name in the library's internal form, and
    // gss_display_name turns that into text. The name and the text buffer are separate
    // allocations, each with its own release call.
    kolvo_wstring KolvoAuthenticatedCredentials::GetName()
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "GetName");
        OM_uint32 minor = 0;
        gss_name_t client = GSS_C_NO_NAME;
        // Only the initiator's name is requested; a null pointer tells the library that an
        // attribute is not wanted.
        OM_uint32 major = m_wrapper->gss_inquire_context(
            &minor, m_context, &client, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (GSS_ERROR(major) != 0)
        {
            RaiseGSSAPIFailure(m_log, *m_wrapper, CLASS_NAME, "GetName", kolvo_trace_src, __LINE__,
                               "Failed to inquire context for name: %s", major, minor, ZV_ERR_IS_ACQUIRE_CRED_FAILED);
        }
        gss_buffer_desc display = { 0, nullptr };
        major = m_wrapper->gss_display_name(&minor, client, &display, nullptr);
        // Takes the status of the release calls, so that minor still holds the gss_display_name
        // code when the failure is raised.
        OM_uint32 ignored = 0;
        if (GSS_ERROR(major) != 0)
        {
            // The name is released first, because raising leaves the method.
            m_wrapper->gss_release_name(&ignored, &client);
            RaiseGSSAPIFailure(m_log, *m_wrapper, CLASS_NAME, "GetName", kolvo_trace_src, __LINE__,
                               "Failed to get display name: %s", major, minor, ZV_ERR_IS_ACQUIRE_CRED_FAILED);
        }
        // The text is copied before the releases, since display.value points to memory that goes
        // with the buffer.
        kolvo_wstring result(static_cast<const unsigned char*>(display.value), static_cast<int>(display.length), ENC_LATIN1);
        m_wrapper->gss_release_name(&ignored, &client);
        m_wrapper->gss_release_buffer(&ignored, &display);
        return result;
    }

    AutoPtr<ISecurityContext> KolvoAuthenticatedCredentials::GetSecurityContext(const kolvo_wstring&)
    {
        // The macro ends in a throw, so no return statement follows it.
        KOLVO_UNSUPPORTED("GetSecurityContext");
    }

    AutoPtr<ISecurityContext> KolvoAuthenticatedCredentials::GetSecurityContext(const kolvo_wstring&, const kolvo_wstring&)
    {
        KOLVO_UNSUPPORTED("GetSecurityContext");
    }

    void KolvoAuthenticatedCredentials::ExecuteAs(PrivilegedAction&)
    {
        KOLVO_UNSUPPORTED("ExecuteAs");
    }

    gss_cred_id_t KolvoAuthenticatedCredentials::GetCredentialHandle()
    {
        KOLVO_UNSUPPORTED("GetCredentialHandle");
    }

    gss_cred_id_t KolvoAuthenticatedCredentials::GetCredentialHandle(const kolvo_wstring&)
    {
        KOLVO_UNSUPPORTED("GetCredentialHandle");
    }

#undef KOLVO_UNSUPPORTED
}
}
