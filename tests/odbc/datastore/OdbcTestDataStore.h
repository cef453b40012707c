// A small data store on the data-store bases for the tests that run the
// driver object: its driver has the bases' full property defaults and a log
// kept in memory; its connections report transactions as the tests tell
// them. The process-wide hooks are set before the driver starts.
#ifndef KOLVO_TESTS_ODBC_DATASTORE_ODBCTESTDATASTORE_H
#define KOLVO_TESTS_ODBC_DATASTORE_ODBCTESTDATASTORE_H

#include "dsi/DSIConnection.h"
#include "dsi/DSIDriver.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/DSIStatement.h"
#include "dsi/TestDataStore.h"
#include "dsi/interfaces/ITransactionStateListener.h"

#include <atomic>
#include <functional>
#include <string>

namespace KolvoTest
{
    class OdbcTestDriver;
    class OdbcTestConnection;

    struct OdbcTestHooks
    {
        // The level of the driver's log; set before the driver starts.
        static Kolvo::Support::LogLevel& LogLevel();
        // Told of each driver made, before it is handed to the start-up; may throw.
        static std::function<void(OdbcTestDriver&)>& DriverMade();
        // Told "environment deleted", "connection deleted", "driver deleted",
        // "commit" and "rollback", and the other events of the connections
        // and statements below.
        static std::function<void(const std::string&)>& Events();
        // Run by a connection's commit or rollback (may post or throw).
        static std::function<void(OdbcTestConnection&)>& TransactionEnd();
        // How many drivers the factory made.
        static int& DriversMade();
        // Told every event the ODBC layer sends the data store's event
        // handler (the driver hands the layer one that forwards here, on
        // any thread); null for none.
        static void SetDriverEvents(std::function<void(int, void*)> in_hook);
        // Told, on the calling thread, of each read of a statement property
        // (the value already found, not yet handed out) and of each store
        // (the value stored, the one it replaced deleted); may block.
        static std::function<void(Kolvo::DSI::DSIStmtPropertyKey, bool in_stored)>& StatementProperty();
        // Told, on the calling thread, of each read of a connection property
        // (the value already found, not yet handed out); may block, or set
        // the connection's attributes.
        static std::function<void(Kolvo::DSI::DSIConnPropertyKey)>& ConnectionProperty();
    };

    // What a connection answers when asked for missing settings, shows in
    // its dialog and does when it connects; each may throw. Unset: nothing
    // is missing, the dialog is cancelled, the connect succeeds.
    struct OdbcTestConnectionHooks
    {
        std::function<void(const Kolvo::DSI::DSIConnSettingRequestMap&, Kolvo::DSI::DSIConnSettingResponseMap&)> m_update;
        std::function<bool(Kolvo::DSI::DSIConnSettingResponseMap&, Kolvo::DSI::DSIConnSettingRequestMap&)> m_dialog;
        std::function<void(const Kolvo::DSI::DSIConnSettingRequestMap&)> m_connect;
    };

    void Notify(const std::string& in_event);

    class OdbcTestDriver : public Kolvo::DSI::DSIDriver
    {
    public:
        OdbcTestDriver();
        ~OdbcTestDriver() override;

        Kolvo::DSI::IEnvironment* CreateEnvironment() override;
        Kolvo::Support::ILogger* GetDriverLog() override { return &m_log; }
        Kolvo::Support::ThreadEventHandler GetEventHandler() override;

        TestLog& GetTestLog() { return m_log; }

    private:
        TestLog m_log;
    };

    class OdbcTestEnvironment : public Kolvo::DSI::DSIEnvironment
    {
    public:
        explicit OdbcTestEnvironment(Kolvo::DSI::IDriver* in_driver) : DSIEnvironment(in_driver) {}
        ~OdbcTestEnvironment() override;

        Kolvo::DSI::IConnection* CreateConnection() override;
        using DSIEnvironment::CreateConnection;
    };

    class OdbcTestConnection : public Kolvo::DSI::DSIConnection
    {
    public:
        explicit OdbcTestConnection(Kolvo::DSI::IEnvironment* in_environment) : DSIConnection(in_environment, true) {}
        ~OdbcTestConnection() override;

        // Keeps the settings (where the data source name and locale are
        // looked up) and tells "connect".
        void Connect(const Kolvo::DSI::DSIConnSettingRequestMap& in_settings) override;
        Kolvo::DSI::IStatement* CreateStatement() override;
        // Tells "disconnect".
        void Disconnect() override;
        bool PromptDialog(
            Kolvo::DSI::DSIConnSettingResponseMap& in_responseMap,
            Kolvo::DSI::DSIConnSettingRequestMap& io_requestMap,
            void*,
            Kolvo::DSI::PromptType) override;
        void UpdateConnectionSettings(
            const Kolvo::DSI::DSIConnSettingRequestMap& in_requestMap, Kolvo::DSI::DSIConnSettingResponseMap& out_responseMap) override;
        // Tells "cancel" and "clear cancel".
        void OnCancel() override;
        void ClearCancel() override;
        // Tells the ConnectionProperty hook.
        Kolvo::Support::AttributeValue GetProperty(Kolvo::DSI::DSIConnPropertyKey in_key) override;

        // Driver-defined attributes 20000 (unsigned 32-bit) and 20001 (text);
        // a value set of one tells "custom property set".
        bool IsCustomProperty(int in_key) override;
        Kolvo::Support::AttributeValue GetCustomProperty(int in_key) override;
        Kolvo::Support::AttributeType GetCustomPropertyType(int in_key) override;
        void SetCustomProperty(int in_key, Kolvo::Support::AttributeData* in_value) override;

        // Counts the requests, then builds the factory as every connection does.
        Kolvo::DSI::ISqlToCBulkConverterFactory* GetSqlToCBulkConverterFactory() override
        {
            ++m_bulkFactoryRequests;
            return DSIConnection::GetSqlToCBulkConverterFactory();
        }
        int BulkFactoryRequests() const { return m_bulkFactoryRequests; }

        OdbcTestConnectionHooks& Hooks() { return m_hooks; }
        // The settings of the last connect.
        Kolvo::DSI::DSIConnSettingRequestMap ConnectedWith() { return GetConnectionSettings(); }

        // A begin asked for by the ODBC connection: told as "begin"; the
        // TransactionEnd hook may fail it.
        void BeginTransaction() override;
        // The data store's own begin, told to the ODBC connection.
        void BeginByItself() { m_listener->NotifyBegin(); }
        void Commit() override;
        void Rollback() override;
        void RegisterTransactionStateListener(Kolvo::DSI::ITransactionStateListener* in_listener) override;

        // The data store's own end of a transaction, told to the ODBC connection.
        void CommitByItself() { m_listener->NotifyCommit(false); }

        // Transactions supported (SQL_TXN_CAPABLE) and several at once
        // (SQL_MULTIPLE_ACTIVE_TXN).
        void SetTransactionSupport(bool in_supported, bool in_multiple);

    protected:
        void DoReset() override {}

    private:
        Kolvo::DSI::ITransactionStateListener* m_listener = nullptr;
        OdbcTestConnectionHooks m_hooks;
        std::atomic<int> m_bulkFactoryRequests{ 0 };
        Kolvo::Support::AttributeValueMap<int> m_customProperties;
    };

    // A statement that tells "statement deleted", "statement cancel" and
    // "statement clear cancel", and its properties' reads and stores to the
    // StatementProperty hook; its data engine is an OdbcTestDataEngine.
    class OdbcTestStatement : public Kolvo::DSI::DSIStatement
    {
    public:
        explicit OdbcTestStatement(Kolvo::DSI::IConnection* in_connection) : DSIStatement(in_connection, true) {}
        ~OdbcTestStatement() override;

        Kolvo::DSI::IDataEngine* CreateDataEngine() override;
        void OnCancel() override;
        void ClearCancel() override;
        Kolvo::Support::AttributeValue GetProperty(Kolvo::DSI::DSIStmtPropertyKey in_key) override;
        void SetProperty(Kolvo::DSI::DSIStmtPropertyKey in_key, Kolvo::Support::AttributeData* in_value) override;
    };
}

#endif
