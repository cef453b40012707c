/*
 * Hands out local credentials for initiating and drives the accepting half of a handshake. The
 * accepting state lives in the object between calls: one set of acceptor credentials, made at the
 * first token and then reused, and one pending context. When the handshake completes, the context
 * moves into the returned credentials and the factory is ready for the next client. One factory
 * therefore carries one handshake at a time, and a client's tokens must arrive in order without
 * another client's in between.
 */
#include "platform/security/KolvoCredentialFactory.h"

#include "platform/security/GSSAPIWrapper.h"
#include "platform/security/KolvoAuthenticatedCredentials.h"
#include "platform/security/SecurityUtilities.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("platform/security/KolvoCredentialFactory_Unix");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const char CLASS_NAME[] = "KolvoCredentialFactory";
    }

    KolvoCredentialFactory::KolvoCredentialFactory(ILogger* in_log, GSSAPIWrapper* in_wrapper) :
        m_log(in_log), m_wrapper(in_wrapper), m_context(GSS_C_NO_CONTEXT)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "KolvoCredentialFactory");
    }

    KolvoCredentialFactory::~KolvoCredentialFactory()
    {
        // Runs before the members are destroyed, so a pending context goes while the acceptor
        // credentials still exist.
        DeleteSecurityContext(*m_wrapper, m_context);
    }

    AutoPtr<ICredentials> KolvoCredentialFactory::GetLocalCredentials()
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "GetLocalCredentials");
        return AutoPtr<ICredentials>(new KolvoLocalCredentials(m_log, m_wrapper, false));
    }

    AutoPtr<ICredentials> KolvoCredentialFactory::GetAuthenticatedCredentials(
        AutoArrayPtr<unsigned char> in_token, AutoArrayPtr<unsigned char>& out_reply)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "GetAuthenticatedCredentials");
        if (m_acceptorCredentials.IsNull())
        {
            m_acceptorCredentials = AutoPtr<KolvoLocalCredentials>(new KolvoLocalCredentials(m_log, m_wrapper, true));
        }
        LogSecuritySize(m_log, CLASS_NAME, "GetAuthenticatedCredentials",
                        "The size of received security token from client is : %llu bytes", in_token.GetLength());

        // The first call acquires the handle and later calls get the same one back. If acquiring
        // fails, nothing is cached and the next token tries again.
        gss_cred_id_t acceptorHandle = m_acceptorCredentials->GetCredentialHandle();
        gss_buffer_desc input = ViewBytes(in_token);
        gss_buffer_desc output = { 0, nullptr };
        OM_uint32 minor = 0;
        OM_uint32 major = m_wrapper->gss_accept_sec_context(&minor, &m_context, acceptorHandle,
                                                            (input.length > 0) ? &input : GSS_C_NO_BUFFER,
                                                            GSS_C_NO_CHANNEL_BINDINGS, nullptr, nullptr, &output,
                                                            nullptr, nullptr, nullptr);
        // The reply is copied and the library's buffer released before the status is checked, so
        // the failing path frees it too. The release reports into its own variable to keep minor
        // for the error.
        AutoArrayPtr<unsigned char> reply = CopyGSSBuffer(output);
        OM_uint32 ignored = 0;
        m_wrapper->gss_release_buffer(&ignored, &output);
        if (GSS_ERROR(major) != 0)
        {
            RaiseGSSAPIFailure(m_log, *m_wrapper, CLASS_NAME, "GetAuthenticatedCredentials", kolvo_trace_src, __LINE__,
                               "Failed to initialize security context: %s", major, minor, ZV_ERR_IS_AUTH_FAILED);
        }
        if (reply.GetLength() > 0)
        {
            LogSecuritySize(m_log, CLASS_NAME, "GetAuthenticatedCredentials", "Output token size: %llu", reply.GetLength());
        }
        // Reached only after a successful step; a failed one leaves the caller's reply untouched.
        out_reply = std::move(reply);
        // This is a supplementary bit, not an error: a status of 1 passes the GSS_ERROR test above
        // and returns null here, while 0 goes on to build the credentials.
        if (major & GSS_S_CONTINUE_NEEDED)
        {
            return AutoPtr<ICredentials>();
        }
        LogSecurityInfo(m_log, CLASS_NAME, "GetAuthenticatedCredentials", "Security context has been established.");
        AutoPtr<ICredentials> client(new KolvoAuthenticatedCredentials(m_log, m_wrapper, m_context));
        // Cleared only after the new object exists. If its construction throws, the factory still
        // owns the context; once it succeeds, keeping the handle would delete the context twice.
        m_context = GSS_C_NO_CONTEXT;
        return client;
    }
}
}
