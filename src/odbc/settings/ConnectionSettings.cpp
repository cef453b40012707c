/*
 * Keeps the settings of one connection while it is being set up. Two maps run side by side:
 * m_requestMap holds plain values for the data store, m_outputMap holds them as written in a
 * connection string. Loading a string or a data source fills the request; UpdateSettings shows it
 * to the data store and sorts the answer into required, optional and processed settings. What is
 * still required comes from AddAdditionalSettings or the dialog, and the result string lists
 * either the open settings or the finished connection. Values pass through Shown before they are
 * logged.
 */
#include "odbc/settings/ConnectionSettings.h"

#include "dsi/SettingMasker.h"
#include "dsi/interfaces/IConnection.h"
#include "odbc/connection/Connection.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/settings/ODBCIniReader.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "support/ErrorLocation.h"
#include "support/ILogger.h"
#include "support/InvalidArgumentException.h"
#include "support/SupportError.h"
#include "support/Trace.h"

#include <cstdarg>
#include <cstdio>

KOLVO_TRACE_FILE("odbc/settings/ConnectionSettings");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        const char* const CLASS_NAME = "ConnectionSettings";
        const char* const SCOPE_NAME = "<Namespace Scope>";
        const char* const MASK = "***";
        // Passed by the constructor that takes a data source name; the other callers pass MASK.
        const char* const DSN_MASK = "*****";

        std::string Utf8(const kolvo_wstring& in_text)
        {
            return in_text.GetAsAnsiString(ENC_UTF8);
        }

        // Formats in two passes, the first only to measure. The measuring pass uses up its
        // argument list, hence the copy; in_args itself is left for the second pass.
        std::string Format(const char* in_format, va_list in_args)
        {
            va_list copy;
            va_copy(copy, in_args);
            const int length = vsnprintf(nullptr, 0, in_format, copy);
            va_end(copy);
            // A negative length is a formatting error and 0 an empty text; both give an empty
            // string.
            if (length <= 0)
            {
                return std::string();
            }
            // One byte more than the text, because vsnprintf also writes a NUL; the resize below
            // drops it again.
            std::string text(static_cast<size_t>(length) + 1, '\0');
            vsnprintf(&text[0], text.size(), in_format, in_args);
            text.resize(static_cast<size_t>(length));
            return text;
        }

        // One line at a level: to the log when its level allows, and to the
        // trace when tracing is on.
        void WriteLine(ILogger* in_log, LogLevel in_level, const char* in_className, const char* in_function, const std::string& in_text)
        {
            // LOG_ERROR takes this branch and other levels are written as information. The text
            // goes out as an argument of "%s", so a percent sign in a setting's value is not read
            // as a format.
            if (in_level == LOG_ERROR)
            {
                if (kolvo_trace_mode != 0)
                {
                    Impl::TraceError(in_function, kolvo_trace_src, __LINE__, "%s", in_text.c_str());
                }
                if (in_log != nullptr && in_log->GetLogLevel() >= LOG_ERROR)
                {
                    in_log->LogError(LOG_NAMESPACE, in_className, in_function, "%s", in_text.c_str());
                }
                return;
            }
            if (kolvo_trace_mode != 0)
            {
                kolvo_trace(1, in_function, kolvo_trace_src, __LINE__, "%s", in_text.c_str());
            }
            if (in_log != nullptr && in_log->GetLogLevel() >= LOG_INFO)
            {
                in_log->LogInfo(LOG_NAMESPACE, in_className, in_function, "%s", in_text.c_str());
            }
        }

        ILogger* LogOf(Connection* in_connection)
        {
            return (in_connection == nullptr) ? nullptr : in_connection->GetLog();
        }

        DSI::IConnection* DataStoreOf(Connection* in_connection)
        {
            return (in_connection == nullptr) ? nullptr : in_connection->GetDSIConnection();
        }

        // Releases an answer of the data store.
        void ClearResponseMap(DSI::DSIConnSettingResponseMap& io_response)
        {
            // The map holds plain pointers and owns what they point to. Emptying it afterwards
            // lets a second release of the same map find nothing, which happens when
            // MergeMapContents and its caller both guard one answer.
            for (DSI::DSIConnSettingResponseMap::value_type& entry : io_response)
            {
                delete entry.second;
            }
            io_response.clear();
        }

        // Releases the answer whichever way the scope is left.
        class ResponseMapGuard
        {
        public:
            // Keeps a reference, so the map must be declared before its guard and outlive it.
            explicit ResponseMapGuard(DSI::DSIConnSettingResponseMap& io_response) : m_response(io_response) {}
            ~ResponseMapGuard() { ClearResponseMap(m_response); }
            ResponseMapGuard(const ResponseMapGuard&) = delete;
            ResponseMapGuard& operator=(const ResponseMapGuard&) = delete;

        private:
            DSI::DSIConnSettingResponseMap& m_response;
        };

        // Whether every setting the data store still asks for is one the
        // request did not supply; the ones it did are listed as "{[A] [B]}".
        bool CompareRequestResponseMaps(
            const SettingsMap& in_requestMap,
            const DSI::DSIConnSettingResponseMap& in_responseMap,
            kolvo_wstring& out_missing,
            ILogger* in_log)
        {
            // An entry counts when it is set, not yet processed and its key is in the request: the
            // data store asks again for something it was given. If UID was supplied and the answer
            // still asks for UID and PWD, the result is false with "{[UID]}"; PWD alone would give
            // true. out_missing is left as it was when the result is true.
            kolvo_wstring listed(L"");
            bool any = false;
            for (const DSI::DSIConnSettingResponseMap::value_type& entry : in_responseMap)
            {
                if (entry.second == nullptr || entry.second->IsProcessed() || in_requestMap.find(entry.first) == in_requestMap.end())
                {
                    continue;
                }
                if (any)
                {
                    listed += kolvo_wstring(L" ");
                }
                listed += kolvo_wstring(L"[");
                listed += entry.first;
                listed += kolvo_wstring(L"]");
                any = true;
                WriteLine(in_log, LOG_INFO, SCOPE_NAME, "CompareRequestResponseMaps",
                    "Missing setting: \"" + Utf8(entry.first) + "\"");
            }
            if (!any)
            {
                return true;
            }
            out_missing = kolvo_wstring(L"{");
            out_missing += listed;
            out_missing += kolvo_wstring(L"}");
            return false;
        }

        // A browse key such as "Host\Server" names a setting that the data
        // store reads under either of the keys it joins.
        std::vector<kolvo_wstring> KeyAlternatives(const kolvo_wstring& in_key)
        {
            // The whole key is first and its parts follow in order, so "Host\Server" gives
            // "Host\Server", "Host", "Server". RenameLabelKeys relies on index 1 being the first
            // part. A key without a backslash gives just itself, and empty parts are dropped.
            std::vector<kolvo_wstring> keys(1, in_key);
            const kolvo_wstring separator(L"\\");
            if (in_key.Find(separator) < 0)
            {
                return keys;
            }
            int32_t position = 0;
            // Tokenize moves position on and makes it negative when no part is left.
            while (position >= 0)
            {
                kolvo_wstring part = in_key.Tokenize(position, separator);
                part.Trim();
                if (!part.IsNull() && !part.IsEmpty())
                {
                    keys.push_back(part);
                }
            }
            return keys;
        }

        bool IsAlternativeOf(const kolvo_wstring& in_suppliedKey, const kolvo_wstring& in_settingKey)
        {
            for (const kolvo_wstring& key : KeyAlternatives(in_settingKey))
            {
                if (key.IsEqual(in_suppliedKey, false))
                {
                    return true;
                }
            }
            return false;
        }

        // The supplied entry that answers a setting: under its key or one of
        // the keys it joins.
        SettingsMap::iterator FindSupplied(SettingsMap& io_supplied, const kolvo_wstring& in_settingKey)
        {
            // The order of KeyAlternatives decides when several match: the joined key first, then
            // its parts from left to right.
            for (const kolvo_wstring& key : KeyAlternatives(in_settingKey))
            {
                SettingsMap::iterator found = io_supplied.find(key);
                if (found != io_supplied.end())
                {
                    return found;
                }
            }
            return io_supplied.end();
        }

        // The setting a supplied key answers.
        ConnectionSettingMap::const_iterator FindSetting(const ConnectionSettingMap& in_settings, const kolvo_wstring& in_suppliedKey)
        {
            // A setting with exactly this key goes before one that merely joins it; among the
            // latter, the first in map order is taken.
            ConnectionSettingMap::const_iterator found = in_settings.find(in_suppliedKey);
            if (found != in_settings.end())
            {
                return found;
            }
            for (found = in_settings.begin(); found != in_settings.end(); ++found)
            {
                if (IsAlternativeOf(in_suppliedKey, found->first))
                {
                    return found;
                }
            }
            return in_settings.end();
        }

        // "?" first accepts any value, and so does a setting that offers no
        // values at all; otherwise the value must be one of those offered.
        bool Accepts(const ConnectionSetting& in_setting, const Variant& in_value)
        {
            const std::vector<Variant>& values = in_setting.GetValues();
            // The empty test has to come first, since values[0] does not exist in an empty list.
            if (values.empty() || values[0].GetWStringValue() == kolvo_wstring(L"?"))
            {
                return true;
            }
            const kolvo_wstring supplied = in_value.GetWStringValue();
            for (const Variant& value : values)
            {
                if (value.GetWStringValue() == supplied)
                {
                    return true;
                }
            }
            return false;
        }

        // A key that joins several keys is renamed to the first of them, the
        // key the data store reads, unless that is supplied as well.
        void RenameLabelKeys(SettingsMap& io_settings, const ConnectionSettingMap& in_asked)
        {
            for (const ConnectionSettingMap::value_type& entry : in_asked)
            {
                const std::vector<kolvo_wstring> keys = KeyAlternatives(entry.first);
                if (keys.size() < 2)
                {
                    continue;
                }
                SettingsMap::iterator labelled = io_settings.find(entry.first);
                // With "Host\Server" asked for, a supplied "Host\Server" entry is renamed "Host".
                // If "Host" was supplied too, both entries stay as they are.
                if (labelled == io_settings.end() || io_settings.find(keys[1]) != io_settings.end())
                {
                    continue;
                }
                // Copied out first, because erasing the entry destroys the value that labelled
                // points to.
                const Variant value = labelled->second;
                io_settings.erase(labelled);
                io_settings.emplace(keys[1], value);
            }
        }
    }

    ConnectionSettings::ConnectionSettings(Connection* in_connection) :
        m_connection(in_connection), m_clear(true), m_driverFirst(true)
    {
    }

    // LoadSettings throws for a malformed string, or for one that neither puts DRIVER first nor
    // names a DSN; then no object comes into being.
    ConnectionSettings::ConnectionSettings(const kolvo_wstring& in_connectionString, Connection* in_connection) :
        m_connection(in_connection), m_clear(true), m_driverFirst(false)
    {
        LoadSettings(in_connectionString);
        m_clear = false;
    }

    ConnectionSettings::ConnectionSettings(
        const kolvo_wstring& in_dataSourceName, const kolvo_wstring& in_userName, const kolvo_wstring& in_password, Connection* in_connection) :
        m_connection(in_connection), m_clear(true), m_driverFirst(false)
    {
        // A null name reads as the empty one.
        const kolvo_wstring dataSourceName = in_dataSourceName.IsNull() ? kolvo_wstring(L"") : in_dataSourceName;
        m_requestMap[DSN_STR()] = Variant(dataSourceName);
        LogInfo("ConnectionSettings", "DSN = \"%s\"", Utf8(dataSourceName).c_str());
        // User name and password enter the request before the data source is read. ReadDataSource
        // adds only keys that are not there yet, so the caller's values win over the stored ones;
        // a null argument leaves the key to the data source.
        if (!in_userName.IsNull())
        {
            m_requestMap[kolvo_wstring(L"UID")] = Variant(in_userName);
            LogInfo("ConnectionSettings", "UID = \"%s\"", Shown(kolvo_wstring(L"UID"), in_userName, DSN_MASK).c_str());
        }
        if (!in_password.IsNull())
        {
            m_requestMap[kolvo_wstring(L"PWD")] = Variant(in_password);
            // Only the fact is logged, not the value.
            LogInfo("ConnectionSettings", "PWD specified.");
        }
        ReadDataSource(dataSourceName, "ConnectionSettings", DSN_MASK);
        m_clear = false;
    }

    ConnectionSettings::~ConnectionSettings()
    {
    }

    ConnectionSettings& ConnectionSettings::operator=(const ConnectionSettings& in_other)
    {
        // m_connection is not assigned: the object keeps its own connection, and with it its log,
        // and takes over the other's settings and flags.
        if (this != &in_other)
        {
            m_requestMap = in_other.m_requestMap;
            m_requiredMap = in_other.m_requiredMap;
            m_optionalMap = in_other.m_optionalMap;
            m_outputMap = in_other.m_outputMap;
            m_clear = in_other.m_clear;
            m_driverFirst = in_other.m_driverFirst;
        }
        return *this;
    }

    AutoPtr<ConnectionSettings> ConnectionSettings::Clone() const
    {
        return AutoPtr<ConnectionSettings>(new ConnectionSettings(*this));
    }

    bool ConnectionSettings::LogsInfo() const
    {
        ILogger* const log = LogOf(m_connection);
        return (kolvo_trace_mode != 0) || ((log != nullptr) && (log->GetLogLevel() >= LOG_INFO));
    }

    void ConnectionSettings::LogInfo(const char* in_function, const char* in_format, ...) const
    {
        // Checked before formatting, so a line nobody would see costs nothing further. LogError
        // formats in any case and leaves the decision to WriteLine.
        if (!LogsInfo())
        {
            return;
        }
        va_list args;
        va_start(args, in_format);
        const std::string text = Format(in_format, args);
        va_end(args);
        WriteLine(LogOf(m_connection), LOG_INFO, CLASS_NAME, in_function, text);
    }

    void ConnectionSettings::LogError(const char* in_function, const char* in_format, ...) const
    {
        va_list args;
        va_start(args, in_format);
        const std::string text = Format(in_format, args);
        va_end(args);
        WriteLine(LogOf(m_connection), LOG_ERROR, CLASS_NAME, in_function, text);
    }

    std::string ConnectionSettings::Shown(const kolvo_wstring& in_key, const kolvo_wstring& in_value, const char* in_mask) const
    {
        // Only for a line that is written: a connect reads many settings.
        if (!LogsInfo())
        {
            return std::string();
        }
        // By the name the key stands for, however it was spelt.
        return DSI::SettingMasker::ForLog(
            DataStoreOf(m_connection), ConnectionSettingParser::NormalizeKey(in_key), in_value, in_mask);
    }

    void ConnectionSettings::ReadDataSource(const kolvo_wstring& in_dataSourceName, const char* in_function, const char* in_mask)
    {
        SettingsMap definition;
        // Read into a map of its own, so the log lists the data source's whole definition,
        // including the settings that the merge below then passes over.
        ODBCIniReader::GetKeyValuePairs(true, in_dataSourceName, definition);
        for (const SettingsMap::value_type& entry : definition)
        {
            LogInfo(in_function, "DSN setting: \"%s\" = \"%s\"", Utf8(entry.first).c_str(),
                Shown(entry.first, entry.second.GetWStringValue(), in_mask).c_str());
        }
        MergeMapContents(definition);
    }

    void ConnectionSettings::LoadSettings(const kolvo_wstring& in_connectionString)
    {
        m_requiredMap.clear();
        m_optionalMap.clear();
        m_requestMap.clear();
        // Set until the load has run through: if parsing or reading the data source throws, the
        // object still counts as clear, and RemoveExceptDSNOrDriver does nothing on it.
        m_clear = true;
        m_driverFirst = ConnectionSettingParser::ParseConnectionString(in_connectionString, m_requestMap, m_outputMap);
        for (const SettingsMap::value_type& entry : m_requestMap)
        {
            LogInfo("LoadSettings", "ConnString setting: \"%s\" = \"%s\"", Utf8(entry.first).c_str(),
                Shown(entry.first, entry.second.GetWStringValue(), MASK).c_str());
        }
        // Unless DRIVER comes first, the string must name a data source, whose stored settings
        // then fill the gaps. With "DSN=d;UID=a" and a stored UID of b, the request keeps a. With
        // DRIVER first no data source is read, even if a DSN follows.
        if (!m_driverFirst)
        {
            SettingsMap::const_iterator dataSource = m_requestMap.find(DSN_STR());
            if (dataSource == m_requestMap.end())
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidConnStr")));
            }
            ReadDataSource(dataSource->second.GetWStringValue(), "LoadSettings", MASK);
        }
        m_clear = false;
    }

    void ConnectionSettings::MergeMapContents(const SettingsMap& in_settings)
    {
        for (const SettingsMap::value_type& entry : in_settings)
        {
            // insert leaves an existing key untouched, so whatever came first has priority. The
            // overload for the data store's answers does the opposite and overwrites.
            m_requestMap.insert(entry);
        }
    }

    bool ConnectionSettings::GetResultConnectionString(
        bool& out_truncated, SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length)
    {
        // Only required settings hold the connection back. Open optional ones are listed along
        // with them, but on their own they do not prevent the finished string and the result true.
        if (!m_requiredMap.empty())
        {
            RetrieveUnknownsAsConnectionString(out_buffer, in_bufferLength, out_length, out_truncated);
            return false;
        }
        RetrieveWholeConnectionString(out_buffer, in_bufferLength, out_length, out_truncated);
        return true;
    }

    void ConnectionSettings::RetrieveWholeConnectionString(
        SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length, bool& out_truncated)
    {
        WriteText(ConnectionSettingParser::BuildConnectionString(m_outputMap, m_driverFirst), out_buffer, in_bufferLength, out_length,
            out_truncated);
    }

    void ConnectionSettings::RetrieveUnknownsAsConnectionString(
        SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length, bool& out_truncated)
    {
        kolvo_wstring text = ConnectionSettingParser::BuildConnectionString(m_requiredMap);
        text += ConnectionSettingParser::BuildConnectionString(m_optionalMap);
        WriteText(text, out_buffer, in_bufferLength, out_length, out_truncated);
    }

    void ConnectionSettings::WriteText(
        const kolvo_wstring& in_text, SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length, bool& out_truncated)
    {
        // Cleared here so that the caller gets a defined value even if the helper only touches the
        // flag when it cuts the text.
        out_truncated = false;
        KolvoWStringHelper::ExtractWStringForODBCReturnValue(in_text, true, reinterpret_cast<wchar_t*>(out_buffer),
            static_cast<int16_t>(in_bufferLength), out_length, nullptr, &out_truncated);
    }

    kolvo_wstring ConnectionSettings::GetResultConnectionString() const
    {
        // This form has no way to return a list of open settings, so it raises an error while a
        // required one is missing.
        if (!m_requiredMap.empty())
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr")));
        }
        return ConnectionSettingParser::BuildConnectionString(m_outputMap, m_driverFirst);
    }

    kolvo_wstring ConnectionSettings::GetMissingCredentialsAsString() const
    {
        // Looks only at the two credentials among the required settings. Unlike
        // GetMissingRequiredSettingsAsString, which gives "{}" when nothing is missing, it gives
        // an empty string when neither is.
        const bool user = m_requiredMap.find(kolvo_wstring(L"UID")) != m_requiredMap.end();
        const bool password = m_requiredMap.find(kolvo_wstring(L"PWD")) != m_requiredMap.end();
        if (user && password)
        {
            return kolvo_wstring(L"{[UID] [PWD]}");
        }
        if (user)
        {
            return kolvo_wstring(L"{[UID]}");
        }
        return password ? kolvo_wstring(L"{[PWD]}") : kolvo_wstring(L"");
    }

    kolvo_wstring ConnectionSettings::GetMissingRequiredSettingsAsString() const
    {
        kolvo_wstring text(L"{");
        bool first = true;
        for (const ConnectionSettingMap::value_type& entry : m_requiredMap)
        {
            // The space goes before each entry but the first: UID and PWD open give "{[PWD]
            // [UID]}" in the map's order.
            if (!first)
            {
                text += kolvo_wstring(L" ");
            }
            text += kolvo_wstring(L"[");
            text += entry.first;
            text += kolvo_wstring(L"]");
            first = false;
        }
        text += kolvo_wstring(L"}");
        return text;
    }

    void ConnectionSettings::RemoveUidPwdSettings()
    {
        // Taken out of both maps, so the credentials neither reach the data store again nor show
        // up in the result string.
        for (const wchar_t* key : { L"UID", L"PWD" })
        {
            m_requestMap.erase(kolvo_wstring(key));
            m_outputMap.erase(kolvo_wstring(key));
        }
        // These lists answered the request as it was with the credentials. Until the data store is
        // asked again, nothing counts as missing.
        m_requiredMap.clear();
        m_optionalMap.clear();
    }

    void ConnectionSettings::RemoveExceptDSNOrDriver()
    {
        if (m_clear)
        {
            return;
        }
        // Builds a string of the one leading pair and loads it as if it were new; with DSN
        // leading, the data source is therefore read again.
        const kolvo_wstring& key = m_driverFirst ? DRIVER_STR() : DSN_STR();
        kolvo_wstring text = key;
        text += KEYVALUE_SEPARATOR_STR();
        SettingsMap::const_iterator found = m_outputMap.find(key);
        if (found != m_outputMap.end())
        {
            // The output map holds the value as written, braces included, which is the form the
            // parser expects. It is put into text before LoadSettings changes the maps.
            text += found->second.GetWStringValue();
        }
        LoadSettings(text);
    }

    void ConnectionSettings::ClearAllSettings()
    {
        m_requestMap.clear();
        m_requiredMap.clear();
        m_optionalMap.clear();
        // From here on RemoveExceptDSNOrDriver returns at once, until settings are loaded again.
        m_clear = true;
    }

    void ConnectionSettings::ClearRequiredAndOptionalSettings()
    {
        m_requiredMap.clear();
        m_optionalMap.clear();
    }

    void ConnectionSettings::UpdateSettings(Connection* in_connection)
    {
        DSI::DSIConnSettingResponseMap response;
        // In place before the data store is called, so that entries it has already added are
        // released if the call throws.
        ResponseMapGuard guard(response);
        in_connection->GetDSIConnection()->UpdateConnectionSettings(m_requestMap, response);
        kolvo_wstring missing;
        // Being asked again for a setting that was supplied means the data store did not take it.
        // The connect fails with those names in the message, and the maps of this object stay
        // unchanged.
        if (!CompareRequestResponseMaps(m_requestMap, response, missing, LogOf(in_connection)))
        {
            KOLVO_THROW(ErrorException(
                DIAG_UNABLE_TO_ESTABLISH_CONN, ODBC_ERROR, kolvo_wstring(L"UnableToEstConn"), std::vector<kolvo_wstring>{ missing }));
        }
        MergeMapContents(response);
    }

    void ConnectionSettings::MergeMapContents(DSI::DSIConnSettingResponseMap& io_response)
    {
        // Takes over the release of the answer, on a throw as well. The settings below are stored
        // by value, so they do not depend on the entries that are deleted.
        ResponseMapGuard guard(io_response);
        m_requiredMap.clear();
        m_optionalMap.clear();
        for (const DSI::DSIConnSettingResponseMap::value_type& entry : io_response)
        {
            if (entry.second == nullptr)
            {
                continue;
            }
            const ConnectionSetting& setting = *entry.second;
            const std::string key = Utf8(entry.first);
            // Optional is tested before required; a setting that is neither has been processed by
            // the data store and must carry exactly one value.
            if (setting.IsOptional())
            {
                m_optionalMap[entry.first] = setting;
                LogInfo("MergeMapContents", "Optional setting: \"%s\"", key.c_str());
            }
            else if (setting.IsRequired())
            {
                m_requiredMap[entry.first] = setting;
                LogInfo("MergeMapContents", "Required setting: \"%s\"", key.c_str());
            }
            else
            {
                const std::vector<Variant>& values = setting.GetValues();
                if (values.size() != 1)
                {
                    LogError("MergeMapContents", "Processed setting \"%s\" has %u values, expected 1.", key.c_str(),
                        static_cast<unsigned int>(values.size()));
                    KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG), LocationErrorParams(kolvo_trace_src, __LINE__)));
                }
                const kolvo_wstring value = values[0].GetWStringValue();
                LogInfo("MergeMapContents", "Processed setting: \"%s\" = \"%s\"", key.c_str(), Shown(entry.first, value, MASK).c_str());
                // The data store's value replaces the one in the request. The request gets it
                // plain and the output quoted: "a;b" is stored as "a;b" here and as "{a;b}" below.
                m_requestMap[entry.first] = Variant(value);
                m_outputMap[entry.first] = Variant(ConnectionSettingParser::FormatAttrValue(value));
            }
        }
    }

    SQLRETURN ConnectionSettings::UpdateSettingsWithDialog(Connection* in_connection, void* in_parentWindow, SQLUSMALLINT in_driverCompletion)
    {
        DSI::IConnection* dataStore = in_connection->GetDSIConnection();
        // The dialog works on a copy, so cancelling it leaves this object's request as it was.
        SettingsMap dialogRequest = m_requestMap;
        DSI::DSIConnSettingResponseMap response;
        ResponseMapGuard guard(response);
        for (const ConnectionSettingMap* settings : { &m_requiredMap, &m_optionalMap })
        {
            for (const ConnectionSettingMap::value_type& entry : *settings)
            {
                AutoPtr<ConnectionSetting> copy(new ConnectionSetting(entry.second));
                // Detached only once the map holds the pointer: should inserting the key throw,
                // copy still owns the setting and deletes it.
                response[entry.first] = copy.Get();
                copy.Detach();
            }
        }
        const DSI::PromptType promptType =
            (in_driverCompletion == SQL_DRIVER_COMPLETE_REQUIRED) ? DSI::PROMPT_REQUIRED : DSI::PROMPT_COMPLETE;
        // Each round shows the dialog, then submits what was entered. It repeats while the answer
        // holds a required setting, and the new answer becomes the content of the next dialog;
        // optional settings alone end the loop. If the user gives up, the function returns
        // SQL_NO_DATA.
        for (;;)
        {
            if (!dataStore->PromptDialog(response, dialogRequest, in_parentWindow, promptType))
            {
                return SQL_NO_DATA;
            }
            // The previous answer must be released before the data store fills the map anew, or
            // its entries would be mixed with the new ones.
            ClearResponseMap(response);
            dataStore->UpdateConnectionSettings(dialogRequest, response);
            kolvo_wstring missing;
            // Only settings that the request does not hold lead to another round. One that was
            // supplied and is still asked for raises an exception instead of prompting again.
            if (!CompareRequestResponseMaps(dialogRequest, response, missing, LogOf(in_connection)))
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DataSourceDidNotGiveProperResp")));
            }
            bool required = false;
            for (const DSI::DSIConnSettingResponseMap::value_type& entry : response)
            {
                required = required || (entry.second != nullptr && entry.second->IsRequired());
            }
            if (!required)
            {
                break;
            }
        }
        UpdateSettingsWithMaps(dialogRequest, response);
        return SQL_SUCCESS;
    }

    void ConnectionSettings::UpdateSettingsWithMaps(const SettingsMap& in_requestMap, DSI::DSIConnSettingResponseMap& io_response)
    {
        // The answer is merged first and the request written over it, so for a key in both the
        // request's value stays. The dialog's request began as a copy of m_requestMap, so settings
        // read from the data source reach the output map here too.
        MergeMapContents(io_response);
        for (const SettingsMap::value_type& entry : in_requestMap)
        {
            const kolvo_wstring value = entry.second.GetWStringValue();
            LogInfo("UpdateSettingsWithMaps", "in_requestMap setting: \"%s\" = \"%s\"", Utf8(entry.first).c_str(),
                Shown(entry.first, value, MASK).c_str());
            m_requestMap[entry.first] = entry.second;
            m_outputMap[entry.first] = Variant(ConnectionSettingParser::FormatAttrValue(value));
        }
    }

    bool ConnectionSettings::AddAdditionalSettings(Connection* in_connection, const kolvo_wstring& in_connectionString)
    {
        // Parsed into local maps and checked before anything is stored: a malformed or rejected
        // string leaves this object's maps as they were.
        SettingsMap plain;
        SettingsMap raw;
        ConnectionSettingParser::ParseConnectionString(in_connectionString, plain, raw);
        if (!CheckRequestCSMap(in_connection, plain))
        {
            return false;
        }
        // The data store reads a setting it asked for under a joined label
        // ("Host\Server") under the first of the keys it joins.
        RenameLabelKeys(plain, m_requiredMap);
        RenameLabelKeys(plain, m_optionalMap);
        // The raw map is renamed in the same way as the plain one, so that a setting has the same
        // key in the request and in the output.
        RenameLabelKeys(raw, m_requiredMap);
        RenameLabelKeys(raw, m_optionalMap);
        for (const SettingsMap::value_type& entry : plain)
        {
            LogInfo("AddAdditionalSettings", "Adding setting: \"%s\" = \"%s\"", Utf8(entry.first).c_str(),
                Shown(entry.first, entry.second.GetWStringValue(), MASK).c_str());
        }
        // Adds only new keys, as does the insert into m_outputMap below; a setting known from an
        // earlier step keeps its value.
        MergeMapContents(plain);
        for (const SettingsMap::value_type& entry : raw)
        {
            m_outputMap.insert(entry);
        }
        return true;
    }

    bool ConnectionSettings::CheckRequestCSMap(Connection* in_connection, const SettingsMap& in_settings)
    {
        if (in_settings.empty())
        {
            LogError("CheckRequestCSMap", "Input map is empty.");
            return false;
        }
        // Each required setting uses up one entry of this copy, and what is left must match
        // optional settings. With UID required and DB optional, "UID=a;DB=x" passes, "DB=x" fails
        // for want of UID, and "UID=a;X=1" fails because X is left over.
        SettingsMap remaining = in_settings;
        for (const ConnectionSettingMap::value_type& entry : m_requiredMap)
        {
            SettingsMap::iterator supplied = FindSupplied(remaining, entry.first);
            if (supplied == remaining.end())
            {
                LogError("CheckRequestCSMap", "Missing required setting \"%s\"", Utf8(entry.first).c_str());
                return false;
            }
            if (!Accepts(entry.second, supplied->second))
            {
                LogError("CheckRequestCSMap", "Could not find match for \"%s\" in allowed values for required setting: \"%s\"",
                    Shown(supplied->first, supplied->second.GetWStringValue(), MASK).c_str(), Utf8(entry.first).c_str());
                return false;
            }
            // Removed so that the entry cannot answer a second required setting or be taken for an
            // unwanted one in the loop below.
            remaining.erase(supplied);
        }
        for (const SettingsMap::value_type& entry : remaining)
        {
            ConnectionSettingMap::const_iterator optional = FindSetting(m_optionalMap, entry.first);
            if (optional == m_optionalMap.end())
            {
                LogError("CheckRequestCSMap", "Unwanted Setting: \"%s\"", Utf8(entry.first).c_str());
                // Only an unknown key posts a warning for the application; the other refusals are
                // logged and reported through the result alone.
                in_connection->GetDiagManager().PostWarning(
                    DIAG_INVALID_CONN_STR_ATTR, ODBC_ERROR, kolvo_wstring(L"InvalidConnStrAttr"), -1, -1);
                return false;
            }
            if (!Accepts(optional->second, entry.second))
            {
                LogError("CheckRequestCSMap", "Could not find match for \"%s\" in allowed values for optional setting: \"%s\"",
                    Shown(entry.first, entry.second.GetWStringValue(), MASK).c_str(), Utf8(optional->first).c_str());
                return false;
            }
        }
        return true;
    }
}
}
