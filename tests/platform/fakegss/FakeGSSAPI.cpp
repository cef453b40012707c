// A small stand-in for the system's GSS-API library, built in the test tree
// under the system library's name so that the binding finds it first. It
// runs a two-step handshake on plain-text tokens, fails on request and counts
// what it hands out, so that the tests can see leaks and repeated calls.
//
// Principals: the default one is "Alice@EXAMPLE.COM" (or "FAKEGSS_PRINCIPAL").
// Names beginning with "bad" cannot be imported; "nobody" has no
// credentials; "noinquire" and "nodisplay" fail the inquiry and the display.
//
// Initiating: the first call gives the token "init:" + target and needs
// another; the answer "done" completes it, "fail" is a defective token, any
// other answer gives "again". Accepting: "hello:" + client gives "challenge"
// and needs another; then "response" completes with the token "welcome",
// "quiet" completes with no token, anything else is a defective token.
#include "platform/security/GSSAPITypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The struct comes from malloc and its text from strdup; gss_release_name frees both.
struct gss_name_struct
{
    char* text;
};

struct gss_cred_id_struct
{
    char* principal;
    // Compared by the two handshake functions: a credential acquired for one role is refused in
    // the other.
    gss_cred_usage_t usage;
};

struct gss_ctx_id_struct
{
    // The target's name when initiating, the client's name from the "hello:" token when accepting.
    char* peer;
    int initiator;
};

namespace
{
    // Counters of the current load; the tests read them through fakegss_count.
    long s_acquired = 0;
    // The live counts rise when something is handed out and fall when it is released, so a caller
    // that released everything finds them back where they began. s_acquired only rises, which
    // makes repeated acquisitions visible.
    long s_liveCredentials = 0;
    long s_liveNames = 0;
    long s_liveContexts = 0;
    long s_liveBuffers = 0;
    // The flags of the latest gss_init_sec_context, stored even when that call is then refused for
    // its credential.
    OM_uint32 s_lastFlags = 0;

    bool StartsWith(const char* in_text, const char* in_prefix)
    {
        return strncmp(in_text, in_prefix, strlen(in_prefix)) == 0;
    }

    // Copies the bytes without a terminating zero, as the buffer carries its length. An empty text
    // gives a null value and is not counted, which matches gss_release_buffer: it counts down only
    // for a value that is not null.
    void Give(gss_buffer_t out_buffer, const std::string& in_text)
    {
        out_buffer->length = in_text.size();
        out_buffer->value = nullptr;
        if (!in_text.empty())
        {
            out_buffer->value = malloc(in_text.size());
            memcpy(out_buffer->value, in_text.data(), in_text.size());
            ++s_liveBuffers;
        }
    }

    gss_name_t NewName(const char* in_text)
    {
        gss_name_t name = static_cast<gss_name_t>(malloc(sizeof(gss_name_struct)));
        name->text = strdup(in_text);
        ++s_liveNames;
        return name;
    }

    // A null token and one of length zero both read as the empty string, so callers need not tell
    // them apart.
    std::string Token(gss_buffer_t in_token)
    {
        if (in_token == nullptr || in_token->length == 0)
        {
            return std::string();
        }
        return std::string(static_cast<const char*>(in_token->value), in_token->length);
    }

    const char* DefaultPrincipal()
    {
        // Read at each call, so a changed variable takes effect at the next acquisition without a
        // name.
        const char* env = getenv("FAKEGSS_PRINCIPAL");
        return env ? env : "Alice@EXAMPLE.COM";
    }
}

extern "C" {

// An unknown word gives -1, which no live count reaches while releases match what was handed out,
// so a misspelt one does not pass for zero. The attribute exports the function even when the
// library is built with hidden visibility.
__attribute__((visibility("default"))) long fakegss_count(const char* in_what)
{
    const std::string what(in_what);
    if (what == "acquired") return s_acquired;
    if (what == "credentials") return s_liveCredentials;
    if (what == "names") return s_liveNames;
    if (what == "contexts") return s_liveContexts;
    if (what == "buffers") return s_liveBuffers;
    if (what == "flags") return static_cast<long>(s_lastFlags);
    return -1;
}

__attribute__((visibility("default"))) OM_uint32 gss_acquire_cred(
    OM_uint32* minor_status, gss_name_t desired_name, OM_uint32, gss_OID_set, gss_cred_usage_t cred_usage,
    gss_cred_id_t* output_cred_handle, gss_OID_set*, OM_uint32*)
{
    // The comparison below also applies to the default principal: with the variable set to
    // "nobody", acquiring without a name fails too, before anything is allocated or counted.
    const char* principal = desired_name ? desired_name->text : DefaultPrincipal();
    if (strcmp(principal, "nobody") == 0)
    {
        *minor_status = 42;
        return GSS_S_NO_CRED;
    }
    gss_cred_id_t cred = static_cast<gss_cred_id_t>(malloc(sizeof(gss_cred_id_struct)));
    // A copy, so that the caller may release the name before the credential.
    cred->principal = strdup(principal);
    cred->usage = cred_usage;
    *output_cred_handle = cred;
    ++s_acquired;
    ++s_liveCredentials;
    *minor_status = 0;
    return GSS_S_COMPLETE;
}

__attribute__((visibility("default"))) OM_uint32 gss_release_cred(OM_uint32* minor_status, gss_cred_id_t* cred_handle)
{
    *minor_status = 0;
    // A null pointer or an empty handle is accepted and counts nothing. The handle is reset
    // afterwards, so a second release through the same variable does not free or count twice.
    if (cred_handle && *cred_handle)
    {
        free((*cred_handle)->principal);
        free(*cred_handle);
        *cred_handle = GSS_C_NO_CREDENTIAL;
        --s_liveCredentials;
    }
    return GSS_S_COMPLETE;
}

// GSS codes give "gss <code>"; a bad name has a second message line; the
// mechanism code 999 cannot be displayed.
__attribute__((visibility("default"))) OM_uint32 gss_display_status(
    OM_uint32* minor_status, OM_uint32 status_value, int status_type, gss_OID, OM_uint32* message_context,
    gss_buffer_t status_string)
{
    *minor_status = 0;
    // Returns before status_string is touched, so after this failure the buffer holds whatever the
    // caller put there.
    if (status_type == GSS_C_MECH_CODE && status_value == 999)
    {
        return GSS_S_BAD_STATUS;
    }
    char text[64];
    // The context tells which line is due. For a bad name the first call, with 0, gives "gss
    // <code>" and sets it to 1; the second gives "second line" and sets it back to 0, which ends
    // the caller's loop.
    if (*message_context == 1)
    {
        snprintf(text, sizeof(text), "second line");
        *message_context = 0;
    }
    else
    {
        // The minor status 42 of a refused "nobody", asked for as a mechanism code, reads "mech
        // 42".
        snprintf(text, sizeof(text), "%s %u", status_type == GSS_C_GSS_CODE ? "gss" : "mech", status_value);
        *message_context = (status_type == GSS_C_GSS_CODE && status_value == GSS_S_BAD_NAME) ? 1 : 0;
    }
    Give(status_string, text);
    return GSS_S_COMPLETE;
}

__attribute__((visibility("default"))) OM_uint32 gss_release_buffer(OM_uint32* minor_status, gss_buffer_t buffer)
{
    *minor_status = 0;
    // An empty buffer frees nothing and is not counted. The fields are cleared below, so releasing
    // the same buffer twice counts once.
    if (buffer && buffer->value)
    {
        free(buffer->value);
        --s_liveBuffers;
    }
    if (buffer)
    {
        buffer->value = nullptr;
        buffer->length = 0;
    }
    return GSS_S_COMPLETE;
}

__attribute__((visibility("default"))) OM_uint32 gss_init_sec_context(
    OM_uint32* minor_status, gss_cred_id_t initiator_cred_handle, gss_ctx_id_t* context_handle,
    gss_name_t target_name, gss_OID, OM_uint32 req_flags, OM_uint32, gss_channel_bindings_t, gss_buffer_t input_token,
    gss_OID*, gss_buffer_t output_token, OM_uint32*, OM_uint32*)
{
    *minor_status = 0;
    // Cleared before the first return, so the caller can release the buffer whatever the result.
    output_token->length = 0;
    output_token->value = nullptr;
    s_lastFlags = req_flags;
    // An explicit credential is required here, whereas GSS-API itself takes a missing one to mean
    // the default initiator.
    if (initiator_cred_handle == GSS_C_NO_CREDENTIAL || initiator_cred_handle->usage != GSS_C_INITIATE)
    {
        return GSS_S_NO_CRED;
    }
    // An empty handle marks the first call, and the input token is not looked at. For a target
    // "svc" the output is "init:svc" and the context becomes the caller's to delete.
    if (*context_handle == GSS_C_NO_CONTEXT)
    {
        gss_ctx_id_t ctx = static_cast<gss_ctx_id_t>(malloc(sizeof(gss_ctx_id_struct)));
        ctx->peer = strdup(target_name->text);
        ctx->initiator = 1;
        *context_handle = ctx;
        ++s_liveContexts;
        Give(output_token, std::string("init:") + target_name->text);
        return GSS_S_CONTINUE_NEEDED;
    }
    const std::string answer = Token(input_token);
    if (answer == "done")
    {
        return GSS_S_COMPLETE;
    }
    // The context stays alive after the defective token: a caller that does not delete it shows up
    // in the "contexts" count.
    if (answer == "fail")
    {
        *minor_status = 5;
        return GSS_S_DEFECTIVE_TOKEN;
    }
    // Nothing in the context changes, so the exchange can go on for any number of rounds until
    // "done" or "fail" arrives.
    Give(output_token, "again");
    return GSS_S_CONTINUE_NEEDED;
}

__attribute__((visibility("default"))) OM_uint32 gss_accept_sec_context(
    OM_uint32* minor_status, gss_ctx_id_t* context_handle, gss_cred_id_t acceptor_cred_handle,
    gss_buffer_t input_token_buffer, gss_channel_bindings_t, gss_name_t*, gss_OID*, gss_buffer_t output_token,
    OM_uint32*, OM_uint32*, gss_cred_id_t*)
{
    *minor_status = 0;
    output_token->length = 0;
    output_token->value = nullptr;
    if (acceptor_cred_handle == GSS_C_NO_CREDENTIAL || acceptor_cred_handle->usage != GSS_C_ACCEPT)
    {
        return GSS_S_NO_CRED;
    }
    const std::string token = Token(input_token_buffer);
    // 6 is the length of "hello:"; a shorter token compares unequal. "hello:bob" opens a context
    // whose peer is "bob", while a second hello on an open context falls through to the defective
    // token.
    if (*context_handle == GSS_C_NO_CONTEXT && token.compare(0, 6, "hello:") == 0)
    {
        gss_ctx_id_t ctx = static_cast<gss_ctx_id_t>(malloc(sizeof(gss_ctx_id_struct)));
        ctx->peer = strdup(token.substr(6).c_str());
        ctx->initiator = 0;
        *context_handle = ctx;
        ++s_liveContexts;
        Give(output_token, "challenge");
        return GSS_S_CONTINUE_NEEDED;
    }
    if (*context_handle != GSS_C_NO_CONTEXT && token == "response")
    {
        Give(output_token, "welcome");
        return GSS_S_COMPLETE;
    }
    // The output was cleared on entry and stays empty: the handshake completes with nothing left
    // to send.
    if (*context_handle != GSS_C_NO_CONTEXT && token == "quiet")
    {
        return GSS_S_COMPLETE;
    }
    *minor_status = 6;
    return GSS_S_DEFECTIVE_TOKEN;
}

__attribute__((visibility("default"))) OM_uint32 gss_delete_sec_context(
    OM_uint32* minor_status, gss_ctx_id_t* context_handle, gss_buffer_t)
{
    *minor_status = 0;
    // Frees the peer's name with the context and resets the handle, so deleting again through the
    // same variable does nothing. The token parameter is ignored.
    if (context_handle && *context_handle)
    {
        free((*context_handle)->peer);
        free(*context_handle);
        *context_handle = GSS_C_NO_CONTEXT;
        --s_liveContexts;
    }
    return GSS_S_COMPLETE;
}

__attribute__((visibility("default"))) OM_uint32 gss_import_name(
    OM_uint32* minor_status, gss_buffer_t input_name_buffer, gss_OID, gss_name_t* output_name)
{
    const std::string text = Token(input_name_buffer);
    // A name shorter than three characters compares unequal, so even an empty one is imported. On
    // failure the output handle is left as it was.
    if (text.compare(0, 3, "bad") == 0)
    {
        *minor_status = 7;
        return GSS_S_BAD_NAME;
    }
    *minor_status = 0;
    *output_name = NewName(text.c_str());
    return GSS_S_COMPLETE;
}

__attribute__((visibility("default"))) OM_uint32 gss_display_name(
    OM_uint32* minor_status, gss_name_t input_name, gss_buffer_t output_name_buffer, gss_OID*)
{
    // Such a name imports without trouble and fails only here, with the output buffer untouched.
    if (StartsWith(input_name->text, "nodisplay"))
    {
        *minor_status = 8;
        return GSS_S_BAD_NAME;
    }
    *minor_status = 0;
    Give(output_name_buffer, input_name->text);
    return GSS_S_COMPLETE;
}

__attribute__((visibility("default"))) OM_uint32 gss_release_name(OM_uint32* minor_status, gss_name_t* input_name)
{
    *minor_status = 0;
    // The reset handle makes a repeated release harmless to the count, as with credentials.
    if (input_name && *input_name)
    {
        free((*input_name)->text);
        free(*input_name);
        *input_name = GSS_C_NO_NAME;
        --s_liveNames;
    }
    return GSS_S_COMPLETE;
}

__attribute__((visibility("default"))) OM_uint32 gss_inquire_cred(
    OM_uint32* minor_status, gss_cred_id_t cred_handle, gss_name_t* name, OM_uint32*, gss_cred_usage_t*, gss_OID_set*)
{
    // The credential must not be null. On success the caller gets a new name of its own and has to
    // release it apart from the credential.
    if (StartsWith(cred_handle->principal, "noinquire"))
    {
        *minor_status = 9;
        return GSS_S_NO_CRED;
    }
    *minor_status = 0;
    *name = NewName(cred_handle->principal);
    return GSS_S_COMPLETE;
}

#ifndef FAKEGSS_WITHOUT_INQUIRE_CONTEXT
// Reports the stored peer as the source name, so for an accepted context this is the client; the
// context must not be null. With FAKEGSS_WITHOUT_INQUIRE_CONTEXT defined the library does not
// export this symbol, and a lookup of it in the library fails.
__attribute__((visibility("default"))) OM_uint32 gss_inquire_context(
    OM_uint32* minor_status, gss_ctx_id_t context_handle, gss_name_t* src_name, gss_name_t*, OM_uint32*, gss_OID*,
    OM_uint32*, int*, int*)
{
    if (StartsWith(context_handle->peer, "noinquire"))
    {
        *minor_status = 10;
        return GSS_S_NO_CONTEXT;
    }
    *minor_status = 0;
    *src_name = NewName(context_handle->peer);
    return GSS_S_COMPLETE;
}
#endif

} // extern "C"
