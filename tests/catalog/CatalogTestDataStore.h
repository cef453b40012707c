// A data store on the bases for the catalog tests: driver, environment,
// connection and statement as the bases make them, and a data engine whose
// metadata sources the tests supply; plus an in-memory metadata source.
#ifndef KOLVO_TESTS_CATALOG_CATALOGTESTDATASTORE_H
#define KOLVO_TESTS_CATALOG_CATALOGTESTDATASTORE_H

#include "catalog/DSIDataEngine.h"
#include "catalog/sources/DSIMetadataSource.h"
#include "dsi/DSIConnection.h"
#include "dsi/DSIDriver.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/DSIStatement.h"
#include "support/kolvo_wstring.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KolvoCatalogTest
{
    using Kolvo::Support::kolvo_wstring;

    class Driver : public Kolvo::DSI::DSIDriver
    {
    public:
        Kolvo::DSI::IEnvironment* CreateEnvironment() override;
    };

    class Environment : public Kolvo::DSI::DSIEnvironment
    {
    public:
        explicit Environment(Kolvo::DSI::IDriver* in_driver) : DSIEnvironment(in_driver) {}
        Kolvo::DSI::IConnection* CreateConnection() override;
        using DSIEnvironment::CreateConnection;
    };

    class Connection : public Kolvo::DSI::DSIConnection
    {
    public:
        explicit Connection(Kolvo::DSI::IEnvironment* in_environment) : DSIConnection(in_environment, true) {}

        void Connect(const Kolvo::DSI::DSIConnSettingRequestMap&) override {}
        Kolvo::DSI::IStatement* CreateStatement() override;
        void Disconnect() override {}
        bool PromptDialog(Kolvo::DSI::DSIConnSettingResponseMap&, Kolvo::DSI::DSIConnSettingRequestMap&, void*, Kolvo::DSI::PromptType) override
        {
            return false;
        }
        void UpdateConnectionSettings(const Kolvo::DSI::DSIConnSettingRequestMap&, Kolvo::DSI::DSIConnSettingResponseMap&) override {}

    protected:
        void DoReset() override {}
    };

    // The source a test hands the engine for a call; null for none.
    typedef std::function<Kolvo::DSI::DSIMetadataSource*(Kolvo::DSI::DSIMetadataTableID, Kolvo::DSI::DSIMetadataRestrictions&)>
        SourceMaker;

    class DataEngine : public Kolvo::DSI::DSIDataEngine
    {
    public:
        DataEngine(Kolvo::DSI::IStatement* in_statement, SourceMaker* in_sources) : DSIDataEngine(in_statement), m_sources(in_sources) {}

        Kolvo::DSI::IQueryExecutor* Prepare(const kolvo_wstring&) override { return nullptr; }
        Kolvo::DSI::DSIMetadataSource* MakeNewMetadataTable(
            Kolvo::DSI::DSIMetadataTableID in_tableId,
            Kolvo::DSI::DSIMetadataRestrictions& in_restrictions,
            const kolvo_wstring&,
            const kolvo_wstring&,
            bool) override
        {
            return (*m_sources) ? (*m_sources)(in_tableId, in_restrictions) : nullptr;
        }

        using DSIDataEngine::MapTypeValuesIfNecessary;

    private:
        SourceMaker* m_sources;
    };

    class Statement : public Kolvo::DSI::DSIStatement
    {
    public:
        explicit Statement(Kolvo::DSI::IConnection* in_connection) : DSIStatement(in_connection, true) {}
        Kolvo::DSI::IDataEngine* CreateDataEngine() override { return new DataEngine(this, &m_sources); }

        SourceMaker m_sources;
    };

    // Driver, environment (ODBC version and API kind as given), connection
    // (every name length 128) and statement, made in that order.
    struct CatalogDataStore
    {
        explicit CatalogDataStore(int in_odbcVersion = 3, int in_api = 0);
        ~CatalogDataStore();

        void SetConnectionProperty(int in_key, unsigned short in_value);
        void SetFiltering(bool in_isOn);
        // A new engine of the statement.
        std::unique_ptr<DataEngine> MakeEngine();

        std::unique_ptr<Driver> m_driver;
        std::unique_ptr<Kolvo::DSI::IEnvironment> m_environment;
        std::unique_ptr<Kolvo::DSI::IConnection> m_connection;
        std::unique_ptr<Statement> m_statement;
    };

    // A cell of a test row: a text, a 16-bit number or NULL.
    struct Cell
    {
        Cell() : m_isNull(true), m_isNumber(false), m_number(0) {}
        Cell(const wchar_t* in_text) : m_isNull(false), m_isNumber(false), m_text(in_text), m_number(0) {}
        Cell(short in_number) : m_isNull(false), m_isNumber(true), m_number(in_number) {}

        bool m_isNull;
        bool m_isNumber;
        kolvo_wstring m_text;
        short m_number;
    };

    typedef std::map<Kolvo::DSI::DSIOutputMetadataColumnTag, Cell> Row;

    // Rows in memory, read by tag; a tag a row lacks is NULL. Numbers are
    // written in the holder's width. Writes a NULL
    // cell by the null flag alone, as a source does, so the holder keeps the
    // previous row's bytes. Counts the rows it served.
    class TestMetadataSource : public Kolvo::DSI::DSIMetadataSource
    {
    public:
        TestMetadataSource(const Kolvo::DSI::DSIMetadataRestrictions& in_restrictions, std::vector<Row> in_rows) :
            DSIMetadataSource(in_restrictions), m_rows(std::move(in_rows))
        {
        }

        void CloseCursor() override { m_position = -1; ++m_closed; }
        bool GetMetadata(
            Kolvo::DSI::DSIOutputMetadataColumnTag in_column, Kolvo::Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        bool Move(Kolvo::DSI::DSIDirection, long long) override;
        long long GetRowCount() override { return m_rowCount; }

        const Kolvo::DSI::DSIMetadataRestrictions& Restrictions() const { return GetRestrictions(); }

        std::vector<Row> m_rows;
        long long m_position = -1;
        long long m_rowCount = -1;
        int m_closed = 0;
    };

    std::string Narrow(const kolvo_wstring& in_text);
}

#endif
