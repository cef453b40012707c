// A small in-memory data store on the data-store interfaces, for tests of the
// layers that drive a data store before the real one exists.
//
// Its database is a set of named tables of text cells (a null string is
// NULL), each column of type SQL_VARCHAR, SQL_WVARCHAR or SQL_INTEGER. The
// statement "SELECT * FROM <table>" returns a table's rows, "FAIL <text>"
// fails with GenErr1, and any other text is a row count of 0. The catalog
// function for tables lists the table names.
#ifndef KOLVO_TESTS_DSI_TESTDATASTORE_H
#define KOLVO_TESTS_DSI_TESTDATASTORE_H

#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDataEngine.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/interfaces/IQueryExecutor.h"
#include "dsi/interfaces/IResult.h"
#include "dsi/interfaces/IResults.h"
#include "dsi/interfaces/IStatement.h"
#include "dsi/log/DSILogger.h"
#include "dsi/messages/DSIMessageSource.h"
#include "support/AttributeValueMap.h"
#include "support/AutoPtr.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kolvo
{
namespace Support
{
    // Forward declarations are enough for the pointers and owning members below and keep the
    // conversion headers out of every test that includes this one. The source file includes the
    // full definitions.
    class SqlCDataPool;
    class SqlCDataTypeUtilities;
    class SqlCTypeMetadataFactory;
    class SqlConverterFactory;
    class SqlDataFactory;
    class SqlDataTypeUtilities;
    class SqlTypeMetadataFactory;
    class TypeConversionInfo;
}
}

namespace KolvoTest
{
    using Kolvo::Support::AttributeData;
    using Kolvo::Support::AttributeValue;
    using Kolvo::Support::kolvo_wstring;

    // Lines written by the data store's logs, formatted, in memory.
    class TestLog : public Kolvo::DSI::DSILogger
    {
    public:
        explicit TestLog(Kolvo::Support::LogLevel in_level) : DSILogger(in_level, "", "en-US") {}

        // May be called from several threads; the finished line is added under the mutex.
        void LogLine(
            Kolvo::Support::LogLevel in_level,
            const char* in_namespace,
            const char* in_className,
            const char* in_functionName,
            const char* in_format,
            va_list in_arguments) override;

        // Gives a snapshot, oldest line first; lines logged later do not appear in it.
        std::vector<std::string> GetLines();
        // Lets a test drop the lines of its set-up and then look only at what follows.
        void Clear();

    private:
        // Guards m_lines in LogLine, GetLines and Clear. Any new access to the list has to take it
        // too.
        std::mutex m_mutex;
        std::vector<std::string> m_lines;
    };

    // The content of one table, filled in directly by tests. Nothing checks its shape here: a row
    // needs a cell for each column, in column order, or reading the missing cell throws.
    struct TestTable
    {
        // Name and SQL type of each column.
        std::vector<std::pair<std::string, short>> m_columns;
        // One inner vector per row, holding its cells as text. Cells of an SQL_INTEGER column must
        // be numbers in text form, as they are converted only when read.
        std::vector<std::vector<kolvo_wstring>> m_rows;
    };

    // A property map as the data stores keep theirs; a key it lacks raises
    // the given message key.
    class TestProperties
    {
    public:
        explicit TestProperties(const wchar_t* in_notFoundKey) : m_notFoundKey(in_notFoundKey) {}
        AttributeValue Get(int in_key);
        // Adds the value or replaces the one under the same key. Tests and the interface setters
        // pass heap-allocated values, as the constructors in the source file do.
        void Set(int in_key, AttributeData* in_value);
        // Makes later reads of the key raise the not-found message, so a test can play a data
        // store that lacks the property.
        void Remove(int in_key);
        // The caller owns the clones put in the map and must delete them; whatever the map held
        // before is deleted.
        void Clone(std::map<int, AttributeData*>& out_copy);

    private:
        // Only the pointer is kept, so the text must outlive the map. The driver, environment,
        // connection and statement each pass a string literal.
        const wchar_t* m_notFoundKey;
        Kolvo::Support::AttributeValueMap<int> m_values;
    };

    // Root of the object chain and owner of what its children share: the log, the message source
    // and the tables. It has to outlive every environment and connection made from it.
    class TestDriver : public Kolvo::DSI::IDriver
    {
    public:
        // Called with "driver created" and "driver deleted"; for the start-up tests.
        static std::function<void(const std::string&)>& EventSink();

        TestDriver();
        ~TestDriver() override;

        // Returns a new environment that the driver does not keep track of, so releasing it is up
        // to the caller.
        Kolvo::DSI::IEnvironment* CreateEnvironment() override;
        // Environments, connections and statements return this same log from GetLog, so their
        // lines all end up in one list.
        Kolvo::Support::ILogger* GetDriverLog() override { return &m_log; }
        // No thread event handler is offered, so callers must expect null.
        Kolvo::Support::ThreadEventHandler GetEventHandler() override { return nullptr; }
        unsigned long long GetInstanceID() override { return m_instanceId; }
        Kolvo::Support::SharedPtr<Kolvo::Support::IMessageSource> GetMessageSource() override { return m_messageSource; }
        AttributeValue GetProperty(Kolvo::DSI::DSIDriverPropertyKey in_key) override { return m_properties.Get(in_key); }
        bool IsDriverUnloading() override { return m_unloading; }
        // One-way: nothing in this class sets the flag back to false.
        void SetDriverUnloadingFlag() override { m_unloading = true; }
        void SetInstanceID(unsigned long long in_instanceId) override { m_instanceId = in_instanceId; }
        Kolvo::Support::AutoPtr<Kolvo::Support::UtilityFactory> CreateUtilityFactory() override;
        Kolvo::Support::AutoPtr<Kolvo::Support::ICredentialFactory> CreateCredentialFactory() override;
        const kolvo_wstring& GetDriverLocation() override { return m_location; }

        // Gives the same object as GetDriverLog, but with its own type, so that tests can reach
        // GetLines and Clear.
        TestLog& GetTestLog() { return m_log; }
        Kolvo::DSI::DSIMessageSource& GetDSIMessageSource() { return *m_messageSource.Get(); }
        // Not part of the driver interface, which only reads properties. Together with
        // RemoveProperty it lets a test change what GetProperty reports.
        void SetProperty(int in_key, AttributeData* in_value) { m_properties.Set(in_key, in_value); }
        void RemoveProperty(int in_key) { m_properties.Remove(in_key); }
        void SetDriverLocation(const kolvo_wstring& in_location) { m_location = in_location; }
        // Returned by reference, so tests fill and change the tables in place. A change is seen by
        // the next Execute, while results already created keep their copied rows.
        std::map<std::string, TestTable>& GetDatabase() { return m_database; }

    private:
        TestLog m_log;
        Kolvo::Support::SharedPtr<Kolvo::DSI::DSIMessageSource> m_messageSource;
        TestProperties m_properties;
        unsigned long long m_instanceId;
        bool m_unloading;
        kolvo_wstring m_location;
        // Keyed by the exact table name that a statement must use. Being sorted, it also fixes the
        // order in which the catalog function lists the names.
        std::map<std::string, TestTable> m_database;
    };

    // Middle link between the driver and its connections. It adds its own properties and warning
    // listener and takes the log and message source from the driver.
    class TestEnvironment : public Kolvo::DSI::IEnvironment
    {
    public:
        explicit TestEnvironment(TestDriver* in_driver);

        Kolvo::Support::SharedPtr<Kolvo::Support::IMessageSource> GetMessageSource() override;
        Kolvo::Support::IWarningListener* GetWarningListener() override { return m_listener; }
        void RegisterWarningListener(Kolvo::Support::IWarningListener* in_listener) override { m_listener = in_listener; }
        Kolvo::DSI::IConnection* CreateConnection() override;
        // Connecting with credentials is not offered: this overload raises FuncNotSupported
        // whatever it is given.
        Kolvo::DSI::IConnection* CreateConnection(Kolvo::Support::ICredentials* in_credentials) override;
        Kolvo::Support::ILogger* GetLog() override { return m_driver->GetDriverLog(); }
        Kolvo::DSI::IDriver* GetParentDriver() override { return m_driver; }
        AttributeValue GetProperty(Kolvo::DSI::DSIEnvPropertyKey in_key) override { return m_properties.Get(in_key); }
        void SetProperty(Kolvo::DSI::DSIEnvPropertyKey in_key, AttributeData* in_value) override { m_properties.Set(in_key, in_value); }

    private:
        TestDriver* m_driver;
        // Not owned, and null until a listener is registered; registering another one replaces it.
        // The connection and the statement treat theirs the same way.
        Kolvo::Support::IWarningListener* m_listener;
        TestProperties m_properties;
    };

    // Holds the settings of one connection and owns the type and conversion helpers that callers
    // obtain from it. Creating it makes the helpers available; Connect is needed only for the
    // settings, the data source name and the connected flag.
    class TestConnection : public Kolvo::DSI::IConnection
    {
    public:
        TestConnection(TestEnvironment* in_environment, TestDriver* in_driver);
        ~TestConnection() override;

        Kolvo::Support::SharedPtr<Kolvo::Support::IMessageSource> GetMessageSource() override;
        Kolvo::Support::IWarningListener* GetWarningListener() override { return m_listener; }
        void RegisterWarningListener(Kolvo::Support::IWarningListener* in_listener) override { m_listener = in_listener; }

        void BeginTransaction() override;
        // The caller owns the clones. They are independent of this connection, so later property
        // changes do not show in them.
        void ClonePropertyMap(std::map<Kolvo::DSI::DSIConnPropertyKey, AttributeData*>& out_properties) override;
        void Commit() override;
        // Needs "UID"; remembers every setting.
        void Connect(const Kolvo::DSI::DSIConnSettingRequestMap& in_settings) override;
        Kolvo::DSI::IStatement* CreateStatement() override;
        // Clears the flag alone: settings, data source name, locale and properties stay until the
        // next Connect or SetProperty changes them.
        void Disconnect() override { m_connected = false; }
        AttributeValue GetCustomProperty(int in_key) override;
        Kolvo::Support::AttributeType GetCustomPropertyType(int in_key) override;
        kolvo_wstring GetDataSourceName() override { return m_dataSourceName; }
        std::string GetLocale() override { return m_locale; }
        Kolvo::Support::ILogger* GetLog() override { return m_driver->GetDriverLog(); }
        // No catalog filters before the catalog framework exists: raises GenErr1.
        Kolvo::DSI::IMetadataFilterFactory* GetMetadataFilterFactory() override;
        Kolvo::DSI::IEnvironment* GetParentEnvironment() override { return m_environment; }
        AttributeValue GetProperty(Kolvo::DSI::DSIConnPropertyKey in_key) override { return m_properties.Get(in_key); }
        // Reads the keys in order into out_values, which must have room for in_count entries. The
        // first missing key raises DSIConnPropNotFound, leaving the entries before it written and
        // the rest untouched. A count of 0 does nothing.
        void GetProperties(const Kolvo::DSI::DSIConnPropertyKey* in_keys, size_t in_count, AttributeValue* out_values) override
        {
            for (size_t i = 0; i < in_count; ++i)
            {
                out_values[i] = m_properties.Get(in_keys[i]);
            }
        }
        // No bulk converters are provided, in line with the results, which report that bulk
        // fetching is not supported.
        Kolvo::DSI::ISqlToCBulkConverterFactory* GetSqlToCBulkConverterFactory() override { return nullptr; }
        // This and the helper getters after it return pointers that the connection keeps owning.
        // They are valid until it is destroyed and must not be deleted.
        Kolvo::Support::SqlConverterFactory* GetSqlConverterFactory() override { return m_converterFactory.Get(); }
        Kolvo::Support::SqlDataFactory* GetSqlDataFactory() override { return m_dataFactory.Get(); }
        Kolvo::Support::SqlDataTypeUtilities* GetSqlDataTypeUtilities() override { return m_dataTypeUtilities.Get(); }
        Kolvo::Support::SqlTypeMetadataFactory* GetSqlTypeMetadataFactory() override { return m_typeMetadataFactory.Get(); }
        Kolvo::Support::SqlCDataTypeUtilities* GetSqlCDataTypeUtilities() override { return m_cDataTypeUtilities.Get(); }
        Kolvo::Support::SqlCTypeMetadataFactory* GetSqlCTypeMetadataFactory() override { return m_cTypeMetadataFactory.Get(); }
        Kolvo::Support::TypeConversionInfo* GetTypeConversionInfo() override { return m_typeConversionInfo.Get(); }
        Kolvo::Support::SqlCDataPool* GetSqlCDataPool() override { return m_cDataPool.Get(); }
        // Answers false for every key, matching the custom property methods, which raise
        // CustomPropNotFound for every key.
        bool IsCustomProperty(int) override { return false; }
        bool IsSensitiveAttribute(const kolvo_wstring& in_key) override;
        // Shows no dialog and leaves both maps as they are; false is returned at once.
        bool PromptDialog(
            Kolvo::DSI::DSIConnSettingResponseMap&, Kolvo::DSI::DSIConnSettingRequestMap&, void*, Kolvo::DSI::PromptType) override
        {
            return false;
        }
        // Replaces the listener that BeginTransaction, Commit and Rollback notify; null switches
        // the notifications off. It is not owned and must stay valid while registered.
        void RegisterTransactionStateListener(Kolvo::DSI::ITransactionStateListener* in_listener) override { m_transactions = in_listener; }
        void Reset() override {}
        void Rollback() override;
        void SetCustomProperty(int in_key, AttributeData* in_value) override;
        void SetProperty(Kolvo::DSI::DSIConnPropertyKey in_key, AttributeData* in_value) override { m_properties.Set(in_key, in_value); }
        // There is no dialect of its own, so the text comes back unchanged.
        void ToNativeSQL(const kolvo_wstring& in_sql, kolvo_wstring& out_nativeSql) override { out_nativeSql = in_sql; }
        // Asks for "UID" while the request lacks it.
        void UpdateConnectionSettings(
            const Kolvo::DSI::DSIConnSettingRequestMap& in_requestMap, Kolvo::DSI::DSIConnSettingResponseMap& out_responseMap) override;
        void OnCancel() override { m_canceled = true; }
        void ClearCancel() override { m_canceled = false; }
        // Returns a copy of the settings from the last successful Connect, numbered from 0, with
        // the values as they were given.
        std::map<unsigned int, Kolvo::DSI::ConnectionSettingInfo> GetConnectionSettingInfo() override { return m_settingInfo; }
        void SetAppDialogInfo(bool, void*) override {}

        // Gives the driver with its own type, which the statement's engine and executor need to
        // reach the tables.
        TestDriver& GetDriver() { return *m_driver; }
        bool IsConnected() const { return m_connected; }

    private:
        TestEnvironment* m_environment;
        TestDriver* m_driver;
        Kolvo::Support::IWarningListener* m_listener;
        Kolvo::DSI::ITransactionStateListener* m_transactions;
        TestProperties m_properties;
        // Keys run from 0 without gaps, in the order in which the request map was walked.
        std::map<unsigned int, Kolvo::DSI::ConnectionSettingInfo> m_settingInfo;
        kolvo_wstring m_dataSourceName;
        std::string m_locale;
        bool m_connected;
        std::atomic<bool> m_canceled;
        // The order of these members matters. They are destroyed from last to first, so the
        // conversion info and the data pool, which were built from the helpers declared above
        // them, go before those helpers.
        Kolvo::Support::AutoPtr<Kolvo::Support::SqlConverterFactory> m_converterFactory;
        Kolvo::Support::AutoPtr<Kolvo::Support::SqlDataFactory> m_dataFactory;
        Kolvo::Support::AutoPtr<Kolvo::Support::SqlDataTypeUtilities> m_dataTypeUtilities;
        Kolvo::Support::AutoPtr<Kolvo::Support::SqlTypeMetadataFactory> m_typeMetadataFactory;
        Kolvo::Support::AutoPtr<Kolvo::Support::SqlCDataTypeUtilities> m_cDataTypeUtilities;
        Kolvo::Support::AutoPtr<Kolvo::Support::SqlCTypeMetadataFactory> m_cTypeMetadataFactory;
        Kolvo::Support::AutoPtr<Kolvo::Support::TypeConversionInfo> m_typeConversionInfo;
        Kolvo::Support::AutoPtr<Kolvo::Support::SqlCDataPool> m_cDataPool;
    };

    // Carries the properties and the cancel flag of one statement and creates its data engine. Log
    // and message source come from the connection, which must outlive it.
    class TestStatement : public Kolvo::DSI::IStatement
    {
    public:
        explicit TestStatement(TestConnection* in_connection);

        Kolvo::Support::SharedPtr<Kolvo::Support::IMessageSource> GetMessageSource() override;
        Kolvo::Support::IWarningListener* GetWarningListener() override { return m_listener; }
        void RegisterWarningListener(Kolvo::Support::IWarningListener* in_listener) override { m_listener = in_listener; }

        void ClonePropertyMap(std::map<Kolvo::DSI::DSIStmtPropertyKey, AttributeData*>& out_properties) override;
        Kolvo::DSI::IDataEngine* CreateDataEngine() override;
        AttributeValue GetCustomProperty(int in_key) override;
        Kolvo::Support::AttributeType GetCustomPropertyType(int in_key) override;
        Kolvo::Support::ILogger* GetLog() override { return m_connection->GetLog(); }
        // No substitute value is ever proposed. That fits IsValueSupported, which accepts every
        // value for every property.
        AttributeData* GetNewSimilarValue(Kolvo::DSI::DSIStmtPropertyKey, AttributeData*) override { return nullptr; }
        Kolvo::DSI::IConnection* GetParentConnection() override { return m_connection; }
        AttributeValue GetProperty(Kolvo::DSI::DSIStmtPropertyKey in_key) override { return m_properties.Get(in_key); }
        bool IsCustomProperty(int) override { return false; }
        bool IsValueSupported(Kolvo::DSI::DSIStmtPropertyKey, AttributeData*) override { return true; }
        void NotifyCursorNameChange(const kolvo_wstring& in_cursorName) override { m_cursorName = in_cursorName; }
        void SetCustomProperty(int in_key, AttributeData* in_value) override;
        void SetProperty(Kolvo::DSI::DSIStmtPropertyKey in_key, AttributeData* in_value) override { m_properties.Set(in_key, in_value); }
        // Sets a flag that stays on until ClearCancel. Executors of this statement test it at the
        // start of Execute, so a result already produced is not affected.
        void OnCancel() override { m_canceled = true; }
        void ClearCancel() override { m_canceled = false; }
        // No query timeout here: never a deadline.
        void StartCallDeadline(const std::optional<std::chrono::steady_clock::time_point>&) override {}
        void ClearCallDeadline() override {}
        // Returns a reference into this statement. The deadline keeps its default state, since
        // starting and clearing a call deadline do nothing here.
        const Kolvo::Support::Deadline& GetCallDeadline() const override { return m_callDeadline; }

        bool IsCanceled() const { return m_canceled; }
        TestConnection& GetConnection() { return *m_connection; }

    private:
        TestConnection* m_connection;
        Kolvo::Support::IWarningListener* m_listener;
        TestProperties m_properties;
        kolvo_wstring m_cursorName;
        // Atomic, so one thread can cancel while another one is executing. The executor's own flag
        // is atomic for the same reason.
        std::atomic<bool> m_canceled;
        Kolvo::Support::Deadline m_callDeadline;
    };

    // Turns statement text into executors and answers the catalog call. It holds no data itself
    // and reaches the tables through statement, connection and driver.
    class TestDataEngine : public Kolvo::DSI::IDataEngine
    {
    public:
        explicit TestDataEngine(TestStatement* in_statement) : m_statement(in_statement), m_directExecute(false) {}

        // Tables only: one column TABLE_NAME.
        Kolvo::DSI::IResult* MakeNewMetadataResult(
            Kolvo::DSI::DSIMetadataTableID in_tableId,
            const std::vector<Kolvo::Support::Variant>& in_restrictions,
            const kolvo_wstring& in_escapeChar,
            const kolvo_wstring& in_identifierQuoteChar,
            bool in_metadataID) override;
        // Returns a new executor that the engine does not keep. Errors in the text are raised here
        // and not at execution.
        Kolvo::DSI::IQueryExecutor* Prepare(const kolvo_wstring& in_sql) override;
        void SetDirectExecute() override { m_directExecute = true; }

    private:
        TestStatement* m_statement;
        bool m_directExecute;
    };

    // Describes one column by its name and type metadata. The other answers are constants, the
    // same for every column whatever its type, so tests should not expect them to follow the data.
    class TestColumn : public Kolvo::DSI::IColumn
    {
    public:
        // Takes over the metadata object, which GetMetadata then lends out without giving it up.
        TestColumn(const std::string& in_name, Kolvo::Support::AutoPtr<Kolvo::Support::SqlTypeMetadata> in_metadata);
        ~TestColumn() override;

        unsigned int GetColumnSize() const override { return 255; }
        int GetSearchable() const override { return 3; }
        void GetLabel(kolvo_wstring& out_label) const override { out_label = m_name; }
        void GetName(kolvo_wstring& out_name) const override { out_name = m_name; }
        // Table, catalog and schema names are left empty, even for the columns of a named table.
        void GetTableName(kolvo_wstring& out_tableName) const override { out_tableName = kolvo_wstring(L""); }
        void GetCatalogName(kolvo_wstring& out_catalogName) const override { out_catalogName = kolvo_wstring(L""); }
        void GetSchemaName(kolvo_wstring& out_schemaName) const override { out_schemaName = kolvo_wstring(L""); }
        Kolvo::Support::SqlTypeMetadata* GetMetadata() const override { return m_metadata.Get(); }
        Kolvo::DSI::DSIColumnMetadata* GetColumnMetadata() const override { return nullptr; }
        int GetUpdatable() const override { return 0; }
        void LogColumn(Kolvo::Support::ILogger* in_log) const override;
        bool IsAutoUnique() const override { return false; }
        bool IsCaseSensitive() const override { return true; }
        Kolvo::DSI::DSINullable IsNullable() const override { return Kolvo::DSI::DSI_NULLABLE; }
        bool IsUnnamed() const override { return false; }
        bool IsSortable() const override { return true; }
        int GetCollatingCoercibility() const override { return 2; }
        Kolvo::Support::SharedPtr<Kolvo::DSI::ICollation> GetCollation() const override { return Kolvo::Support::SharedPtr<Kolvo::DSI::ICollation>(); }
        Kolvo::Support::AutoPtr<Kolvo::Support::IHasher> CreateHasher(unsigned int) const override
        {
            return Kolvo::Support::AutoPtr<Kolvo::Support::IHasher>();
        }

    private:
        kolvo_wstring m_name;
        Kolvo::Support::AutoPtr<Kolvo::Support::SqlTypeMetadata> m_metadata;
    };

    // The ordered column list of a result. It owns its columns, and their positions are the
    // indexes that RetrieveData uses.
    class TestColumns : public Kolvo::DSI::IColumns
    {
    public:
        ~TestColumns() override;
        Kolvo::DSI::IColumn* GetColumn(unsigned short in_index) override;
        unsigned short GetColumnCount() override { return static_cast<unsigned short>(m_columns.size()); }
        void LogColumns(Kolvo::Support::ILogger* in_log) override;
        // Takes ownership of a heap-allocated column. Its index is the number of columns added
        // before it.
        void Add(TestColumn* in_column) { m_columns.push_back(in_column); }

    private:
        std::vector<TestColumn*> m_columns;
    };

    // A result set over rows, or a row count when there are no columns.
    class TestResult : public Kolvo::DSI::IResult
    {
    public:
        TestResult(TestConnection& in_connection, const TestTable& in_table);
        explicit TestResult(long long in_rowCount);

        // Fetches nothing and reports 0 rows, consistent with IsBulkFetchSupported. Rows are read
        // through Move and RetrieveData.
        unsigned long long BulkFetch(unsigned long long, const std::vector<Kolvo::DSI::IBulkProcessor*>&) override { return 0; }
        // Puts the position past the last row, so on a result already being read RetrieveData
        // raises an error and Move returns false.
        void CloseCursor() override { m_position = m_rows.size(); }
        void SetDataNeeded(unsigned short in_column, bool in_dataNeeded) override;
        // True for the table's columns unless switched off. An index beyond the recorded ones
        // gives false, which is the case for every index of a row count until SetDataNeeded is
        // called.
        bool GetDataNeeded(unsigned short in_column) override;
        // Character columns in the holder's encoding, from the byte offset;
        // SQL_INTEGER as a 32-bit integer.
        bool RetrieveData(unsigned short in_column, Kolvo::Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        void MarkCell(unsigned short in_column) override;
        Kolvo::DSI::DSIResultType GetResultType() override;
        bool HasRowCount() override { return true; }
        // For a result set this is the full number of rows, known before any Move and independent
        // of the position. The stored count is used only for results without columns.
        long long GetRowCount() override { return m_isResultSet ? static_cast<long long>(m_rows.size()) : m_rowCount; }
        // Null for a row count, so callers have to check GetResultType or the pointer before using
        // the columns.
        Kolvo::DSI::IColumns* GetSelectColumns() override { return m_isResultSet ? &m_columns : nullptr; }
        bool IsBulkFetchSupported(std::set<unsigned int>&) override { return false; }
        // Accepts forward-only cursors and raises CursorTypeNotSupported for others, in keeping
        // with Move, which only goes to the next row.
        void SetCursorType(Kolvo::DSI::DSICursorType in_cursorType) override;
        void SetFetchRowsetSize(unsigned long long) override {}
        bool Move(Kolvo::DSI::DSIDirection in_direction, long long in_offset) override;

    private:
        bool m_isResultSet;
        long long m_rowCount;
        TestColumns m_columns;
        std::vector<std::vector<kolvo_wstring>> m_rows;
        std::vector<bool> m_dataNeeded;
        // Before the first row: the row count; then 0-based, past the end: size.
        size_t m_position;
        // Tells "before the first row" apart from "on row 0", as the position is 0 in both cases.
        // It is set by the first Move and never cleared.
        bool m_started;
    };

    // Presents a single result as a list of results. Index 0 is that result and any later index is
    // past the end.
    class TestResults : public Kolvo::DSI::IResults
    {
    public:
        explicit TestResults(TestResult* in_result) : m_result(in_result), m_index(0) {}
        Kolvo::DSI::IResult* GetCurrentResult() override { return (m_index == 0) ? m_result.Get() : nullptr; }
        unsigned long long GetResultsCount() override { return 1; }
        // There is no second result, so the first call moves the index from 0 to 1 and returns
        // false; GetCurrentResult then gives null until Reset.
        bool Next() override { return ++m_index == 0; }
        // Makes the result current again but does not rewind it: its row position stays where
        // reading left off.
        void Reset() override { m_index = 0; }

    private:
        // Owned here, so pointers from GetCurrentResult are valid only as long as this object.
        Kolvo::Support::AutoPtr<TestResult> m_result;
        size_t m_index;
    };

    // Runs one prepared statement. Execute must come before GetResults, and a repeated Execute
    // builds a fresh result positioned before its first row.
    class TestQueryExecutor : public Kolvo::DSI::IQueryExecutor
    {
    public:
        TestQueryExecutor(TestStatement* in_statement, const std::string& in_table);

        // Separate from the statement's flag: clearing one leaves the other set, and Execute
        // refuses to run while either is on.
        void CancelExecute() override { m_canceled = true; }
        void ClearCancel() override { m_canceled = false; }
        // Statements take no parameters, as GetNumParams reports, so this method and the two for
        // pushed data have nothing to do.
        void PopulateParameters(Kolvo::DSI::IParameterManager*) override {}
        void PushParamData(unsigned long long, Kolvo::DSI::IParameterSource*) override {}
        void FinalizePushedParamData() override {}
        // A canceled execution raises OperationCanceled.
        void Execute(
            Kolvo::Support::IWarningListener* in_listener,
            Kolvo::DSI::IParameterSetIter* in_inputs,
            Kolvo::DSI::IParameterSetIter* in_outputs,
            Kolvo::DSI::IParameterSetStatusSet* io_statuses) override;
        // The executor keeps ownership, so the pointer must not be deleted or used after the
        // executor is gone.
        Kolvo::DSI::IResults* GetResults() override { return m_results.Get(); }
        unsigned short GetNumParams() override { return 0; }

    private:
        TestStatement* m_statement;
        // Name of the table to read, or empty for a statement that yields just a row count of 0.
        std::string m_table;
        std::atomic<bool> m_canceled;
        Kolvo::Support::AutoPtr<TestResults> m_results;
    };
}

#endif
