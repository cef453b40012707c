// What the data-store tests share: the data store made as the driver makes
// it (driver, environment, connections), settings maps, and a test server
// with one or three hosts on 127.0.0.2-127.0.0.4 whose log-in the standard
// settings match.
#ifndef KOLVO_TESTS_DATASTORE_DATASTORETESTSUPPORT_H
#define KOLVO_TESTS_DATASTORE_DATASTORETESTSUPPORT_H

#include "datastore/QMConnection.h"
#include "datastore/QMDriver.h"
#include "dsi/interfaces/DSITypes.h"
#include "dsi/interfaces/IEnvironment.h"
#include "server/testserver/TestServer.h"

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
}

#endif
