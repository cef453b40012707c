/*
 * Sets up a driver, its environment and connections against an in-process test server, and turns
 * what comes back into plain text and structs for comparison. DataStore owns driver and
 * environment, Cluster owns the server with its hosts, and Connected joins the two into one
 * logged-in connection. OpenResult sends a statement over such a connection, and FetchAll reads
 * the result row by row through CellText. The fault helpers make the first host misbehave, and
 * ExpectUnreadableFirstAnswer checks the error that follows, taken apart by FailureOf.
 */
#include "DataStoreTestSupport.h"

#include "client/PelloxProtobufResultSet.h"
#include "client/TimestampFormat.h"
#include "datastore/QMGlobals.h"
#include "dsi/TestSettings.h"
#include "dsi/properties/DSIEnvPropertyKeys.h"
#include "support/AttributeData.h"
#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "support/SQLState.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace QMTest
{
    using Kolvo::Quillmarsh::QMWideFromUTF8;

    // Names and values are both converted from UTF-8 to the driver's wide strings, so tests can
    // write settings as plain literals.
    Kolvo::DSI::DSIConnSettingRequestMap MakeSettings(const SettingList& in_settings)
    {
        Kolvo::DSI::DSIConnSettingRequestMap settings;
        for (const std::pair<std::string, std::string>& setting : in_settings)
        {
            settings.emplace(QMWideFromUTF8(setting.first), Kolvo::Support::Variant(QMWideFromUTF8(setting.second)));
        }
        return settings;
    }

    SettingList LogIn(const std::string& in_hosts, const std::string& in_instance)
    {
        return SettingList{ { "UID", "pellox" }, { "PWD", "pellox" }, { "DATABASE", in_instance }, { "SERVER", in_hosts } };
    }

    // The order matters: the test settings are in place before the driver is constructed, and the
    // environment can only come from an existing driver.
    DataStore::DataStore()
    {
        KolvoTest::UseTestSettings();
        m_driver.reset(new Kolvo::Quillmarsh::QMDriver());
        m_environment.reset(m_driver->CreateEnvironment());
        // As the ODBC layer does for its environments: the calling API is ODBC.
        m_environment->SetProperty(Kolvo::DSI::DSI_ENV_API_TYPE, Kolvo::Support::AttributeData::MakeNewInt32AttributeData(0));
    }

    DataStore::~DataStore()
    {
        // Reverse of construction: the environment was created by the driver, so it goes first.
        m_environment.reset();
        m_driver.reset();
    }

    // Ownership of the new connection passes to the caller. It is not connected yet; Connected
    // shows the Connect call that must follow.
    std::unique_ptr<Kolvo::Quillmarsh::QMConnection> DataStore::NewConnection()
    {
        return std::unique_ptr<Kolvo::Quillmarsh::QMConnection>(
            dynamic_cast<Kolvo::Quillmarsh::QMConnection*>(m_environment->CreateConnection()));
    }

    Cluster::Cluster(size_t in_hosts)
    {
        for (size_t i = 0; i < in_hosts; ++i)
        {
            // Each host gets its own loopback address, the last part counting up from 2: three
            // hosts end in 2, 3 and 4.
            m_server.addHost("127.0.0." + std::to_string(2 + i));
        }
    }

    std::string Cluster::Hosts(const std::string& in_separator) const
    {
        return m_server.hostList(in_separator);
    }

    // Returns copies in recorded order, so a list taken earlier does not grow when more requests
    // arrive.
    std::vector<PelloxTest::RequestRecord> Cluster::Connects() const
    {
        std::vector<PelloxTest::RequestRecord> connects;
        for (const PelloxTest::RequestRecord& record : m_server.recorder().records())
        {
            if (record.kind == "CONNECT")
            {
                connects.push_back(record);
            }
        }
        return connects;
    }

    Connected::Connected(const std::string& in_serverVersion) : m_cluster(1)
    {
        // Set before Connect, so that the server already has this version when the driver logs in.
        Server().setServerVersion(in_serverVersion);
        m_connection = m_store.NewConnection();
        m_connection->Connect(MakeSettings(LogIn(m_cluster.Hosts())));
    }

    std::vector<std::string> Connected::Queries()
    {
        std::vector<std::string> texts;
        for (const PelloxTest::RequestRecord& record : Server().recorder().records())
        {
            if (record.kind == "QUERY")
            {
                texts.push_back(record.sql);
            }
        }
        return texts;
    }

    const std::vector<FirstAnswerFault>& FirstAnswerFaults()
    {
        // Built once on the first call, so the returned reference stays valid. Each row holds a
        // label, the fault's name, its argument (empty where it takes none) and the reason that
        // the driver's error must give.
        static const std::vector<FirstAnswerFault> faults = {
            { "garbage", "garbage", "", "its payload is not a message the driver can read" },
            { "empty payload", "empty-payload", "", "its payload is empty" },
            { "cut header", "cut", "0:header", "its frame header was cut short" },
            { "cut payload", "cut", "0:payload", "its frame was cut short" },
            { "closed before answering", "close-after-accept", "", "the connection ended before the server answered" },
        };
        return faults;
    }

    void ApplyHostFault(PelloxTest::TestServer& io_server, const FirstAnswerFault& in_fault)
    {
        // Two commands for host 0: the first selects the query as the place for the fault, the
        // second sets the fault itself.
        io_server.applyHostFault(0, "on", "query");
        io_server.applyHostFault(0, in_fault.Fault, in_fault.Value);
    }

    void ClearHostFaults(PelloxTest::TestServer& io_server)
    {
        io_server.applyHostFault(0, "clear");
    }

    void ExpectUnreadableFirstAnswer(DataStore& in_store, const FirstAnswerFault& in_fault, const std::function<void()>& in_call)
    {
        using namespace Kolvo::Support;
        // Points the driver at the message files beside the test binary. It must live until the
        // text is looked up in the catch block, so it is declared outside the try block.
        KolvoTest::ScopedSetting path("ERRORMESSAGESPATH", KolvoTest::TestBinaryDirectory());
        try
        {
            in_call();
            ADD_FAILURE() << "no error";
        }
        catch (ErrorException& e)
        {
            const Failure failure = FailureOf(e);
            EXPECT_EQ("QMFirstAnswerUnreadable", failure.Key);
            EXPECT_EQ("40003", failure.SqlState);
            EXPECT_EQ(101, failure.Component);
            // The reason must be the sole parameter. It returns in the full text below, between
            // the fixed sentence and the final full stop: "could not be read: its payload is
            // empty."
            EXPECT_EQ(std::vector<std::string>{ in_fault.Reason }, failure.Params);
            SharedPtr<IMessageSource> messages = in_store.Driver().GetMessageSource();
            EXPECT_EQ(101019, e.GetNativeErrorCode(messages, "en-US"));
            EXPECT_EQ(std::string("[Pellox][Quillmarsh] (101019) The server's first answer could not be read: ") + in_fault.Reason + ".",
                e.GetMessageText(messages, "en-US").GetAsAnsiString(ENC_UTF8));
        }
    }

    std::unique_ptr<Kolvo::Quillmarsh::QXResult> OpenResult(
        Kolvo::Quillmarsh::QMConnection& in_connection, const std::string& in_sql, xEvent* in_event)
    {
        std::unique_ptr<PelloxData::PelloxProtobufResultSet> stream(new PelloxData::PelloxProtobufResultSet());
        // The stream is filled through a reference and is still owned here, so it is freed when
        // the exception leaves this function.
        if (!in_connection.do_query(in_sql, *stream))
        {
            throw std::runtime_error("no host took the statement");
        }
        // The result takes over the stream; the local pointer is empty from here on.
        std::unique_ptr<Kolvo::Quillmarsh::QXResult> result(
            new Kolvo::Quillmarsh::QXResult(in_connection.GetLog(), std::move(stream), in_event));
        // The connection's timestamp format is passed on before the caller can read a row.
        result->SetTimestampFormat(static_cast<PelloxData::TimestampFormat>(in_connection.GetTimestampFormat()));
        return result;
    }

    std::string CellText(Kolvo::DSI::IResult& in_result, unsigned short in_column)
    {
        using namespace Kolvo::Support;
        SqlTypeMetadata* metadata = in_result.GetSelectColumns()->GetColumn(in_column)->GetMetadata();
        AutoPtr<SqlData> data = ProcessSingleton<SqlDataFactory>().CreateNewSqlData(metadata);
        // Cleared first, so that a null flag seen after the call was set by RetrieveData.
        data->SetNull(false);
        const bool more = in_result.RetrieveData(in_column, data.Get(), 0, -1);
        // An incomplete cell gives a marker instead of a partial value that could pass for the
        // whole one.
        if (more)
        {
            return "(more)";
        }
        if (data->IsNull())
        {
            return "NULL";
        }
        const void* buffer = data->GetBuffer();
        // to_chars writes no closing null character, so the strings below are cut at the end
        // pointer it returns.
        char number[64];
        char* end = number;
        switch (metadata->GetSqlType())
        {
            case SQL_INTEGER:
                return std::to_string(*static_cast<const int32_t*>(buffer));
            case SQL_SMALLINT:
                return std::to_string(*static_cast<const int16_t*>(buffer));
            case SQL_BIGINT:
                return std::to_string(*static_cast<const int64_t*>(buffer));
            case SQL_REAL:
                // Read as float, not widened: to_chars gives the shortest text that reads back to
                // the same value, so 0.1f prints as 0.1, while as a double it would print as
                // 0.10000000149011612.
                end = std::to_chars(number, number + sizeof(number), *static_cast<const float*>(buffer)).ptr;
                return std::string(number, end);
            case SQL_DOUBLE:
                end = std::to_chars(number, number + sizeof(number), *static_cast<const double*>(buffer)).ptr;
                return std::string(number, end);
            // Both the older and the newer ODBC code for a timestamp are accepted.
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIMESTAMP:
                return static_cast<const TDWTimestamp*>(buffer)->ToString(6, true);
            default:
                // Wide text is decoded with the column's own encoding and returned as UTF-8.
                // Everything else falls to the last line, which copies the bytes by length, so
                // null characters inside a value are kept.
                if (metadata->IsWideCharacterType())
                {
                    return kolvo_wstring(static_cast<const unsigned char*>(buffer), static_cast<int>(data->GetLength()), metadata->GetEncoding())
                        .GetAsAnsiString(ENC_UTF8);
                }
                return std::string(static_cast<const char*>(buffer), data->GetLength());
        }
    }

    // Columns are joined with "|" and each row ends in a newline: a row of 1 and a null gives
    // "1|NULL". A result without rows gives an empty string.
    std::string FetchAll(Kolvo::DSI::IResult& in_result)
    {
        std::string rows;
        const unsigned short columns = in_result.GetSelectColumns()->GetColumnCount();
        // The cursor has to move before the first read as well. The loop uses up the rows, so a
        // second call on the same result does not start over.
        while (in_result.Move(Kolvo::DSI::DSI_DIR_NEXT, 0))
        {
            for (unsigned short c = 0; c < columns; ++c)
            {
                rows += (c == 0 ? "" : "|") + CellText(in_result, c);
            }
            rows += "\n";
        }
        return rows;
    }

    Failure FailureOf(const Kolvo::Support::ErrorException& in_error)
    {
        using namespace Kolvo::Support;
        Failure failure;
        failure.Key = in_error.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
        // A state set on the error itself wins over the one derived from its key. The state object
        // is a temporary that ends with this statement, so its text has to be copied here.
        failure.SqlState = (in_error.HasCustomState() ? in_error.GetCustomState() : SQLState(in_error.GetStateKey())).c_str();
        failure.Component = in_error.GetComponentId();
        for (const kolvo_wstring& param : in_error.GetMessageParams())
        {
            failure.Params.push_back(param.GetAsAnsiString(ENC_UTF8));
        }
        return failure;
    }
}
