// Every interface of the data-store layer in one translation unit, driven
// through the in-memory data store; and the driver singleton with what
// reaches the driver through it (log, message source, location).
#include "TestDataStore.h"
#include "TestSettings.h"
#include "platform/DescriptorShortage.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/interfaces/ConnectionSettingInfo.h"
#include "dsi/interfaces/DSIOutputMetadataColumnTag.h"
#include "dsi/interfaces/DSITypes.h"
#include "dsi/interfaces/IBulkProcessor.h"
#include "dsi/interfaces/ICollation.h"
#include "dsi/interfaces/ICollator.h"
#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDataEngine.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/interfaces/ILikeMatcher.h"
#include "dsi/interfaces/IMetadataFilterFactory.h"
#include "dsi/interfaces/IParameterManager.h"
#include "dsi/interfaces/IParameterMetadata.h"
#include "dsi/interfaces/IParameterSet.h"
#include "dsi/interfaces/IParameterSetIter.h"
#include "dsi/interfaces/IParameterSetStatusSet.h"
#include "dsi/interfaces/IParameterSource.h"
#include "dsi/interfaces/IQueryExecutor.h"
#include "dsi/interfaces/IResult.h"
#include "dsi/interfaces/IResults.h"
#include "dsi/interfaces/IStatement.h"
#include "dsi/interfaces/ITransactionStateListener.h"
#include "dsi/interfaces/IWarningSource.h"
#include "dsi/log/DSILog.h"
#include "dsi/messages/DSIXmlMessageReader.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>

using namespace Kolvo::DSI;
using namespace KolvoTest;
using Kolvo::Support::AutoPtr;
using Kolvo::Support::ErrorException;
using Kolvo::Support::kolvo_wstring;

namespace
{
    std::string Narrow(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
    }

    // The text of the exception the body raises, loaded through the source.
    template <typename Body>
    std::string FailureText(Kolvo::Support::IMessageSource* in_source, Body in_body)
    {
        // Catches ErrorException and what derives from it. Another kind of exception passes
        // through and fails the test by itself.
        try
        {
            in_body();
        }
        catch (ErrorException& e)
        {
            return Narrow(e.GetMessageText(in_source, "en-US"));
        }
        // Cannot contain any of the texts the tests search for, so a body that does not throw
        // fails the check in the caller.
        return "<no failure>";
    }

    // A driver installed in the driver singleton for one test.
    class InstalledDriver
    {
    public:
        // 7 becomes the driver's instance id. The singleton is given a plain pointer, so the
        // driver has to outlive this object.
        explicit InstalledDriver(TestDriver& in_driver) { DSIDriverSingleton::SetInstance(&in_driver, 7); }
        ~InstalledDriver()
        {
            // Back to the sizes of a default driver, then no driver.
            TestDriver defaults;
            // Installing no driver would leave the last driver's chunk sizes in the singleton, and
            // they would leak into later tests. A driver with default properties overwrites them
            // first.
            DSIDriverSingleton::SetInstance(&defaults, 0);
            // Must come before the end of the destructor, because the singleton still points to
            // the local driver.
            DSIDriverSingleton::SetInstance(nullptr, 0);
        }
    };

    class DataStore : public ::testing::Test
    {
    protected:
        DataStore()
        {
            // Done before the driver is created, so that the driver starts under the test
            // settings.
            UseTestSettings();
            m_driver.reset(new TestDriver());
            TestTable people;
            people.m_columns = { { "NAME", SQL_WVARCHAR }, { "AGE", SQL_INTEGER } };
            // Cells are given as text, also for the integer column, and are converted on
            // retrieval. The default-constructed name in the second row stands for SQL NULL.
            people.m_rows = { { kolvo_wstring(L"Ann \u00e9t\u00e9"), kolvo_wstring(L"41") }, { kolvo_wstring(), kolvo_wstring(L"7") } };
            m_driver->GetDatabase()["people"] = people;
        }

        std::unique_ptr<TestDriver> m_driver;
    };
}

TEST_F(DataStore, QueryThroughTheInterfaces)
{
    // The Create calls hand over ownership, so each result goes into a unique_ptr. These are
    // destroyed in reverse order: executor, engine, statement and connection go before the
    // environment.
    std::unique_ptr<IEnvironment> environment(m_driver->CreateEnvironment());
    EXPECT_EQ(m_driver.get(), environment->GetParentDriver());
    EXPECT_EQ(3, environment->GetProperty(3)->GetInt32Value());
    std::unique_ptr<IConnection> connection(environment->CreateConnection());

    DSIConnSettingRequestMap settings;
    DSIConnSettingResponseMap missing;
    // With no settings at all, the one required setting is reported in the response map.
    connection->UpdateConnectionSettings(settings, missing);
    ASSERT_EQ(1u, missing.size());
    EXPECT_TRUE(missing.begin()->second->IsRequired());
    // The map holds plain pointers, and the caller has to free what they point to.
    delete missing.begin()->second;
    // Connection keys are compared without regard to case: "uid" satisfies the required "UID".
    settings[kolvo_wstring(L"uid")] = Kolvo::Support::Variant(kolvo_wstring(L"me"));
    settings[kolvo_wstring(L"DSN")] = Kolvo::Support::Variant(kolvo_wstring(L"test"));
    connection->Connect(settings);
    EXPECT_EQ("test", Narrow(connection->GetDataSourceName()));
    EXPECT_TRUE(connection->IsSensitiveAttribute(kolvo_wstring(L"pwd")));
    EXPECT_EQ(2u, connection->GetConnectionSettingInfo().size());

    std::unique_ptr<IStatement> statement(connection->CreateStatement());
    EXPECT_EQ(connection.get(), statement->GetParentConnection());
    std::unique_ptr<IDataEngine> engine(statement->CreateDataEngine());
    // Tells the engine that the statement will be executed directly; this comes before Prepare().
    engine->SetDirectExecute();
    std::unique_ptr<IQueryExecutor> executor(engine->Prepare(kolvo_wstring(L"SELECT * FROM people")));
    EXPECT_EQ(0, executor->GetNumParams());
    EXPECT_EQ(DSI_PUSHED_PARAM_GATHERED, executor->GetPushedParamMode());
    // The four arguments may be null here because the query has no parameters, as checked above.
    executor->Execute(nullptr, nullptr, nullptr, nullptr);

    // Results, result and columns are borrowed from the executor and not deleted here, so they are
    // used only while it lives.
    IResults* results = executor->GetResults();
    IResult* result = results->GetCurrentResult();
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(DSI_RESULT_SET, result->GetResultType());
    // Compares addresses: the result must refer to the shared object for an unknown statement, not
    // to an equal copy.
    EXPECT_EQ(&*ExecutedSQLInfo::UNKNOWN_STATEMENT, &result->GetExecutedSQLInfo());
    IColumns* columns = result->GetSelectColumns();
    ASSERT_EQ(2, columns->GetColumnCount());
    kolvo_wstring name;
    // Columns count from 0, so 1 is the second one.
    columns->GetColumn(1)->GetName(name);
    EXPECT_EQ("AGE", Narrow(name));
    result->SetCursorType(DSI_FORWARD_ONLY);

    // The wide column delivered in pieces equals the value in one piece.
    IConnection& c = *connection;
    // Each column gets a buffer object that fits its metadata. It is used again for the next row.
    AutoPtr<Kolvo::Support::SqlData> text = c.GetSqlDataFactory()->CreateNewSqlData(columns->GetColumn(0)->GetMetadata());
    AutoPtr<Kolvo::Support::SqlData> number = c.GetSqlDataFactory()->CreateNewSqlData(columns->GetColumn(1)->GetMetadata());
    // A new result stands before its first row; without this move there would be no row to read.
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    std::string pieces;
    long long offset = 0;
    bool more = true;
    while (more)
    {
        // Asks for at most 4 bytes from the offset on and returns whether more is left. With two
        // bytes per character the name's 7 characters make 14 bytes, which come as pieces of 4, 4,
        // 4 and 2.
        more = result->RetrieveData(0, text.Get(), offset, 4);
        pieces.append(static_cast<const char*>(text->GetBuffer()), text->GetLength());
        // Moves on by what was delivered, which can be less than what was asked for.
        offset += text->GetLength();
    }
    // A limit of -1 asks for the whole value, so nothing can be left and the result is false.
    ASSERT_FALSE(result->RetrieveData(0, text.Get(), 0, -1));
    EXPECT_EQ(std::string(static_cast<const char*>(text->GetBuffer()), text->GetLength()), pieces);
    // Compares bytes in the column's own encoding, because the expected value is independent of
    // how wide characters are stored.
    EXPECT_EQ(kolvo_wstring(L"Ann \u00e9t\u00e9").GetAsAnsiString(text->GetMetadata()->GetEncoding()), pieces);
    result->RetrieveData(1, number.Get(), 0, -1);
    int age = 0;
    // Copied instead of reading through a cast pointer, so the buffer's alignment does not matter.
    std::memcpy(&age, number->GetBuffer(), sizeof(age));
    EXPECT_EQ(41, age);

    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    // A null value has nothing left to deliver either, so false alone does not tell it from a
    // short value; IsNull() does.
    EXPECT_FALSE(result->RetrieveData(0, text.Get(), 0, -1));
    EXPECT_TRUE(text->IsNull());
    EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
    // There is no second result, and after this call there is no current one any more. The
    // borrowed result pointer is not used after this.
    EXPECT_FALSE(results->Next());
    EXPECT_EQ(nullptr, results->GetCurrentResult());

    // Catalog functions answer through the same result interface.
    std::unique_ptr<IResult> tables(engine->MakeNewMetadataResult(
        DSI_TABLES_METADATA, std::vector<Kolvo::Support::Variant>(), kolvo_wstring(L"\\"), kolvo_wstring(L"\""), false));
    EXPECT_TRUE(tables->Move(DSI_DIR_NEXT, 0));
    // The database holds one table, so the catalog result has a single row.
    EXPECT_FALSE(tables->Move(DSI_DIR_NEXT, 0));
}

TEST_F(DataStore, FailuresCarryTheirKeysAndTexts)
{
    // Points to the program's own message files, since the texts checked below come from there.
    KolvoTest::ScopedSetting path("ERRORMESSAGESPATH", TestBinaryDirectory());
    Kolvo::Support::IMessageSource* source = &m_driver->GetDSIMessageSource();
    std::unique_ptr<IEnvironment> environment(m_driver->CreateEnvironment());
    std::unique_ptr<IConnection> connection(environment->CreateConnection());
    // Sends an empty map, so Connect() itself has to refuse the missing setting; the earlier test
    // asked beforehand through UpdateConnectionSettings().
    EXPECT_NE(std::string::npos,
        FailureText(source, [&] { connection->Connect(DSIConnSettingRequestMap()); }).find("The required connection setting \"UID\" is missing."));
    EXPECT_NE(std::string::npos, FailureText(source, [&] { environment->GetProperty(4); }).find("The environment property 4 is not set."));
    EXPECT_NE(std::string::npos, FailureText(source, [&] { m_driver->GetProperty(99); }).find("The driver property 99 is not set."));

    // Made although Connect() has just failed: the in-memory store creates statements without an
    // open connection.
    std::unique_ptr<IStatement> statement(connection->CreateStatement());
    std::unique_ptr<IDataEngine> engine(statement->CreateDataEngine());
    // A query that starts with FAIL makes the test engine throw, with the rest of the query in the
    // message.
    EXPECT_NE(std::string::npos, FailureText(source, [&] { engine->Prepare(kolvo_wstring(L"FAIL on purpose")); }).find("General error: on purpose"));
    std::unique_ptr<IQueryExecutor> executor(engine->Prepare(kolvo_wstring(L"SELECT * FROM people")));

    // The interface's default refuses pushed parameters as an invalid operation of component 2.
    unsigned long long set = 0;
    unsigned short parameter = 0;
    try
    {
        executor->GetNextPushedParamRequested(set, parameter);
        // Reached when nothing was thrown, and then fails the test.
        FAIL();
    }
    catch (ErrorException& e)
    {
        EXPECT_EQ(Kolvo::Support::DSI_ERROR, e.GetComponentId());
        const std::string text = Narrow(e.GetMessageText(source, "en-US"));
        // Stops before the line number, so that changes to the header do not break the test.
        EXPECT_NE(std::string::npos, text.find("Invalid operation \"GetNextPushedParamRequested\" (dsi/interfaces/IQueryExecutor.h, line ")) << text;
    }

    statement->OnCancel();
    // The lambda runs at once and returns a copy of the exception, which can then be examined
    // outside the handler.
    ErrorException canceled = [&] {
        try
        {
            executor->Execute(nullptr, nullptr, nullptr, nullptr);
        }
        catch (ErrorException& e)
        {
            return e;
        }
        // Returned when Execute() did not throw. Its state is not HY008, so the next check fails.
        return ErrorException(Kolvo::Support::DIAG_GENERAL_ERROR, 0, kolvo_wstring(L"none"));
    }();
    EXPECT_STREQ("HY008", Kolvo::Support::GetDiagStateSqlState(canceled.GetStateKey()));
    // Comes before the executor is used again; the same executor then runs normally, so a cancel
    // does not spoil it for good.
    statement->ClearCancel();
    executor->Execute(nullptr, nullptr, nullptr, nullptr);
    IResult* result = executor->GetResults()->GetCurrentResult();
    // Value 1 is forced in by a cast, and the result has to refuse it with an error instead of
    // moving.
    EXPECT_NE(std::string::npos,
        FailureText(source, [&] { result->Move(static_cast<DSIDirection>(1), 0); }).find("The fetch direction 1 is not supported."));
    EXPECT_NE(std::string::npos,
        FailureText(source, [&] { result->SetCursorType(static_cast<DSICursorType>(1)); }).find("The cursor type 1 is not supported."));
    EXPECT_NE(std::string::npos, FailureText(source, [&] { result->MarkCell(0); }).find("Marking cells is not supported."));
}

TEST_F(DataStore, DriverSingletonCachesTheChunkSizes)
{
    // Holds only if earlier tests have cleaned up, which is why installed drivers go through
    // InstalledDriver.
    EXPECT_EQ(nullptr, DSIDriverSingleton::GetDSIDriver());
    // Property 9 feeds the size for retrieved data and property 8 the one for pushed parameters.
    // Both have to be set before the driver is installed, because the sizes are read at that
    // moment.
    m_driver->SetProperty(9, Kolvo::Support::AttributeData::MakeNewInt32AttributeData(4096));
    m_driver->SetProperty(8, Kolvo::Support::AttributeData::MakeNewInt32AttributeData(1000));
    {
        InstalledDriver installed(*m_driver);
        EXPECT_EQ(m_driver.get(), DSIDriverSingleton::GetDSIDriver());
        EXPECT_EQ(7u, m_driver->GetInstanceID());
        EXPECT_EQ(4096, DSIDriverSingleton::GetMaxRetrieveDataChunkSize());
        EXPECT_EQ(1000, DSIDriverSingleton::GetMaxPushParamDataChunkSize());
        // Neither property set above affects this size, so it keeps the default.
        EXPECT_EQ(65532, DSIDriverSingleton::GetMaxExtraRetrieveDataChunkSize());
        DSIDriverSingleton::SetInstance(nullptr, 0);
        EXPECT_EQ(nullptr, DSIDriverSingleton::GetDSIDriver());
        // The cached sizes outlast the driver they were read from.
        EXPECT_EQ(4096, DSIDriverSingleton::GetMaxRetrieveDataChunkSize());
    }
    // A driver without property 8: stored, then the read of 8 fails; 9 was read.
    TestDriver partial;
    partial.SetProperty(9, Kolvo::Support::AttributeData::MakeNewInt32AttributeData(2048));
    struct NoEight : TestDriver
    {
        Kolvo::Support::AttributeValue GetProperty(DSIDriverPropertyKey in_key) override
        {
            // Only key 8 fails. The others go to the base class, so the read of property 9
            // succeeds.
            if (in_key == 8)
            {
                throw DSIException(kolvo_wstring(L"DSIDriverPropNotFound"), std::vector<kolvo_wstring>(1, kolvo_wstring(L"8")));
            }
            return TestDriver::GetProperty(in_key);
        }
    } noEight;
    noEight.SetProperty(9, Kolvo::Support::AttributeData::MakeNewInt32AttributeData(2048));
    {
        // Installed and removed at once. The destructor brings the sizes back to their defaults,
        // so the 2048 checked below must come from noEight and not from a driver before it.
        InstalledDriver reset(partial);
    }
    EXPECT_THROW(DSIDriverSingleton::SetInstance(&noEight, 3), DSIException);
    // The exception does not undo the installation: driver and id are already stored, and the size
    // read before the failure is kept.
    EXPECT_EQ(&noEight, DSIDriverSingleton::GetDSIDriver());
    EXPECT_EQ(3u, noEight.GetInstanceID());
    EXPECT_EQ(2048, DSIDriverSingleton::GetMaxRetrieveDataChunkSize());
    {
        // The singleton still points to the local noEight. Putting another driver in and removing
        // it clears that pointer before noEight is destroyed.
        InstalledDriver clear(*m_driver);
    }
    EXPECT_EQ(nullptr, DSIDriverSingleton::GetDSIDriver());
    EXPECT_EQ(65532, DSIDriverSingleton::GetMaxRetrieveDataChunkSize());
}

TEST_F(DataStore, TheDriverLogHearsOfMessageProblems)
{
    TempDirectory directory;
    std::filesystem::create_directories(directory / "msgs/en-US");
    directory.Write("msgs/en-US/ODBCMessages.xml",
        "<Messages><Package ID=\"1\" DefaultComponent=\"ODBC\"><Error Key=\"Two\" NativeErrorCode=\"1\">%1% %1% %3%</Error>"
        "<Error Key=\"Bad\" NativeErrorCode=\"1\"><Error/></Error></Package></Messages>");
    // Must end in a slash here, and is set before the driver is installed, since relative message
    // paths are built on it.
    m_driver->SetDriverLocation(kolvo_wstring(directory.Path() + "/"));
    // From here on the message code can reach this driver's log and location through the
    // singleton. It stays in place until the test ends.
    InstalledDriver installed(*m_driver);
    // A relative message directory is below the driver's location.
    KolvoTest::ScopedSetting path("ERRORMESSAGESPATH", "msgs");
    const DSIXmlMessageReader reader(kolvo_wstring(L"QMMessages"), "fr-FR", true, nullptr);
    // The first path tried has the locale as a directory.
    EXPECT_EQ(directory.Path() + "/msgs/fr-FR/QMMessages.xml", Narrow(reader.GetCandidatePaths(false)[0]));

    // A reference to the driver's own log. Clearing it removes lines from the setup, so that the
    // counts below cover one lookup each.
    TestLog& log = m_driver->GetTestLog();
    log.Clear();
    kolvo_wstring text;
    // Two parameters meet the text "%1% %1% %3%". The first is used twice, the third does not
    // exist and stays as a marker, and the second is left over, which gives one warning each.
    m_driver->GetDSIMessageSource().LoadMessage(
        "en-US", kolvo_wstring(L"Two"), 1, { kolvo_wstring(L"a"), kolvo_wstring(L"b") }, text);
    EXPECT_EQ("[Kolvo][ODBC] (1) a a %3%", Narrow(text));
    const std::vector<std::string> warnings = log.GetLines();
    ASSERT_EQ(3u, warnings.size());
    // Warnings count parameters from 0, so %1% appears as index 0. The message is named by its
    // prefix up to the native code, and the comparison covers spaces and line break exactly.
    EXPECT_EQ("WARN  DSIMessageSource::GetParameterizedMessage: The parameter with index = 0 has been used multiple times in error"
              "                             message [Kolvo][ODBC] (1)\n.",
        warnings[0]);
    EXPECT_EQ("WARN  DSIMessageSource::GetParameterizedMessage: The parameter with index = 2 is out of range in error message "
              "[Kolvo][ODBC] (1)\n.",
        warnings[1]);
    EXPECT_EQ("WARN  DSIMessageSource::GetParameterizedMessage: The parameter with index = 1 has not been used in error message "
              "[Kolvo][ODBC] (1)\n.",
        warnings[2]);

    log.Clear();
    m_driver->GetDSIMessageSource().LoadMessage("en-US", kolvo_wstring(L"Bad"), 1, text);
    const std::vector<std::string> errors = log.GetLines();
    // Two separate lines are wanted, one from the element handler and one from the reader. Flags
    // are used because their order and any lines between them do not matter.
    bool nested = false;
    bool parsing = false;
    for (const std::string& line : errors)
    {
        nested = nested || line.find("ERROR ParserContext::StartElementHandler: Unexpected nested element 'Error' found under 'Error'") == 0;
        parsing = parsing || line.find("ERROR DSIXmlMessageReader::ParseXMLFile: Parsing error occurred at line 1") == 0;
    }
    EXPECT_TRUE(nested);
    EXPECT_TRUE(parsing);
    EXPECT_NE(std::string::npos, Narrow(text).find("XML_Parse() failed while parsing error message file."));

    // A file missing under both names is looked for once: two lines, then none.
    DSIXmlMessageReader missing(kolvo_wstring(L"Missing"), "en-US", true, nullptr);
    // Receives what the reader loads; it stays empty here, as there is no file to read.
    DSIMessageMap cache;
    bool found = false;
    for (int lookup = 0; lookup < 2; ++lookup)
    {
        log.Clear();
        EXPECT_FALSE(missing.GetErrorMessage(kolvo_wstring(L"A"), 1, nullptr, cache, found));
        size_t lines = 0;
        for (const std::string& line : log.GetLines())
        {
            // Counts just the lines about opening a file, so other debug output does not disturb
            // the result.
            lines += (line.find("DEBUG DSIXmlMessageReader::OpenFile: Could not open file '") == 0) ? 1 : 0;
        }
        // The first lookup tries both file names, one line each. The second must remember that
        // they are missing and not try again.
        EXPECT_EQ(lookup == 0 ? 2u : 0u, lines) << lookup;
    }

    // A file that cannot be opened for want of descriptors is not taken for
    // missing: the lookup that then finds descriptors free opens it. In a
    // child, whose descriptor limit is lowered (and whose settings are its
    // own).
    directory.Write("msgs/en-US/Short.xml",
        "<Messages><Package ID=\"1\" DefaultComponent=\"ODBC\"><Error Key=\"One\" NativeErrorCode=\"7\">one</Error></Package></Messages>");
    // The expected text has the return value and the found flag during the shortage, then the same
    // two afterwards, followed by the loaded message.
    EXPECT_EQ("0 0; 1 1 [ODBC] (7) one", RunInChild([&directory] {
        UseTestSettings();
        // An absolute path this time, so the child does not depend on the driver's location.
        Kolvo::Support::KolvoSettingReader::SetErrorMessagesPath(directory / "msgs");
        DSIXmlMessageReader reader(kolvo_wstring(L"Short"), "en-US", true, nullptr);
        DSIMessageMap cache;
        bool found = false;
        // Declared after the reader and the cache, so they are set up while descriptors are still
        // free.
        DescriptorShortage shortage;
        const std::string taken = shortage.Begin();
        if (!taken.empty())
        {
            // Returned in place of the result, so the comparison fails and shows why the shortage
            // could not be set up.
            return taken;
        }
        const bool whileShort = reader.GetErrorMessage(kolvo_wstring(L"One"), 1, nullptr, cache, found);
        // Frees descriptors before the same reader is asked again. Had it noted the file as
        // missing, as in the loop above, the second lookup would fail too.
        shortage.End();
        std::string result = std::to_string(whileShort) + " " + std::to_string(found) + "; ";
        const bool after = reader.GetErrorMessage(kolvo_wstring(L"One"), 1, nullptr, cache, found);
        // The cache is ordered by locale, component and key and holds text and code as a pair. No
        // prefix was passed, so the text starts with the component's name.
        return result + std::to_string(after) + " " + std::to_string(found) + " " +
            Narrow(cache["en-US"][1][kolvo_wstring(L"One")].first);
    }));

    // A log writes an error's text in its own locale once a driver exists.
    KolvoTest::ScopedSetting real("ERRORMESSAGESPATH", TestBinaryDirectory());
    TempDirectory logs;
    // Level and namespace are given directly, so this log does not depend on the log settings.
    DSILog fileLog(std::string(logs / "error.log"), Kolvo::Support::LOG_ERROR, "");
    // The driver is still installed, so the log can load the text through the driver's message
    // source instead of writing the exception's key.
    fileLog.LogError("", "C", "F", DSIException(kolvo_wstring(L"InvalidColumnName"), std::vector<kolvo_wstring>(1, kolvo_wstring(L"x"))));
    // Read while the log is still open: the line must have reached the file by the time LogError()
    // returns.
    EXPECT_NE(std::string::npos, TempDirectory::Read(logs / "error.log").find("C::F: [Kolvo][DSI] (")) << TempDirectory::Read(logs / "error.log");
    EXPECT_NE(std::string::npos, TempDirectory::Read(logs / "error.log").find("There is no column named \"x\"."));
}
