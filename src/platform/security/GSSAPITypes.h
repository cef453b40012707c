// The GSS-API types, constants and function signatures of the C bindings
// (RFC 2744) that the run-time binding uses. The library is never linked:
// GSSAPIWrapper looks the functions up by name.
#ifndef KOLVO_PLATFORM_SECURITY_GSSAPITYPES_H
#define KOLVO_PLATFORM_SECURITY_GSSAPITYPES_H

#include <cstddef>
#include <cstdint>

extern "C" {

// Must be exactly 32 bits: the library writes through pointers to this type, and the status fields
// below fill the whole word.
typedef uint32_t OM_uint32;

// Opaque handles.
typedef struct gss_name_struct* gss_name_t;
// The structs behind the handles are never defined, so code can only pass the pointers around.
// Separate struct names let the compiler reject a credential passed as a context.
typedef struct gss_cred_id_struct* gss_cred_id_t;
// gss_init_sec_context and gss_accept_sec_context take the address of this handle: it starts as
// GSS_C_NO_CONTEXT, the library fills it in on the first call, and the same handle goes into the
// following calls.
typedef struct gss_ctx_id_struct* gss_ctx_id_t;

// This struct and the ones below cross the library boundary by address, so field order and types
// are binary layout and must not change.
typedef struct gss_OID_desc_struct
{
    // Counts the bytes at elements, which hold the encoded identifier without its tag and length
    // bytes, not a dotted string.
    OM_uint32 length;
    void* elements;
} gss_OID_desc, *gss_OID;

// elements points to an array of count descriptors, stored by value, not to an array of pointers.
typedef struct gss_OID_set_desc_struct
{
    size_t count;
    gss_OID elements;
} gss_OID_set_desc, *gss_OID_set;

// The length alone bounds the data; do not rely on a terminating zero. Buffers filled by the
// library are given back with gss_release_buffer, which frees the value and not this struct.
typedef struct gss_buffer_desc_struct
{
    size_t length;
    void* value;
} gss_buffer_desc, *gss_buffer_t;

// Both sides of a context must supply matching contents here, or the acceptor can answer
// GSS_S_BAD_BINDINGS.
typedef struct gss_channel_bindings_struct
{
    OM_uint32 initiator_addrtype;
    gss_buffer_desc initiator_address;
    OM_uint32 acceptor_addrtype;
    gss_buffer_desc acceptor_address;
    gss_buffer_desc application_data;
} *gss_channel_bindings_t;

typedef OM_uint32 gss_qop_t;
typedef int gss_cred_usage_t;

} // extern "C"

// Request and result flags of a security context.
constexpr OM_uint32 GSS_C_DELEG_FLAG = 1;
// Each flag is one bit, so requests combine with OR: GSS_C_CONF_FLAG | GSS_C_INTEG_FLAG is 16 + 32
// = 48. The flags returned may differ from those requested, so test ret_flags for what the context
// really offers.
constexpr OM_uint32 GSS_C_MUTUAL_FLAG = 2;
constexpr OM_uint32 GSS_C_REPLAY_FLAG = 4;
constexpr OM_uint32 GSS_C_SEQUENCE_FLAG = 8;
constexpr OM_uint32 GSS_C_CONF_FLAG = 16;
constexpr OM_uint32 GSS_C_INTEG_FLAG = 32;
constexpr OM_uint32 GSS_C_ANON_FLAG = 64;
constexpr OM_uint32 GSS_C_PROT_READY_FLAG = 128;
constexpr OM_uint32 GSS_C_TRANS_FLAG = 256;

// Credential usage.
constexpr gss_cred_usage_t GSS_C_BOTH = 0;
// These are plain values, not bits. GSS_C_BOTH is 0, so compare with ==; combining 1 and 2 gives
// 3, which is none of the three.
constexpr gss_cred_usage_t GSS_C_INITIATE = 1;
constexpr gss_cred_usage_t GSS_C_ACCEPT = 2;

// Status types of gss_display_status.
constexpr int GSS_C_GSS_CODE = 1;
// Selects the reading of a minor status, whose numbers belong to the mechanism; GSS_C_GSS_CODE
// selects that of a major status.
constexpr int GSS_C_MECH_CODE = 2;

// The largest 32-bit value, used as a lifetime without end. Test for it before doing arithmetic:
// adding 1 wraps to 0.
constexpr OM_uint32 GSS_C_INDEFINITE = 0xFFFFFFFFu;

// The casts give each null its own handle or pointer type, so passing one for the wrong kind of
// parameter fails to compile.
#define GSS_C_NO_NAME (static_cast<gss_name_t>(nullptr))
#define GSS_C_NO_BUFFER (static_cast<gss_buffer_t>(nullptr))
#define GSS_C_NO_OID (static_cast<gss_OID>(nullptr))
#define GSS_C_NO_OID_SET (static_cast<gss_OID_set>(nullptr))
#define GSS_C_NO_CONTEXT (static_cast<gss_ctx_id_t>(nullptr))
// Stands for the default credential where a credential is expected, so passing it is a valid
// request and not an omission.
#define GSS_C_NO_CREDENTIAL (static_cast<gss_cred_id_t>(nullptr))
#define GSS_C_NO_CHANNEL_BINDINGS (static_cast<gss_channel_bindings_t>(nullptr))

// A major status holds three fields: the calling error (bits 24 to 31), the
// routine error (bits 16 to 23) and supplementary information (bits 0 to 15).
constexpr OM_uint32 GSS_C_CALLING_ERROR_OFFSET = 24;
constexpr OM_uint32 GSS_C_ROUTINE_ERROR_OFFSET = 16;
constexpr OM_uint32 GSS_C_SUPPLEMENTARY_OFFSET = 0;
// The masks are octal and not yet shifted: 0377 is 255, eight bits, and 0177777 is 65535, sixteen
// bits. Shifted by 24, 16 and 0 they cover the 32 bits without overlap.
constexpr OM_uint32 GSS_C_CALLING_ERROR_MASK = 0377u;
constexpr OM_uint32 GSS_C_ROUTINE_ERROR_MASK = 0377u;
constexpr OM_uint32 GSS_C_SUPPLEMENTARY_MASK = 0177777u;

// The field stays at its place in the word, so the result compares directly with the GSS_S_
// constants. For 0x010D0001 this gives 0x01000000, GSS_ROUTINE_ERROR gives 0x000D0000 and
// GSS_SUPPLEMENTARY_INFO gives 1.
constexpr OM_uint32 GSS_CALLING_ERROR(OM_uint32 x)
{
    return x & (GSS_C_CALLING_ERROR_MASK << GSS_C_CALLING_ERROR_OFFSET);
}
constexpr OM_uint32 GSS_ROUTINE_ERROR(OM_uint32 x)
{
    return x & (GSS_C_ROUTINE_ERROR_MASK << GSS_C_ROUTINE_ERROR_OFFSET);
}
constexpr OM_uint32 GSS_SUPPLEMENTARY_INFO(OM_uint32 x)
{
    return x & (GSS_C_SUPPLEMENTARY_MASK << GSS_C_SUPPLEMENTARY_OFFSET);
}
// Nonzero only for real errors, since supplementary bits are left out: 0x000D0001 gives
// 0x000D0000, but GSS_S_CONTINUE_NEEDED alone gives 0.
constexpr OM_uint32 GSS_ERROR(OM_uint32 x)
{
    return GSS_CALLING_ERROR(x) | GSS_ROUTINE_ERROR(x);
}

// Equality with this means success with no supplementary bit set either. A call that succeeded
// with extra information passes GSS_ERROR but not this comparison.
constexpr OM_uint32 GSS_S_COMPLETE = 0;

// Calling errors.
constexpr OM_uint32 GSS_S_CALL_INACCESSIBLE_READ = 1u << GSS_C_CALLING_ERROR_OFFSET;
// Calling errors are numbers within their field, not bits: 3 is a code of its own, not 1 and 2
// together. Extract the field and compare it whole.
constexpr OM_uint32 GSS_S_CALL_INACCESSIBLE_WRITE = 2u << GSS_C_CALLING_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_CALL_BAD_STRUCTURE = 3u << GSS_C_CALLING_ERROR_OFFSET;

// Routine errors.
constexpr OM_uint32 GSS_S_BAD_MECH = 1u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_BAD_NAME = 2u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_BAD_NAMETYPE = 3u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_BAD_BINDINGS = 4u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_BAD_STATUS = 5u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_BAD_SIG = 6u << GSS_C_ROUTINE_ERROR_OFFSET;
// The same value under a second name, so a switch cannot have a case for both.
constexpr OM_uint32 GSS_S_BAD_MIC = GSS_S_BAD_SIG;
constexpr OM_uint32 GSS_S_NO_CRED = 7u << GSS_C_ROUTINE_ERROR_OFFSET;
// A status code, not to be confused with GSS_C_NO_CONTEXT, which is the null handle.
constexpr OM_uint32 GSS_S_NO_CONTEXT = 8u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_DEFECTIVE_TOKEN = 9u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_DEFECTIVE_CREDENTIAL = 10u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_CREDENTIALS_EXPIRED = 11u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_CONTEXT_EXPIRED = 12u << GSS_C_ROUTINE_ERROR_OFFSET;
// 13 << 16 is 851968, or 0x000D0000. It names no cause by itself; the minor status carries the
// mechanism's detail.
constexpr OM_uint32 GSS_S_FAILURE = 13u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_BAD_QOP = 14u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_UNAUTHORIZED = 15u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_UNAVAILABLE = 16u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_DUPLICATE_ELEMENT = 17u << GSS_C_ROUTINE_ERROR_OFFSET;
constexpr OM_uint32 GSS_S_NAME_NOT_MN = 18u << GSS_C_ROUTINE_ERROR_OFFSET;

// Supplementary information.
constexpr OM_uint32 GSS_S_CONTINUE_NEEDED = 1u << 0;
// Unlike the error codes, these are independent bits and several can be set at once:
// GSS_S_DUPLICATE_TOKEN | GSS_S_OLD_TOKEN is 2 + 4 = 6. Test them with AND.
constexpr OM_uint32 GSS_S_DUPLICATE_TOKEN = 1u << 1;
constexpr OM_uint32 GSS_S_OLD_TOKEN = 1u << 2;
constexpr OM_uint32 GSS_S_UNSEQ_TOKEN = 1u << 3;
constexpr OM_uint32 GSS_S_GAP_TOKEN = 1u << 4;

// The functions the binding uses, in the order they are bound:
// X(name, (parameters), (argument names)).
#define KOLVO_GSSAPI_FUNCTIONS(X) \
    X(gss_acquire_cred, \
      (OM_uint32 * minor_status, gss_name_t desired_name, OM_uint32 time_req, gss_OID_set desired_mechs, \
       gss_cred_usage_t cred_usage, gss_cred_id_t * output_cred_handle, gss_OID_set * actual_mechs, \
       OM_uint32 * time_rec), \
      (minor_status, desired_name, time_req, desired_mechs, cred_usage, output_cred_handle, actual_mechs, time_rec)) \
    X(gss_release_cred, (OM_uint32 * minor_status, gss_cred_id_t * cred_handle), (minor_status, cred_handle)) \
    X(gss_display_status, \
      (OM_uint32 * minor_status, OM_uint32 status_value, int status_type, gss_OID mech_type, \
       OM_uint32 * message_context, gss_buffer_t status_string), \
      (minor_status, status_value, status_type, mech_type, message_context, status_string)) \
    X(gss_release_buffer, (OM_uint32 * minor_status, gss_buffer_t buffer), (minor_status, buffer)) \
    X(gss_init_sec_context, \
      (OM_uint32 * minor_status, gss_cred_id_t initiator_cred_handle, gss_ctx_id_t * context_handle, \
       gss_name_t target_name, gss_OID mech_type, OM_uint32 req_flags, OM_uint32 time_req, \
       gss_channel_bindings_t input_chan_bindings, gss_buffer_t input_token, gss_OID * actual_mech_type, \
       gss_buffer_t output_token, OM_uint32 * ret_flags, OM_uint32 * time_rec), \
      (minor_status, initiator_cred_handle, context_handle, target_name, mech_type, req_flags, time_req, \
       input_chan_bindings, input_token, actual_mech_type, output_token, ret_flags, time_rec)) \
    X(gss_accept_sec_context, \
      (OM_uint32 * minor_status, gss_ctx_id_t * context_handle, gss_cred_id_t acceptor_cred_handle, \
       gss_buffer_t input_token_buffer, gss_channel_bindings_t input_chan_bindings, gss_name_t * src_name, \
       gss_OID * mech_type, gss_buffer_t output_token, OM_uint32 * ret_flags, OM_uint32 * time_rec, \
       gss_cred_id_t * delegated_cred_handle), \
      (minor_status, context_handle, acceptor_cred_handle, input_token_buffer, input_chan_bindings, src_name, \
       mech_type, output_token, ret_flags, time_rec, delegated_cred_handle)) \
    X(gss_delete_sec_context, \
      (OM_uint32 * minor_status, gss_ctx_id_t * context_handle, gss_buffer_t output_token), \
      (minor_status, context_handle, output_token)) \
    X(gss_import_name, \
      (OM_uint32 * minor_status, gss_buffer_t input_name_buffer, gss_OID input_name_type, gss_name_t * output_name), \
      (minor_status, input_name_buffer, input_name_type, output_name)) \
    X(gss_display_name, \
      (OM_uint32 * minor_status, gss_name_t input_name, gss_buffer_t output_name_buffer, gss_OID * output_name_type), \
      (minor_status, input_name, output_name_buffer, output_name_type)) \
    X(gss_release_name, (OM_uint32 * minor_status, gss_name_t * input_name), (minor_status, input_name)) \
    X(gss_inquire_cred, \
      (OM_uint32 * minor_status, gss_cred_id_t cred_handle, gss_name_t * name, OM_uint32 * lifetime, \
       gss_cred_usage_t * cred_usage, gss_OID_set * mechanisms), \
      (minor_status, cred_handle, name, lifetime, cred_usage, mechanisms)) \
    X(gss_inquire_context, \
      (OM_uint32 * minor_status, gss_ctx_id_t context_handle, gss_name_t * src_name, gss_name_t * targ_name, \
       OM_uint32 * lifetime_rec, gss_OID * mech_type, OM_uint32 * ctx_flags, int* locally_initiated, int* open), \
      (minor_status, context_handle, src_name, targ_name, lifetime_rec, mech_type, ctx_flags, locally_initiated, open))

#endif
