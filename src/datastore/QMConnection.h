// The data store's connection to the hosts of one server instance. It says
// which connection keys it still needs, opens a session on every host of the
// host list through a load-balancing host pool, learns the server version and
// the feature levels that follow from it, fixes the process catalog name,
// makes the statements and forwards every query text to its host pool. It
// keeps a log file of its own, numbered per process from 0.
//
// The ODBC layer calls it under the connection handle's API lock; its
// statements call do_query under their own locks, and the host pool
// serialises dispatch itself.
#ifndef KOLVO_QUILLMARSH_QMCONNECTION_H
#define KOLVO_QUILLMARSH_QMCONNECTION_H

#include "dsi/DSIConnection.h"
#include "dsi/log/DSILog.h"
#include "dsi/properties/DSIPropertyDefinition.h"
#include "support/AutoPtr.h"
#include "support/ProcessLocal.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace PelloxData
{
    class HostPool;
    class PelloxProtobufResultSet;
}

namespace Kolvo
{
namespace Quillmarsh
{
    class QMConnection : public DSI::DSIConnection
    {
    public:
        explicit QMConnection(DSI::IEnvironment* in_environment);
        // Closes the sessions (nothing is sent to the server), then the log.
        ~QMConnection() override;

        // Opens the sessions. A failure leaves no host pool behind: no
        // session stays open and nothing reconnects in the background.
        void Connect(const DSI::DSIConnSettingRequestMap& in_settings) override;
        // A new QMStatement, owned by the caller.
        DSI::IStatement* CreateStatement() override;
        // Closes the sessions and stops the host pool's reconnect thread.
        void Disconnect() override;
        // The connection's own log, "PelloxODBC_connection_<n>.log".
        Support::ILogger* GetLog() override;
        // There is no dialog: empties the values of the connection keys and
        // answers false, as a cancelled dialog does.
        bool PromptDialog(
            DSI::DSIConnSettingResponseMap& in_responseMap,
            DSI::DSIConnSettingRequestMap& io_requestMap,
            void* in_parentWindow,
            DSI::PromptType in_promptType) override;
        // Adds a required entry for each missing setting: the labels
        // "Instance\Database" and "Host\Server", and "UID" and "PWD".
        void UpdateConnectionSettings(
            const DSI::DSIConnSettingRequestMap& in_requestMap, DSI::DSIConnSettingResponseMap& out_responseMap) override;
        void OnCancel() override;
        void ClearCancel() override;

        // Hands the UTF-8 query text to a host, balancing the load; true
        // when a host took it and the result set holds its response stream.
        // False while not connected. Exceptions of the send and of the first
        // frame pass to the caller.
        bool do_query(std::string in_query, PelloxData::PelloxProtobufResultSet& io_results);
        // The same; the waits for the host pool, the connect to a host and
        // the first frame end, throwing, once the cancel flag (null: none) is
        // set or after in_limitMs (0: no limit) in all. The dispatch reports
        // the step "WaitForHost_sendQuery" as it begins to wait for a host:
        // for a connect not made at once, or for room to send the statement.
        bool do_query(
            std::string in_query,
            PelloxData::PelloxProtobufResultSet& io_results,
            const std::atomic<bool>* in_cancel,
            int32_t in_limitMs);

        // From the server version (see VersionTools): 0 none, 1 the older
        // timestamp encoding, 2 the newer one.
        int GetTimestampFormat() const { return m_timestampFormat; }
        // 0, 1 or 2; the catalog commands are qualified by schema only at 2.
        int GetSchemaSupportLevel() const { return m_schemaSupportLevel; }
        // The host text with the port appended when needed (UTF-8).
        const std::string& GetHostList() const { return m_hostList; }
        // The instance name (UTF-8), which is also the catalog name.
        const std::string& GetInstance() const { return m_instance; }
        // The sessions; null while not connected.
        PelloxData::HostPool* GetHostPool() const { return m_hostPool.get(); }

        // The settings maps as log text; the values of sensitive keys ("UID"
        // and "PWD" in any case) are masked.
        void GetInputConnectionSettings(const DSI::DSIConnSettingRequestMap& in_settings, std::ostringstream& out_text);
        void GetOutputConnectionSettings(const DSI::DSIConnSettingResponseMap& in_settings, std::ostringstream& out_text);

        // The four numbers in decimal joined by ".".
        static std::string getODBCversion(int in_major, int in_minor, int in_release, int in_build);
        // "ODBC version: 3.8.0.0", the driver version sent to the server.
        static std::string getODBCversion();

        // ":" and the port appended to a host text that names no port.
        static std::string AppendPort(const std::string& in_hosts, const Support::Variant* in_port);
        // Braces removed, '?' and ',' turned into the host pool's ';'.
        static std::string NormalizeHostList(const std::string& in_hosts, Support::ILogger* in_log);
        // The version less a leading "PelloxServer ".
        static std::string DBMSVersionOf(const std::string& in_serverVersion);

        // The connection properties that differ from the base's defaults.
        static const std::vector<DSI::DSIPropertyDefinition>& GetPropertyDefaults();

    protected:
        void DoReset() override {}
        void SetConnectionPropertyValues() override;

    private:
        void LogEntry(const char* in_function);
        // SQL_ATTR_LOGIN_TIMEOUT in milliseconds (0: none).
        int32_t LoginLimitMs();

        // The number of the next connection log, from 0 in each process.
        static Support::ProcessAtomic<int> s_counter;

        Support::AutoPtr<DSI::DSILog> m_log;
        std::string m_hostList;
        std::string m_instance;
        std::unique_ptr<PelloxData::HostPool> m_hostPool;
        int m_timestampFormat;
        int m_schemaSupportLevel;
    };
}
}

#endif
