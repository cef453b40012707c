/*
 * Serves named in-memory tables through the data-store interfaces, so that the layers above them
 * can be driven in tests. Control runs down a chain of objects: the driver creates an environment,
 * which creates connections, then statements, data engines and query executors. Executing yields a
 * result that is stepped with Move and read with RetrieveData. Each object in that chain keeps a
 * plain pointer to its creator, so a parent must outlive its children. The tables live in the
 * driver and are shared by its connections, while a result works on its own copy of the rows.
 */
#include "TestDataStore.h"

#include "TestSettings.h"

#include "conversion/SqlConverterFactory.h"
#include "conversion/TypeConversionInfo.h"
#include "conversion/UtilityFactory.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/exceptions/OperationCanceledException.h"
#include "dsi/interfaces/ITransactionStateListener.h"
#include "platform/security/ICredentialFactory.h"
#include "platform/security/KolvoSecurity.h"
#include "support/CriticalSectionGuard.h"
#include "support/NumberConverter.h"
#include "support/SingletonWrapperT.h"
#include "typeddata/SqlCDataPool.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdarg>
#include <cstring>

namespace KolvoTest
{
    using namespace Kolvo::DSI;
    using Kolvo::Support::AutoPtr;
    using Kolvo::Support::SharedPtr;

    namespace
    {
        std::vector<kolvo_wstring> Param(const kolvo_wstring& in_text)
        {
            return std::vector<kolvo_wstring>(1, in_text);
        }

        // Turns a number into the one-element parameter list that DSIException takes, so Param(7)
        // gives a list holding the text "7". Smaller integer types, such as a property key or a
        // column index, widen to this overload.
        std::vector<kolvo_wstring> Param(long long in_number)
        {
            return Param(Kolvo::Support::NumberConverter::ConvertIntNativeToWString(in_number));
        }

        // The test data store has no custom attributes.
        [[noreturn]] void NoCustomProperty(int in_key, AttributeData* in_value = nullptr)
        {
            // The setters hand over their value together with the key. Since the throw leaves
            // nobody else to release it, it is deleted first; the getters pass no value, and
            // deleting null does nothing.
            delete in_value;
            throw DSIException(kolvo_wstring(L"CustomPropNotFound"), Param(in_key));
        }
    }

    // Formats one message and appends it as level, class, function and text. With class
    // "TestColumn", function "LogColumn" and text "ID", the line is the level's name followed by "
    // TestColumn::LogColumn: ID". The namespace argument is dropped.
    void TestLog::LogLine(
        Kolvo::Support::LogLevel in_level,
        const char*,
        const char* in_className,
        const char* in_functionName,
        const char* in_format,
        va_list in_arguments)
    {
        // vsnprintf ends the text within this buffer, so a message longer than 4095 characters is
        // cut, not overrun. Formatting works on the stack and needs no lock; the lock below covers
        // the append to the shared list.
        char text[4096];
        vsnprintf(text, sizeof(text), in_format, in_arguments);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.push_back(std::string(ConvertLogLevelToCString(in_level)) + " " + in_className + "::" + in_functionName + ": " + text);
    }

    // Returns a copy made under the lock, so a test can walk the lines while other threads go on
    // logging.
    std::vector<std::string> TestLog::GetLines()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_lines;
    }

    void TestLog::Clear()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.clear();
    }

    // Looks the key up and returns the value found. A missing key raises the message key this map
    // was built with, with the number as parameter: after the driver's property 8 is removed,
    // reading it raises DSIDriverPropNotFound with "8".
    AttributeValue TestProperties::Get(int in_key)
    {
        AttributeValue value;
        if (!m_values.Find(in_key, value))
        {
            throw DSIException(kolvo_wstring(m_notFoundKey), Param(in_key));
        }
        return value;
    }

    void TestProperties::Set(int in_key, AttributeData* in_value)
    {
        m_values.Set(in_key, in_value);
    }

    void TestProperties::Remove(int in_key)
    {
        // The map has no erase of its own: the others are published again.
        std::map<int, AttributeValue> kept = m_values.GetAll();
        // Works on the copy, which must be taken before Clear empties the map. Erasing a key that
        // is not there does nothing, so removing an unknown property just puts the same values
        // back.
        kept.erase(in_key);
        m_values.Clear();
        for (const std::pair<const int, AttributeValue>& entry : kept)
        {
            m_values.Set(entry.first, entry.second);
        }
    }

    // Replaces the content of the caller's map with clones of the current values. Values already
    // in the map are deleted first, so they must be heap objects that nothing else owns, or null.
    void TestProperties::Clone(std::map<int, AttributeData*>& out_copy)
    {
        for (auto& entry : out_copy)
        {
            delete entry.second;
        }
        out_copy.clear();
        for (const auto& entry : m_values.GetAll())
        {
            // Each value is cloned because the caller's map holds plain pointers that it must
            // delete itself; the originals stay with this property map.
            out_copy[entry.first] = entry.second->Clone();
        }
    }

    // The sink is shared by all drivers in the process and can be set before the first driver
    // exists, which is what lets it see the "driver created" event. While it is empty, no event is
    // sent.
    std::function<void(const std::string&)>& TestDriver::EventSink()
    {
        static std::function<void(const std::string&)> sink;
        return sink;
    }

    // Fills in the property values that a new driver starts with. Tests change them through
    // SetProperty and RemoveProperty.
    TestDriver::TestDriver() :
        m_log(Kolvo::Support::LOG_TRACE),
        m_messageSource(new DSIMessageSource(true)),
        m_properties(L"DSIDriverPropNotFound"),
        m_instanceId(0),
        m_unloading(false),
        m_location(TestBinaryDirectory())
    {
        m_properties.Set(7, AttributeData::MakeNewInt32AttributeData(65532));
        m_properties.Set(8, AttributeData::MakeNewInt32AttributeData(65532));
        m_properties.Set(9, AttributeData::MakeNewInt32AttributeData(65532));
        // The encodings are stored as 16-bit values, unlike the 32-bit ones above. Property 14
        // starts as UTF-8 and property 15 as little-endian UTF-16.
        m_properties.Set(14, AttributeData::MakeNewInt16AttributeData(Kolvo::Support::ENC_UTF8));
        m_properties.Set(15, AttributeData::MakeNewInt16AttributeData(Kolvo::Support::ENC_UTF16_LE));
        // Reported last, so a sink hears of the driver only once its members and default
        // properties are set.
        if (EventSink())
        {
            EventSink()("driver created");
        }
    }

    TestDriver::~TestDriver()
    {
        if (EventSink())
        {
            EventSink()("driver deleted");
        }
    }

    IEnvironment* TestDriver::CreateEnvironment()
    {
        return new TestEnvironment(this);
    }

    AutoPtr<Kolvo::Support::UtilityFactory> TestDriver::CreateUtilityFactory()
    {
        return AutoPtr<Kolvo::Support::UtilityFactory>(new Kolvo::Support::UtilityFactory());
    }

    // Credential support depends on the KolvoSecurity singleton. Without an instance the call
    // raises FuncNotSupported instead of returning an empty pointer; with one, the factory logs to
    // this driver's log.
    AutoPtr<Kolvo::Support::ICredentialFactory> TestDriver::CreateCredentialFactory()
    {
        Kolvo::Support::KolvoSecurity* security = Kolvo::Support::SingletonWrapperT<Kolvo::Support::KolvoSecurity>::s_instance;
        if (security == nullptr)
        {
            throw DSIException(kolvo_wstring(L"FuncNotSupported"));
        }
        return security->CreateCredentialFactory(&m_log);
    }

    TestEnvironment::TestEnvironment(TestDriver* in_driver) :
        m_driver(in_driver),
        m_listener(nullptr),
        m_properties(L"DSIEnvPropNotFound")
    {
        m_properties.Set(3, AttributeData::MakeNewInt32AttributeData(3));
    }

    SharedPtr<Kolvo::Support::IMessageSource> TestEnvironment::GetMessageSource()
    {
        return m_driver->GetMessageSource();
    }

    IConnection* TestEnvironment::CreateConnection()
    {
        return new TestConnection(this, m_driver);
    }

    IConnection* TestEnvironment::CreateConnection(Kolvo::Support::ICredentials*)
    {
        throw DSIException(kolvo_wstring(L"FuncNotSupported"));
    }

    // Builds the whole set of type and conversion helpers up front, so the getters in the header
    // merely hand out pointers that this connection owns.
    TestConnection::TestConnection(TestEnvironment* in_environment, TestDriver* in_driver) :
        m_environment(in_environment),
        m_driver(in_driver),
        m_listener(nullptr),
        m_transactions(nullptr),
        m_properties(L"DSIConnPropNotFound"),
        m_locale("en-US"),
        m_connected(false),
        m_canceled(false)
    {
        // The utility factory is needed just for this constructor and goes away at its end; the
        // objects it created are kept in the members.
        AutoPtr<Kolvo::Support::UtilityFactory> factory = m_driver->CreateUtilityFactory();
        m_converterFactory = factory->CreateSqlConverterFactory();
        m_dataFactory = factory->CreateSqlDataFactory();
        m_dataTypeUtilities = factory->CreateSqlDataTypeUtilities();
        m_typeMetadataFactory = factory->CreateSqlTypeMetadataFactory();
        m_cDataTypeUtilities = factory->CreateSqlCDataTypeUtilities();
        m_cTypeMetadataFactory = factory->CreateSqlCTypeMetadataFactory();
        // Built from plain pointers to three helpers created above, so it has to come after them.
        // The pool below likewise needs the C type metadata factory to exist already.
        m_typeConversionInfo.Attach(new Kolvo::Support::TypeConversionInfo(
            m_cDataTypeUtilities.Get(), m_dataTypeUtilities.Get(), m_converterFactory.Get()));
        m_cDataPool.Attach(new Kolvo::Support::SqlCDataPool(*m_cTypeMetadataFactory));
    }

    // Defined here and not in the header, because the helper classes are only forward-declared
    // there. In this file their full definitions are included, so the owning pointers can delete
    // them properly.
    TestConnection::~TestConnection()
    {
    }

    SharedPtr<Kolvo::Support::IMessageSource> TestConnection::GetMessageSource()
    {
        return m_driver->GetMessageSource();
    }

    // There is no transaction state in the store itself. Beginning, committing and rolling back
    // just tell the registered listener, and do nothing while none is registered.
    void TestConnection::BeginTransaction()
    {
        if (m_transactions != nullptr)
        {
            m_transactions->NotifyBegin();
        }
    }

    void TestConnection::Commit()
    {
        if (m_transactions != nullptr)
        {
            m_transactions->NotifyCommit(false);
        }
    }

    // Notifies the listener but restores no data: changes a test made to the driver's tables stay
    // as they are.
    void TestConnection::Rollback()
    {
        if (m_transactions != nullptr)
        {
            m_transactions->NotifyRollback(false);
        }
    }

    void TestConnection::ClonePropertyMap(std::map<DSIConnPropertyKey, AttributeData*>& out_properties)
    {
        m_properties.Clone(out_properties);
    }

    // Accepts any settings that contain "UID"; neither its value nor a password is checked. The
    // check comes before any member changes, so a refused attempt leaves the previous settings and
    // the connected flag alone.
    void TestConnection::Connect(const DSIConnSettingRequestMap& in_settings)
    {
        DSIConnSettingRequestMap::const_iterator user = in_settings.find(kolvo_wstring(L"UID"));
        if (user == in_settings.end())
        {
            throw DSIException(Kolvo::Support::DIAG_INVALID_AUTH_SPEC, kolvo_wstring(L"DSIReqSettingNotFound"), Param(kolvo_wstring(L"UID")));
        }
        m_settingInfo.clear();
        for (const auto& setting : in_settings)
        {
            // The current size serves as the next key, which numbers the settings 0, 1, 2 and so
            // on in the order of the request map. The map was cleared above, so a second Connect
            // starts again at 0.
            m_settingInfo[static_cast<unsigned int>(m_settingInfo.size())] = ConnectionSettingInfo{ setting.first, setting.second };
        }
        DSIConnSettingRequestMap::const_iterator dsn = in_settings.find(kolvo_wstring(L"DSN"));
        // A missing DSN resets the name to empty, so a name from an earlier Connect does not
        // linger. The locale below differs: without LOCALE it keeps its present value, "en-US" at
        // first.
        m_dataSourceName = (dsn == in_settings.end()) ? kolvo_wstring(L"") : dsn->second.GetWStringValue();
        DSIConnSettingRequestMap::const_iterator locale = in_settings.find(kolvo_wstring(L"LOCALE"));
        if (locale != in_settings.end())
        {
            m_locale = locale->second.GetStringValue();
        }
        m_connected = true;
    }

    IStatement* TestConnection::CreateStatement()
    {
        return new TestStatement(this);
    }

    AttributeValue TestConnection::GetCustomProperty(int in_key)
    {
        // NoCustomProperty never returns, so no return statement is needed here or in the other
        // custom property getters.
        NoCustomProperty(in_key);
    }

    Kolvo::Support::AttributeType TestConnection::GetCustomPropertyType(int in_key)
    {
        NoCustomProperty(in_key);
    }

    void TestConnection::SetCustomProperty(int in_key, AttributeData* in_value)
    {
        NoCustomProperty(in_key, in_value);
    }

    IMetadataFilterFactory* TestConnection::GetMetadataFilterFactory()
    {
        throw DSIException(kolvo_wstring(L"GenErr1"), Param(kolvo_wstring(L"The test data store has no catalog filters.")));
    }

    bool TestConnection::IsSensitiveAttribute(const kolvo_wstring& in_key)
    {
        return in_key.IsEqual(kolvo_wstring(L"UID"), false) || in_key.IsEqual(kolvo_wstring(L"PWD"), false);
    }

    // Applies the same "UID" test as Connect, so a request that gets no entry here also passes
    // that check. The response map is only added to; entries already in it are not cleared.
    void TestConnection::UpdateConnectionSettings(const DSIConnSettingRequestMap& in_requestMap, DSIConnSettingResponseMap& out_responseMap)
    {
        if (in_requestMap.find(kolvo_wstring(L"UID")) == in_requestMap.end())
        {
            Kolvo::Support::ConnectionSetting* setting = new Kolvo::Support::ConnectionSetting(Kolvo::Support::SETTING_REQUIRED);
            setting->SetLabel(kolvo_wstring(L"User"));
            out_responseMap[kolvo_wstring(L"UID")] = setting;
        }
    }

    // Gives the statement its two starting properties, both stored as native unsigned integers.
    // Reading any other key raises DSIStmtPropNotFound until it has been set.
    TestStatement::TestStatement(TestConnection* in_connection) :
        m_connection(in_connection),
        m_listener(nullptr),
        m_properties(L"DSIStmtPropNotFound"),
        m_canceled(false)
    {
        m_properties.Set(2, AttributeData::MakeNewUIntNativeAttributeData(0));
        m_properties.Set(6, AttributeData::MakeNewUIntNativeAttributeData(1));
    }

    SharedPtr<Kolvo::Support::IMessageSource> TestStatement::GetMessageSource()
    {
        return m_connection->GetMessageSource();
    }

    void TestStatement::ClonePropertyMap(std::map<DSIStmtPropertyKey, AttributeData*>& out_properties)
    {
        m_properties.Clone(out_properties);
    }

    IDataEngine* TestStatement::CreateDataEngine()
    {
        return new TestDataEngine(this);
    }

    AttributeValue TestStatement::GetCustomProperty(int in_key)
    {
        NoCustomProperty(in_key);
    }

    Kolvo::Support::AttributeType TestStatement::GetCustomPropertyType(int in_key)
    {
        NoCustomProperty(in_key);
    }

    void TestStatement::SetCustomProperty(int in_key, AttributeData* in_value)
    {
        NoCustomProperty(in_key, in_value);
    }

    // Builds a temporary one-column table of the names in the driver's database and wraps it as a
    // result. Restrictions, escape character and the other arguments are ignored, so the list is
    // never filtered. With tables "A" and "B" it has two rows, in the sorted order of the map.
    IResult* TestDataEngine::MakeNewMetadataResult(
        DSIMetadataTableID in_tableId, const std::vector<Kolvo::Support::Variant>&, const kolvo_wstring&, const kolvo_wstring&, bool)
    {
        if (in_tableId != DSI_TABLES_METADATA)
        {
            throw DSIException(kolvo_wstring(L"FuncNotSupported"));
        }
        TestTable names;
        names.m_columns.emplace_back("TABLE_NAME", SQL_VARCHAR);
        for (const auto& table : m_statement->GetConnection().GetDriver().GetDatabase())
        {
            names.m_rows.push_back(std::vector<kolvo_wstring>(1, kolvo_wstring(table.first)));
        }
        return new TestResult(m_statement->GetConnection(), names);
    }

    // Sorts the text by its prefix, which is compared exactly, including case and spaces. Text
    // shorter than a prefix simply does not match. "FAIL boom" raises GenErr1 with "boom" at this
    // point, before there is an executor to run.
    IQueryExecutor* TestDataEngine::Prepare(const kolvo_wstring& in_sql)
    {
        m_directExecute = false;
        const std::string sql = in_sql.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
        const std::string select = "SELECT * FROM ";
        const std::string fail = "FAIL ";
        if (sql.compare(0, fail.size(), fail) == 0)
        {
            throw DSIException(kolvo_wstring(L"GenErr1"), Param(kolvo_wstring(sql.substr(fail.size()))));
        }
        if (sql.compare(0, select.size(), select) == 0)
        {
            // Everything after the prefix is the table name, untrimmed: "SELECT * FROM T " looks
            // for a table named "T " and not "T".
            const std::string table = sql.substr(select.size());
            // Checking here makes an unknown table fail during preparation. Execute looks the name
            // up again and relies on it being present.
            if (m_statement->GetConnection().GetDriver().GetDatabase().count(table) == 0)
            {
                throw DSIException(kolvo_wstring(L"GenErr1"), Param(kolvo_wstring("no table " + table)));
            }
            return new TestQueryExecutor(m_statement, table);
        }
        // The empty table name tells Execute to produce a row count of 0 instead of rows.
        return new TestQueryExecutor(m_statement, "");
    }

    TestColumn::TestColumn(const std::string& in_name, AutoPtr<Kolvo::Support::SqlTypeMetadata> in_metadata) :
        m_name(in_name),
        m_metadata(std::move(in_metadata))
    {
    }

    TestColumn::~TestColumn()
    {
    }

    void TestColumn::LogColumn(Kolvo::Support::ILogger* in_log) const
    {
        in_log->LogTrace("KolvoTest", "TestColumn", "LogColumn", "%s", m_name.GetAsAnsiString(Kolvo::Support::ENC_UTF8).c_str());
    }

    // Columns are owned through the plain pointers given to Add and live exactly as long as this
    // object, so pointers returned by GetColumn must not be kept longer.
    TestColumns::~TestColumns()
    {
        for (TestColumn* column : m_columns)
        {
            delete column;
        }
    }

    // Indexes start at 0: with two columns, 0 and 1 are valid and 2 raises InvalidColumnNum.
    // RetrieveData relies on this check.
    IColumn* TestColumns::GetColumn(unsigned short in_index)
    {
        if (in_index >= m_columns.size())
        {
            throw DSIException(kolvo_wstring(L"InvalidColumnNum"), Param(in_index));
        }
        return m_columns[in_index];
    }

    void TestColumns::LogColumns(Kolvo::Support::ILogger* in_log)
    {
        for (TestColumn* column : m_columns)
        {
            column->LogColumn(in_log);
        }
    }

    // Copies the rows, so the result stays the same when the table changes later and may be built
    // from a local table, as the metadata result is. The connection is used only while
    // constructing, for its type metadata factory.
    TestResult::TestResult(TestConnection& in_connection, const TestTable& in_table) :
        m_isResultSet(true),
        m_rowCount(-1),
        m_rows(in_table.m_rows),
        m_dataNeeded(in_table.m_columns.size(), true),
        m_position(0),
        m_started(false)
    {
        for (const auto& column : in_table.m_columns)
        {
            // Columns are added in table order, so a column's index is also the index of its cell
            // within each row.
            m_columns.Add(new TestColumn(column.first, in_connection.GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(column.second)));
        }
    }

    TestResult::TestResult(long long in_rowCount) :
        m_isResultSet(false),
        m_rowCount(in_rowCount),
        m_position(0),
        m_started(false)
    {
    }

    // Records whether a column's data is wanted, growing the list if the index lies beyond it.
    // With two entries, setting column 4 to false makes five: 2 and 3 are filled with true and 4
    // becomes false.
    void TestResult::SetDataNeeded(unsigned short in_column, bool in_dataNeeded)
    {
        if (in_column >= m_dataNeeded.size())
        {
            // Adding 1u makes the sum an unsigned int, so the highest index, 65535, gives a size
            // of 65536.
            m_dataNeeded.resize(in_column + 1u, true);
        }
        m_dataNeeded[in_column] = in_dataNeeded;
    }

    bool TestResult::GetDataNeeded(unsigned short in_column)
    {
        return in_column < m_dataNeeded.size() && m_dataNeeded[in_column];
    }

    // Copies one cell of the current row into the holder and returns whether character data
    // remains after this piece. It needs a preceding Move that returned true; before the first row
    // or past the last one it raises FuncNotSupported.
    bool TestResult::RetrieveData(unsigned short in_column, Kolvo::Support::SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        if (!m_started || m_position >= m_rows.size())
        {
            throw DSIException(kolvo_wstring(L"FuncNotSupported"));
        }
        // GetColumn is called for its range check and throws on a bad index. The at() call then
        // guards against a row that has fewer cells than the table has columns.
        const kolvo_wstring& cell = m_rows[m_position].at(m_columns.GetColumn(in_column) == nullptr ? 0 : in_column);
        if (cell.IsNull())
        {
            io_data->SetNull(true);
            return false;
        }
        io_data->SetNull(false);
        Kolvo::Support::SqlTypeMetadata* metadata = io_data->GetMetadata();
        // An integer is delivered whole as four bytes: the offset and the maximum size are
        // ignored, and false says that nothing remains.
        if (metadata->GetSqlType() == SQL_INTEGER)
        {
            const int value = Kolvo::Support::NumberConverter::ConvertWStringToInt32(cell, true);
            std::memcpy(io_data->GetBuffer(), &value, sizeof(value));
            return false;
        }
        // The whole cell is encoded again on every call, and offset and size count bytes of that
        // encoding. A caller reading in pieces must therefore keep the same encoding throughout.
        const std::string bytes = cell.GetAsAnsiString(metadata->GetEncoding());
        // A negative offset is raised to 0 before the cast, which would otherwise turn it into a
        // huge number. An offset past the end becomes the end, giving an empty piece and false.
        const size_t offset = std::min(static_cast<size_t>(std::max(in_offset, 0LL)), bytes.size());
        size_t count = bytes.size() - offset;
        // A negative maximum means no limit. For "abcdef" in UTF-8 with offset 2 and maximum 3,
        // count drops from 4 to 3, so "cde" is copied and 5 < 6 returns true. The next call at
        // offset 5 copies "f" and returns false.
        if (in_maxSize >= 0 && count > static_cast<size_t>(in_maxSize))
        {
            count = static_cast<size_t>(in_maxSize);
        }
        io_data->SetLength(static_cast<unsigned int>(count));
        if (count > 0)
        {
            std::memcpy(io_data->GetBuffer(), bytes.data() + offset, count);
        }
        return offset + count < bytes.size();
    }

    void TestResult::MarkCell(unsigned short)
    {
        throw DSIException(kolvo_wstring(L"CellmarkingNotSupported"));
    }

    DSIResultType TestResult::GetResultType()
    {
        return m_isResultSet ? DSI_RESULT_SET : DSI_ROW_COUNT;
    }

    void TestResult::SetCursorType(DSICursorType in_cursorType)
    {
        if (in_cursorType != DSI_FORWARD_ONLY)
        {
            throw DSIException(kolvo_wstring(L"CursorTypeNotSupported"), Param(static_cast<long long>(in_cursorType)));
        }
    }

    // Steps forward one row; the offset is ignored and any other direction raises an error. For
    // two rows the calls return true, true, false, and further calls stay false.
    bool TestResult::Move(DSIDirection in_direction, long long)
    {
        if (in_direction != DSI_DIR_NEXT)
        {
            throw DSIException(kolvo_wstring(L"ResultSetTraverseDirNotSupported"), Param(static_cast<long long>(in_direction)));
        }
        // The first call lands on row 0 without advancing, which is why a separate flag is kept
        // beside the position. For an empty table 0 < 0 is false at once.
        if (!m_started)
        {
            m_started = true;
            m_position = 0;
        }
        else if (m_position < m_rows.size())
        {
            // Reached only while the position is inside the rows, so it stops at the row count and
            // cannot run past it.
            ++m_position;
        }
        return m_position < m_rows.size();
    }

    TestQueryExecutor::TestQueryExecutor(TestStatement* in_statement, const std::string& in_table) :
        m_statement(in_statement),
        m_table(in_table),
        m_canceled(false)
    {
    }

    // Produces the results that GetResults returns. Parameters and statuses are ignored. The table
    // is read now and not at preparation, so rows changed in between are seen.
    void TestQueryExecutor::Execute(
        Kolvo::Support::IWarningListener*, IParameterSetIter*, IParameterSetIter*, IParameterSetStatusSet*)
    {
        // Either flag stops the execution, the executor's own or the statement's. They are tested
        // once, before any work, and are not reset here; each stays set until its own ClearCancel.
        if (m_canceled || m_statement->IsCanceled())
        {
            throw OperationCanceledException(Kolvo::Support::ODBC_ERROR, kolvo_wstring(L"OperationCanceled"));
        }
        TestConnection& connection = m_statement->GetConnection();
        // at() depends on the table check made by Prepare and throws if the table has been removed
        // from the database since.
        TestResult* result = m_table.empty()
            ? new TestResult(0)
            : new TestResult(connection, connection.GetDriver().GetDatabase().at(m_table));
        m_results.Attach(new TestResults(result));
    }
}
