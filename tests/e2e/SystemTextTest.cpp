// The system's texts in the driver's diagnostics are English, as its own
// messages are, whatever the application's locale: a connect that the host
// refuses reads "Connection refused" after setlocale(LC_ALL, "") under a
// Turkish LANG (UTF-8 or ISO-8859-9) or a Turkish LC_MESSAGES alone, where
// the C library's own text is Turkish. Loaded directly or through the
// driver manager of KOLVO_E2E_DM, in a child that sets its locale first.
#include "ApiSession.h"
#include "ChildApi.h"
#include "platform/ForkedProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <locale.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    using namespace KolvoE2E;

    struct LocaleCase
    {
        const char* m_variable;
        const char* m_locale;
    };

    constexpr LocaleCase CASES[] = {
        { "LANG", "tr_TR.UTF-8" },
        { "LANG", "tr_TR.ISO-8859-9" },
        { "LC_MESSAGES", "tr_TR.UTF-8" },
    };

    bool Installed(const char* in_locale)
    {
        const locale_t probe = newlocale(LC_ALL_MASK, in_locale, nullptr);
        if (probe != nullptr)
        {
            freelocale(probe);
        }
        return probe != nullptr;
    }

    // A loopback port bound and never listened on: every connect to it is
    // refused while the socket stays open.
    class RefusingPort
    {
    public:
        RefusingPort() : m_socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
        {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t size = sizeof(address);
            bind(m_socket, reinterpret_cast<sockaddr*>(&address), size);
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
            m_port = ntohs(address.sin_port);
        }
        ~RefusingPort() { close(m_socket); }
        RefusingPort(const RefusingPort&) = delete;
        RefusingPort& operator=(const RefusingPort&) = delete;

        std::string Endpoint() const { return "127.0.0.1:" + std::to_string(m_port); }

    private:
        int m_socket;
        uint16_t m_port = 0;
    };

    // In the child: the connect's diagnostic, once the C library's text is
    // seen translated; else why not.
    std::string RefusedConnectIn(const LocaleCase& in_case, const std::string& in_connection)
    {
        for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE", "LANG" })
        {
            unsetenv(variable);
        }
        setenv(in_case.m_variable, in_case.m_locale, 1);
        if (setlocale(LC_ALL, "") == nullptr)
        {
            return "setlocale(LC_ALL, \"\") failed";
        }
        const std::string own = strerror(ECONNREFUSED);
        if (own == "Connection refused")
        {
            return "the C library's text is not translated: scripts/install-deps.sh installs libc-l10n";
        }
        ChildApi* api = LoadChildApi();
        if (api == nullptr)
        {
            return "not loaded";
        }
        ApiSession<ChildApi> session(*api);
        const std::string refused = session.Open(in_connection);
        session.Close();
        return refused;
    }
}

TEST(SystemText, ARefusedConnectReadsConnectionRefusedInEveryLocale)
{
    for (const LocaleCase& c : CASES)
    {
        ASSERT_TRUE(Installed(c.m_locale)) << c.m_locale << " is not installed: scripts/install-deps.sh generates it";
    }
    RefusingPort port;
    const std::string connection = "DRIVER={PelloxODBC};SERVER=" + port.Endpoint() + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    for (const LocaleCase& c : CASES)
    {
        SCOPED_TRACE(std::string(c.m_variable) + "=" + c.m_locale);
        const std::string diagnostic = RunGuardedInChild([&] { return RefusedConnectIn(c, connection); }, std::chrono::seconds(60));
        EXPECT_NE(std::string::npos, diagnostic.find("08001 ")) << diagnostic;
        EXPECT_NE(std::string::npos, diagnostic.find(port.Endpoint() + ": Connect failed: Connection refused")) << diagnostic;
    }
}
