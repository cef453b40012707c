// A process that has used up its descriptors, the driver loaded directly or
// through the driver manager of KOLVO_E2E_DM: a statement, and a connect,
// fail at once with the system's reason (HY000, 1005, "Too many open
// files"); once descriptors are free again the next statement on the same
// connection, and a new connect, answer at once, with one host and with
// two. The shortage was this process's: no host was taken for lost.
#include "ApiSession.h"
#include "ChildApi.h"
#include "platform/DescriptorShortage.h"
#include "platform/ForkedProcess.h"
#include "server/ServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
    using namespace KolvoE2E;

    // "SQLSTATE NATIVE" of the first record, and "with the reason" when its
    // text names it, else the text.
    template <typename Api>
    std::string Failure(Api& in_api, SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[1024] = {};
        SQLINTEGER native = 0;
        if (in_api.SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), nullptr) != SQL_SUCCESS)
        {
            return "no record";
        }
        const std::string text = reinterpret_cast<char*>(message);
        return std::string(reinterpret_cast<char*>(state)) + " " + std::to_string(native) + " " +
            (text.find("Too many open files") != std::string::npos ? "with the reason" : text);
    }

    // In the child: a line for each step, "what: outcome".
    std::string RunShortage(const std::string& in_connection)
    {
        ChildApi* api = LoadChildApi();
        if (api == nullptr)
        {
            return "not loaded";
        }
        ApiSession<ChildApi> session(*api);
        const std::string opened = session.Open(in_connection);
        if (!opened.empty())
        {
            return opened;
        }
        std::string lines = "before: " + session.FirstValue(Sql::COUNT_REGIONS) + "\n";
        {
            DescriptorShortage shortage;
            const std::string taken = shortage.Begin();
            if (!taken.empty())
            {
                return taken;
            }
            SQLHSTMT statement = session.Statement();
            const SQLRETURN executed = session.Execute(statement, Sql::COUNT_REGIONS);
            lines += "statement: " + std::to_string(executed) + " " + Failure(*api, SQL_HANDLE_STMT, statement) + "\n";
            api->SQLFreeHandle(SQL_HANDLE_STMT, statement);
            ApiSession<ChildApi> other(*api);
            const std::string refused = other.Open(in_connection);
            lines += "connect: " + (refused.empty() ? "connected" : Failure(*api, SQL_HANDLE_DBC, other.m_connection)) + "\n";
            other.Close();
        }
        lines += "after, same connection: " + session.FirstValue(Sql::COUNT_REGIONS) + "\n";
        session.Close();
        ApiSession<ChildApi> fresh(*api);
        const std::string reopened = fresh.Open(in_connection);
        lines += "after, new connection: " + (reopened.empty() ? fresh.FirstValue(Sql::COUNT_REGIONS) : reopened) + "\n";
        fresh.Close();
        return lines;
    }
}

// Before the shortage kept its reason, the statement failed with 08001
// (101003), as did every statement after it for about 20 seconds: each host
// it had tried counted as lost until the reconnect thread's next pass.
TEST(DescriptorShortage, FailsTheCallWithItsReasonAndLeavesTheHosts)
{
    ServerTest::ServerProcess server({ "--host", "127.0.0.2:0", "--host", "127.0.0.3:0", "--sql", KOLVO_E2E_SAMPLE_SQL });
    ASSERT_EQ(2u, server.hosts().size());
    const std::string one = server.hosts()[0];
    for (const std::string& hosts : { one, one + "," + server.hosts()[1] })
    {
        SCOPED_TRACE(hosts);
        const std::string connection = "DRIVER={PelloxODBC};SERVER=" + hosts + ";DATABASE=pellox;UID=pellox;PWD=pellox";
        EXPECT_EQ("before: 8\n"
                  "statement: -1 HY000 1005 with the reason\n"
                  "connect: HY000 1005 with the reason\n"
                  "after, same connection: 8\n"
                  "after, new connection: 8\n",
            RunGuardedInChild([&] { return RunShortage(connection); }, std::chrono::seconds(120)));
    }
}
