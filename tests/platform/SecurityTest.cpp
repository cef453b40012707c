// The GSS-API binding and the credential classes against the stand-in
// library of fakegss/, which this executable finds under the system
// library's name through its run path.
#include "ExceptionMatchers.h"
#include "RecordingLogger.h"

#include "platform/security/GSSAPIWrapper.h"
#include "platform/security/KolvoCredentialFactory.h"
#include "platform/security/KolvoLocalCredentials.h"
#include "platform/security/KolvoSecurity.h"
#include "support/SupportException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <thread>

using namespace Kolvo::Support;

namespace
{
    const char* const LIBRARY = GSSAPIWrapper::GSSAPI_LIBRARY_NAME;

    // The stand-in's counters while it is loaded; 0 when it is not.
    long FakeCount(const char* in_what)
    {
        // RTLD_NOLOAD yields a handle only if the library is already loaded, so asking for a count
        // never loads it. The handle still adds a reference, which the dlclose below must drop, or
        // the library would stay open after the wrapper unloads it.
        void* library = dlopen(LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
        {
            return 0;
        }
        auto count = reinterpret_cast<long (*)(const char*)>(dlsym(library, "fakegss_count"));
        // A library without the counter function gives -1, so a check for 0 fails if some other
        // library was bound under this name.
        long value = count ? count(in_what) : -1;
        dlclose(library);
        return value;
    }

    // Probes without loading and drops the reference it gains, so the answer does not change what
    // later checks see.
    bool IsOpen(const char* in_library)
    {
        void* library = dlopen(in_library, RTLD_NOW | RTLD_NOLOAD);
        if (library != nullptr)
        {
            dlclose(library);
        }
        return library != nullptr;
    }

    AutoArrayPtr<unsigned char> Bytes(const std::string& in_text)
    {
        AutoArrayPtr<unsigned char> bytes(in_text.size());
        // An empty text skips the copy, since memcpy must not be given a null pointer even for
        // zero bytes.
        if (!in_text.empty())
        {
            memcpy(bytes.Get(), in_text.data(), in_text.size());
        }
        return bytes;
    }

    // Goes by the stored length, as a token carries no terminator.
    std::string Text(const AutoArrayPtr<unsigned char>& in_bytes)
    {
        return std::string(reinterpret_cast<const char*>(in_bytes.Get()), in_bytes.GetLength());
    }

    // Sets the stand-in's default principal for one scope.
    struct DefaultPrincipal
    {
        explicit DefaultPrincipal(const char* in_name) { setenv("FAKEGSS_PRINCIPAL", in_name, 1); }
        // Removes the variable instead of restoring an earlier value, so these scopes must not be
        // nested.
        ~DefaultPrincipal() { unsetenv("FAKEGSS_PRINCIPAL"); }
    };

    // Every object handed out by the stand-in has been given back.
    void ExpectNothingLeaked()
    {
        for (const char* what : { "credentials", "names", "contexts", "buffers" })
        {
            EXPECT_EQ(0, FakeCount(what)) << what;
        }
    }

    // Google Test builds a new fixture for each test, so each begins with an empty log and a
    // wrapper that has not yet bound the library. TearDown runs after the test body's locals are
    // destroyed but before these members are, so credentials and contexts have had their chance to
    // release everything while the library is still loaded.
    class Security : public ::testing::Test
    {
    protected:
        RecordingLogger m_log;
        GSSAPIWrapper m_wrapper;

        void TearDown() override
        {
            // Still bound, so the stand-in's counters are readable.
            ExpectNothingLeaked();
        }
    };
}

TEST(GSSAPIWrapper, BindsAtTheFirstCallOnlyAndAgainAfterUnloading)
{
    EXPECT_STREQ("libgssapi_krb5.so.2", LIBRARY);
    {
        // Neither constructing nor destroying a wrapper that is never called may load the library.
        GSSAPIWrapper unused;
        EXPECT_FALSE(unused.IsLoaded());
    }
    EXPECT_FALSE(IsOpen(LIBRARY));

    GSSAPIWrapper wrapper;
    OM_uint32 minor = 0;
    // Releasing an empty buffer has no effect of its own, which makes it a convenient call for
    // triggering the binding.
    gss_buffer_desc empty = { 0, nullptr };
    EXPECT_EQ(GSS_S_COMPLETE, wrapper.gss_release_buffer(&minor, &empty));
    EXPECT_TRUE(wrapper.IsLoaded());
    EXPECT_TRUE(IsOpen(LIBRARY));
    EXPECT_EQ(0, FakeCount("buffers")); // it is the stand-in that answered

    wrapper.Unload();
    EXPECT_FALSE(wrapper.IsLoaded());
    EXPECT_FALSE(IsOpen(LIBRARY));
    wrapper.Unload(); // nothing to do

    // A call after Unload binds again by itself; no explicit reload is needed.
    EXPECT_EQ(GSS_S_COMPLETE, wrapper.gss_release_buffer(&minor, &empty));
    EXPECT_TRUE(IsOpen(LIBRARY));
}

TEST(GSSAPIWrapper, MissingLibraryOrFunctionFailsEveryTimeAndLeavesNothingOpen)
{
    const std::string missing = "libkolvo-no-such-gssapi.so.1";
    const std::string partial = FAKEGSS_PARTIAL_PATH; // lacks gss_inquire_context
    // The two names fail at different stages: the first library cannot be opened, while the second
    // opens but lacks a function, so the wrapper must close it again before it throws.
    for (const std::string& name : { missing, partial })
    {
        SCOPED_TRACE(name);
        GSSAPIWrapper wrapper(name);
        // The second attempt shows that a failed binding leaves no half-bound state behind: it
        // must raise the same error again instead of calling through a missing function.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            try
            {
                OM_uint32 minor = 0;
                // The arguments do not matter, as binding is expected to throw before the library
                // is called.
                wrapper.gss_release_name(&minor, nullptr);
                ADD_FAILURE() << "bound";
            }
            catch (const SupportException& e)
            {
                EXPECT_EQ((std::vector<std::string>{ "GSSAPILoadFailed", name }), KeyAndParams(e));
                EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
                EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
            }
            EXPECT_FALSE(wrapper.IsLoaded());
            EXPECT_FALSE(IsOpen(name.c_str()));
        }
    }
    // Credentials reach the same failure.
    GSSAPIWrapper wrapper(missing);
    RecordingLogger log;
    // The load failure comes through under its own key; it is not turned into
    // FailedToAcquireCredentials.
    KolvoLocalCredentials credentials(&log, &wrapper, false);
    EXPECT_EQ((std::vector<std::string>{ "GSSAPILoadFailed", missing }),
              RaisedKeyAndParams([&] { credentials.GetCredentialHandle(); }));
}

// A major status packs three fields: the calling error from bit 24, the routine error from bit 16
// and the supplementary bits below. The message has a section for each nonzero field and one for a
// nonzero minor status, then both numbers.
TEST(GSSAPIWrapper, ErrorMessageLayout)
{
    struct Case
    {
        OM_uint32 major;
        OM_uint32 minor;
        const char* text;
    };
    // In the third case the fields are 3 << 24 = 50331648, 2 << 16 = 131072 and 2, which add up to
    // 50462722. Its routine error has two lines because GSS-API may hand out several messages for
    // one status, and all must be collected. In the last case the text for minor 999 cannot be
    // had, so a fixed sentence takes its place and the rest of the layout stays.
    const Case cases[] = {
        { 0, 0, "Major: 0 Minor: 0" },
        { GSS_S_CONTINUE_NEEDED, 5, "Supplementary Info: \ngss 1\nMechanism Info: \nmech 5\nMajor: 1 Minor: 5" },
        { GSS_S_BAD_NAME | GSS_S_CALL_BAD_STRUCTURE | GSS_S_DUPLICATE_TOKEN, 0,
          "Routine Error: \ngss 131072\nsecond line\n"
          "Calling Error: \ngss 50331648\n"
          "Supplementary Info: \ngss 2\n"
          "Major: 50462722 Minor: 0" },
        { GSS_S_FAILURE, 999, "Routine Error: \ngss 851968\nMechanism Info: \nError retrieving GSS error message.\n"
                              "Major: 851968 Minor: 999" },
    };
    GSSAPIWrapper wrapper;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, Utf8(wrapper.GetErrorMessage(c.major, c.minor)));
    }
    // The library allocates each message text, so each must have been released once it was copied.
    EXPECT_EQ(0, FakeCount("buffers"));
}

// With no nonzero field there is no text to look up, so a message can be formed even where the
// library cannot be loaded.
TEST(GSSAPIWrapper, ZeroStatusNeedsNoLibrary)
{
    GSSAPIWrapper wrapper("libkolvo-no-such-gssapi.so.1");
    EXPECT_EQ("Major: 0 Minor: 0", Utf8(wrapper.GetErrorMessage(0, 0)));
    EXPECT_FALSE(wrapper.IsLoaded());
}

TEST(KolvoSecurity, TheLastApiUserUnloadsTheLibrary)
{
    RecordingLogger log;
    KolvoSecurity security;
    // Two users are registered, so the first release below must leave the library loaded and only
    // the second may unload it.
    security.AddRefAPI();
    security.AddRefAPI();
    AutoPtr<ICredentialFactory> factory = security.CreateCredentialFactory(&log);
    // The credentials live only inside the lambda, so their handle is released before the library
    // is unloaded. The factory outlives the unloading and is used again afterwards.
    auto useCredentials = [&] {
        AutoPtr<ICredentials> credentials = factory->GetLocalCredentials();
        EXPECT_EQ("Alice@EXAMPLE.COM", Utf8(credentials->GetName()));
    };
    // Registering users and creating the factory load nothing; the first use of credentials does.
    EXPECT_FALSE(IsOpen(LIBRARY));
    useCredentials();
    EXPECT_TRUE(IsOpen(LIBRARY));

    security.ReleaseRefAPI();
    EXPECT_TRUE(IsOpen(LIBRARY));
    security.ReleaseRefAPI();
    EXPECT_FALSE(IsOpen(LIBRARY));
    security.ReleaseRefAPI(); // one too many changes nothing

    // The surplus release must not have pushed the count below zero: a single new user has to be
    // enough to keep the library, and that user's release enough to unload it.
    security.AddRefAPI();
    useCredentials();
    EXPECT_TRUE(IsOpen(LIBRARY));
    security.ReleaseRefAPI();
    EXPECT_FALSE(IsOpen(LIBRARY));
}

TEST_F(Security, DefaultHandleIsAcquiredOnce)
{
    KolvoLocalCredentials credentials(&m_log, &m_wrapper, false);
    gss_cred_id_t first = credentials.GetCredentialHandle();
    EXPECT_NE(GSS_C_NO_CREDENTIAL, first);
    EXPECT_EQ(first, credentials.GetCredentialHandle());
    EXPECT_EQ(first, credentials.GetCredentialHandle("alice@example.com"));
    EXPECT_EQ("Alice@EXAMPLE.COM", Utf8(credentials.GetName()));
    // "acquired" is a running total, whereas "credentials" counts the handles not yet released.
    EXPECT_EQ(1, FakeCount("acquired"));
    EXPECT_EQ(1, FakeCount("credentials"));
    EXPECT_EQ(std::vector<std::string>{ "KolvoLocalCredentials::DelayAcquireCredentials "
                                        "Successfully acquired credentials for current user." },
              m_log.Lines("INFO"));
}

TEST_F(Security, DefaultOfAPrincipalAlreadyHeldReusesItsHandle)
{
    KolvoLocalCredentials credentials(&m_log, &m_wrapper, false);
    gss_cred_id_t named = credentials.GetCredentialHandle("ALICE@example.com");
    // The default principal's name is known only after its credentials are acquired. This call
    // therefore acquires a second handle, finds that the name matches the one already held, and
    // returns the held one. That explains two acquisitions but one live handle.
    EXPECT_EQ(named, credentials.GetCredentialHandle());
    EXPECT_EQ(2, FakeCount("acquired"));
    EXPECT_EQ(1, FakeCount("credentials")); // the second one was released
    // By now the default is remembered, so the total stays at 2.
    EXPECT_EQ(named, credentials.GetCredentialHandle());
    EXPECT_EQ(2, FakeCount("acquired"));

    gss_cred_id_t other = credentials.GetCredentialHandle("bob@EXAMPLE.COM");
    EXPECT_NE(named, other);
    EXPECT_EQ(2, FakeCount("credentials"));
}

// Makes each step of acquiring credentials fail in turn and checks that the exception and the log
// carry the same status text, and that the credentials object can still be used.
TEST_F(Security, AcquisitionFailures)
{
    struct Case
    {
        const char* principal; // null: the default, named by defaultName
        const char* defaultName;
        const char* key;
        const char* logged;
        const char* status;
    };
    // The order follows the steps: importing the name, acquiring by name, acquiring the default,
    // inquiring its name and displaying that name. The last two fail after a handle was acquired.
    // The majors are routine errors shifted by 16 bits: 7 << 16 = 458752 and 2 << 16 = 131072.
    const Case cases[] = {
        { "bad-name", nullptr, "FailedToAcquireCredentials", "Failed to import name: ",
          "Routine Error: \ngss 131072\nsecond line\nMechanism Info: \nmech 7\nMajor: 131072 Minor: 7" },
        { "nobody", nullptr, "FailedToAcquireCredentials", "Failed to acquire credentials: ",
          "Routine Error: \ngss 458752\nMechanism Info: \nmech 42\nMajor: 458752 Minor: 42" },
        { nullptr, "nobody", "FailedToAcquireCredentials", "Failed to acquire credentials: ",
          "Routine Error: \ngss 458752\nMechanism Info: \nmech 42\nMajor: 458752 Minor: 42" },
        { nullptr, "noinquire@EXAMPLE.COM", "FailedToGetUsername", "Failed to inquire credentials for name: ",
          "Routine Error: \ngss 458752\nMechanism Info: \nmech 9\nMajor: 458752 Minor: 9" },
        { nullptr, "nodisplay@EXAMPLE.COM", "FailedToGetUsername", "Failed to get display name: ",
          "Routine Error: \ngss 131072\nsecond line\nMechanism Info: \nmech 8\nMajor: 131072 Minor: 8" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.principal ? c.principal : c.defaultName);
        DefaultPrincipal principal(c.defaultName ? c.defaultName : "Alice@EXAMPLE.COM");
        // A log for each case, so that exactly one ERROR line can be expected below.
        RecordingLogger log;
        KolvoLocalCredentials credentials(&log, &m_wrapper, false);
        auto acquire = [&] {
            if (c.principal)
            {
                credentials.GetCredentialHandle(c.principal);
            }
            else
            {
                credentials.GetCredentialHandle();
            }
        };
        EXPECT_EQ((std::vector<std::string>{ c.key, c.status }), RaisedKeyAndParams(acquire));
        std::vector<std::string> errors = log.Lines("ERROR");
        // Has to stop the test on a mismatch, because errors[0] is read next.
        ASSERT_EQ(1u, errors.size());
        EXPECT_NE(std::string::npos, errors[0].find(std::string(c.logged) + c.status)) << errors[0];
        // Matters most for the inquire and display cases, where a handle already existed when the
        // failure came and had to be released.
        EXPECT_EQ(0, FakeCount("credentials")); // nothing half-acquired is kept
        // The object stays usable.
        EXPECT_NE(GSS_C_NO_CREDENTIAL, credentials.GetCredentialHandle("carol@EXAMPLE.COM"));
    }
}

TEST_F(Security, InitiatingAContext)
{
    KolvoLocalCredentials credentials(&m_log, &m_wrapper, false);
    AutoPtr<ISecurityContext> context = credentials.GetSecurityContext("service/host");
    EXPECT_FALSE(context->GetRequestDelegation());
    EXPECT_FALSE(context->GetRequestMutualAuthentication());
    // The options can be changed only until the first token is made, since they are passed to the
    // library when the exchange starts.
    context->SetRequestDelegation(true);
    context->SetRequestMutualAuthentication(true);
    EXPECT_TRUE(context->GetRequestDelegation());

    EXPECT_EQ("init:service/host", Text(context->GetToken()));
    // The flags must be exactly the two that were requested, 1 | 2 = 3, with none added by the
    // context.
    EXPECT_EQ(static_cast<long>(GSS_C_DELEG_FLAG | GSS_C_MUTUAL_FLAG), FakeCount("flags"));
    EXPECT_EQ((std::vector<std::string>{ "SecurityContextInProgress" }),
              RaisedKeyAndParams([&] { context->SetRequestDelegation(false); }));
    EXPECT_EQ((std::vector<std::string>{ "SecurityContextInProgress" }),
              RaisedKeyAndParams([&] { context->SetRequestMutualAuthentication(false); }));
    // The refused setter must also leave the old value in place.
    EXPECT_TRUE(context->GetRequestDelegation());

    EXPECT_EQ("again", Text(context->UpdateToken(Bytes("more"))));
    // An exchange may end with nothing left to send, which shows as an empty token and not as an
    // error.
    AutoArrayPtr<unsigned char> last = context->UpdateToken(Bytes("done"));
    EXPECT_EQ(0u, last.GetLength());
    // The sizes are those of "init:service/host" (17) and "again" (5); the empty last token is not
    // logged. The first line shows that GetToken does its work through UpdateToken.
    EXPECT_EQ((std::vector<std::string>{ "KolvoSecurityContext::UpdateToken Output token size: 17",
                                         "KolvoSecurityContext::UpdateToken Output token size: 5" }),
              m_log.Lines("DEBUG"));
    EXPECT_EQ("KolvoSecurityContext::UpdateToken Security context has been established.", m_log.Lines("INFO").back());
    // All three steps continued one context; none of them started another.
    EXPECT_EQ(1, FakeCount("contexts"));
}

TEST_F(Security, InitiatingFailures)
{
    KolvoLocalCredentials credentials(&m_log, &m_wrapper, false);
    // A bad target name is already reported when the context is created, before any token is asked
    // for.
    EXPECT_EQ((std::vector<std::string>{ "IntegratedSecurityAuthFailed",
                                         "Routine Error: \ngss 131072\nsecond line\nMechanism Info: \nmech 7\n"
                                         "Major: 131072 Minor: 7" }),
              RaisedKeyAndParams([&] { credentials.GetSecurityContext("bad-target"); }));

    // The principal comes first and the target second.
    AutoPtr<ISecurityContext> context = credentials.GetSecurityContext("carol@EXAMPLE.COM", "service/host");
    // Starts the exchange, so that the failure below strikes a context already in progress.
    context->GetToken();
    EXPECT_EQ((std::vector<std::string>{ "IntegratedSecurityAuthFailed",
                                         "Routine Error: \ngss 589824\nMechanism Info: \nmech 5\n"
                                         "Major: 589824 Minor: 5" }),
              RaisedKeyAndParams([&] { context->UpdateToken(Bytes("fail")); }));
    // One line for each of the two failures.
    EXPECT_EQ(2u, m_log.Lines("ERROR").size());
    EXPECT_EQ("KolvoSecurityContext::UpdateToken Failed to initialize security context: Routine Error: \ngss 589824"
              "\nMechanism Info: \nmech 5\nMajor: 589824 Minor: 5",
              m_log.Lines("ERROR").back());
}

TEST_F(Security, AcceptingAClient)
{
    KolvoCredentialFactory factory(&m_log, &m_wrapper);
    // Starts out filled, to show that old content is replaced and not kept or appended to.
    AutoArrayPtr<unsigned char> reply = Bytes("stale");
    // A null result means that the exchange is unfinished and the reply must go to the client. The
    // factory keeps the unfinished context, which the next call continues.
    EXPECT_TRUE(factory.GetAuthenticatedCredentials(Bytes("hello:bob@EXAMPLE.COM"), reply).IsNull());
    EXPECT_EQ("challenge", Text(reply));
    AutoPtr<ICredentials> client = factory.GetAuthenticatedCredentials(Bytes("response"), reply);
    ASSERT_FALSE(client.IsNull());
    EXPECT_EQ("welcome", Text(reply));
    EXPECT_EQ("bob@EXAMPLE.COM", Utf8(client->GetName()));
    EXPECT_EQ((std::vector<std::string>{
                  "KolvoCredentialFactory::GetAuthenticatedCredentials The size of received security token from "
                  "client is : 21 bytes",
                  "KolvoCredentialFactory::GetAuthenticatedCredentials Output token size: 9",
                  "KolvoCredentialFactory::GetAuthenticatedCredentials The size of received security token from "
                  "client is : 8 bytes",
                  "KolvoCredentialFactory::GetAuthenticatedCredentials Output token size: 7" }),
              m_log.Lines("DEBUG"));
    EXPECT_EQ("KolvoCredentialFactory::GetAuthenticatedCredentials Security context has been established.",
              m_log.Lines("INFO").back());

    // A second client on the same factory, whose last step sends nothing back.
    EXPECT_TRUE(factory.GetAuthenticatedCredentials(Bytes("hello:dave@EXAMPLE.COM"), reply).IsNull());
    AutoPtr<ICredentials> quiet = factory.GetAuthenticatedCredentials(Bytes("quiet"), reply);
    ASSERT_FALSE(quiet.IsNull());
    // The "challenge" from the previous step must be gone, or the caller would send it again.
    EXPECT_EQ(0u, reply.GetLength());
    EXPECT_EQ("dave@EXAMPLE.COM", Utf8(quiet->GetName()));
    // Both clients' credentials are still alive, each with its own context; finishing the first
    // exchange made the factory begin a new context for the second.
    EXPECT_EQ(2, FakeCount("contexts"));
    EXPECT_EQ(1, FakeCount("credentials")); // the acceptor's, acquired once
}

TEST_F(Security, AcceptingFailures)
{
    KolvoCredentialFactory factory(&m_log, &m_wrapper);
    AutoArrayPtr<unsigned char> reply;
    EXPECT_EQ((std::vector<std::string>{ "IntegratedSecurityAuthFailed",
                                         "Routine Error: \ngss 589824\nMechanism Info: \nmech 6\n"
                                         "Major: 589824 Minor: 6" }),
              RaisedKeyAndParams([&] { factory.GetAuthenticatedCredentials(Bytes("garbage"), reply); }));
    // The accepting side logs with the same wording as the initiating side, so the text does not
    // tell the two apart.
    EXPECT_NE(std::string::npos, m_log.Lines("ERROR").back().find("Failed to initialize security context: "));
    // An empty token is no input at all.
    EXPECT_EQ("IntegratedSecurityAuthFailed",
              RaisedKeyAndParams([&] { factory.GetAuthenticatedCredentials(AutoArrayPtr<unsigned char>(), reply); })[0]);

    struct Case
    {
        const char* client;
        const char* logged;
    };
    // For these clients the exchange itself succeeds. Their name is looked up only when GetName is
    // called, so that is where the failure appears.
    const Case cases[] = {
        { "noinquire@EXAMPLE.COM", "Failed to inquire context for name: " },
        { "nodisplay@EXAMPLE.COM", "Failed to get display name: " },
    };
    for (const Case& c : cases)
    {
        // The same factory goes on accepting clients after the failures above and after each round
        // of this loop.
        factory.GetAuthenticatedCredentials(Bytes(std::string("hello:") + c.client), reply);
        AutoPtr<ICredentials> client = factory.GetAuthenticatedCredentials(Bytes("quiet"), reply);
        ASSERT_FALSE(client.IsNull());
        EXPECT_EQ("FailedToAcquireCredentials", RaisedKeyAndParams([&] { client->GetName(); })[0]);
        EXPECT_NE(std::string::npos, m_log.Lines("ERROR").back().find(c.logged)) << c.client;
    }
}

TEST_F(Security, AuthenticatedCredentialsRefuseEverythingButTheirName)
{
    KolvoCredentialFactory factory(&m_log, &m_wrapper);
    AutoArrayPtr<unsigned char> reply;
    factory.GetAuthenticatedCredentials(Bytes("hello:bob@EXAMPLE.COM"), reply);
    AutoPtr<ICredentials> client = factory.GetAuthenticatedCredentials(Bytes("quiet"), reply);
    ASSERT_FALSE(client.IsNull());

    struct NoAction : ICredentials::PrivilegedAction
    {
        // Reports a failure if ExecuteAs runs the action instead of refusing it.
        void Execute() override { ADD_FAILURE() << "ran"; }
    } action;
    // Both overloads of a method report the same function name, hence the repeated entries.
    const std::pair<const char*, std::function<void()>> operations[] = {
        { "KolvoAuthenticatedCredentials::GetCredentialHandle", [&] { client->GetCredentialHandle(); } },
        { "KolvoAuthenticatedCredentials::GetCredentialHandle", [&] { client->GetCredentialHandle("bob"); } },
        { "KolvoAuthenticatedCredentials::GetSecurityContext", [&] { client->GetSecurityContext("svc"); } },
        { "KolvoAuthenticatedCredentials::GetSecurityContext", [&] { client->GetSecurityContext("bob", "svc"); } },
        { "KolvoAuthenticatedCredentials::ExecuteAs", [&] { client->ExecuteAs(action); } },
    };
    for (const auto& operation : operations)
    {
        std::vector<std::string> raised = RaisedKeyAndParams(operation.second);
        // Guards the indexing below. The elements are the key, the function and the source file;
        // the fourth is left unchecked.
        ASSERT_EQ(4u, raised.size()) << operation.first;
        EXPECT_EQ("InvalidOperation", raised[0]);
        EXPECT_EQ(operation.first, raised[1]);
        EXPECT_EQ("platform/security/KolvoAuthenticatedCredentials_Unix", raised[2]);
    }
}

TEST_F(Security, ExecuteAsRunsOnTheCallingThread)
{
    KolvoLocalCredentials credentials(&m_log, &m_wrapper, false);
    struct Action : ICredentials::PrivilegedAction
    {
        std::thread::id ranOn;
        void Execute() override { ranOn = std::this_thread::get_id(); }
    } action;
    credentials.ExecuteAs(action);
    // A default-constructed thread id stands for no thread, so equality also proves that the
    // action ran, and before ExecuteAs returned.
    EXPECT_EQ(std::this_thread::get_id(), action.ranOn);
}

TEST_F(Security, EntriesAreLoggedOnlyAtTraceLevel)
{
    {
        // Uses the fixture's log, whose default level is LOG_TRACE, so entries are expected here.
        KolvoLocalCredentials credentials(&m_log, &m_wrapper, false);
        credentials.GetCredentialHandle();
    }
    std::vector<std::string> entries = m_log.Lines("ENTER");
    // Uses at(), so a missing entry throws and fails the test instead of reading past the end.
    EXPECT_EQ("KolvoLocalCredentials::KolvoLocalCredentials", entries.at(0));
    EXPECT_EQ("KolvoLocalCredentials::GetCredentialHandle(Default)", entries.at(1));

    // At this level neither the entries nor the INFO line about a successful acquisition may be
    // written.
    RecordingLogger quiet(LOG_WARNING);
    KolvoLocalCredentials credentials(&quiet, &m_wrapper, false);
    credentials.GetCredentialHandle();
    // The logger is optional: a null one must work through the same acquisition.
    KolvoLocalCredentials unlogged(nullptr, &m_wrapper, false);
    unlogged.GetCredentialHandle();
    // A call made without first checking the level would have left an "UNASKED" line, so an empty
    // log also proves that the level was asked for.
    EXPECT_TRUE(quiet.m_lines.empty()); // no entries, and nothing unasked
}
