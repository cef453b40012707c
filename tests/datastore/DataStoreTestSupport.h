// What the data-store tests share: the data store made as the driver makes
// it (driver, environment, connections), settings maps, and a test server
// with one or three hosts on 127.0.0.2-127.0.0.4 whose log-in the standard
// settings match.
#ifndef KOLVO_TESTS_DATASTORE_DATASTORETESTSUPPORT_H
#define KOLVO_TESTS_DATASTORE_DATASTORETESTSUPPORT_H

#include "datastore/QMConnection.h"
#include "datastore/QMDriver.h"
#include "datastore/QXResult.h"
#include "dsi/interfaces/DSITypes.h"
#include "dsi/interfaces/IEnvironment.h"
#include "server/testserver/TestServer.h"
#include "support/ErrorException.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QMTest
{
    // Key and UTF-8 value; the values reach the data store as wide text, as
    // the ODBC layer hands them over.
    typedef std::vector<std::pair<std::string, std::string>> SettingList;
    Kolvo::DSI::DSIConnSettingRequestMap MakeSettings(const SettingList& in_settings);

    // UID, PWD and DATABASE of the test server, and SERVER.
    SettingList LogIn(const std::string& in_hosts, const std::string& in_instance = "pellox");

    class DataStore
    {
    public:
        DataStore();
        ~DataStore();

        Kolvo::Quillmarsh::QMDriver& Driver() { return *m_driver; }
        Kolvo::DSI::IEnvironment& Environment() { return *m_environment; }
        // Made through the environment.
        std::unique_ptr<Kolvo::Quillmarsh::QMConnection> NewConnection();

    private:
        std::unique_ptr<Kolvo::Quillmarsh::QMDriver> m_driver;
        std::unique_ptr<Kolvo::DSI::IEnvironment> m_environment;
    };

    // A test server with hosts listening on 127.0.0.2, 127.0.0.3, ...
    class Cluster
    {
    public:
        explicit Cluster(size_t in_hosts);

        PelloxTest::TestServer& Server() { return m_server; }
        // "127.0.0.2:p1,127.0.0.3:p2,..." with the separator given.
        std::string Hosts(const std::string& in_separator = ",") const;
        // The CONNECT requests the server received, in order.
        std::vector<PelloxTest::RequestRecord> Connects() const;

    private:
        mutable PelloxTest::TestServer m_server;
    };

    // A data store connected to a one-host test server with the given
    // version text, as "pellox".
    class Connected
    {
    public:
        explicit Connected(const std::string& in_serverVersion = "PelloxServer 3.4.0 - rev 1");

        PelloxTest::TestServer& Server() { return m_cluster.Server(); }
        DataStore& Store() { return m_store; }
        Kolvo::Quillmarsh::QMConnection& Connection() { return *m_connection; }
        // The QUERY requests' statement texts, in order.
        std::vector<std::string> Queries();

    private:
        Cluster m_cluster;
        DataStore m_store;
        std::unique_ptr<Kolvo::Quillmarsh::QMConnection> m_connection;
    };

    // Sends the statement as it stands and wraps the answer in a result with
    // the connection's timestamp format, as the query executor does.
    std::unique_ptr<Kolvo::Quillmarsh::QXResult> OpenResult(
        Kolvo::Quillmarsh::QMConnection& in_connection, const std::string& in_sql, xEvent* in_event = nullptr);

    // The current row's cell as text, read into a holder made for the
    // column's type: "NULL", a number, a text (wide text as UTF-8), or a
    // timestamp with six fraction digits.
    std::string CellText(Kolvo::DSI::IResult& in_result, unsigned short in_column);
    // Every remaining row: cells joined by "|", rows ended by "\n".
    std::string FetchAll(Kolvo::DSI::IResult& in_result);

    // What an ErrorException said: its key (or text), its SQLSTATE and its
    // parameters; "no error" when the call returned.
    struct Failure
    {
        std::string Key;
        std::string SqlState;
        int Component = -1;
        std::vector<std::string> Params;
    };
    Failure FailureOf(const Kolvo::Support::ErrorException& in_error);

    template <typename Call>
    Failure FailureOf(Call in_call)
    {
        try
        {
            in_call();
        }
        catch (const Kolvo::Support::ErrorException& e)
        {
            return FailureOf(e);
        }
        return Failure{ "no error", "", -1, {} };
    }

    // A server whose first answer to a query cannot be read: the host fault
    // that makes it so, and the reason the data store then gives.
    struct FirstAnswerFault
    {
        const char* Name;
        const char* Fault;
        const char* Value;
        const char* Reason;
    };
    const std::vector<FirstAnswerFault>& FirstAnswerFaults();
    // Sets the fault on host 0 for queries only (the log-in stays sound);
    // ClearHostFaults takes it away.
    void ApplyHostFault(PelloxTest::TestServer& io_server, const FirstAnswerFault& in_fault);
    void ClearHostFaults(PelloxTest::TestServer& io_server);

    // Expects the call to raise the diagnostic of a first answer that could
    // not be read, with its native number and text in the driver's messages.
    void ExpectUnreadableFirstAnswer(DataStore& in_store, const FirstAnswerFault& in_fault, const std::function<void()>& in_call);
}

#endif
