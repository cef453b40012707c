// The settings of one connection attempt while SQLConnect, SQLDriverConnect
// or SQLBrowseConnect runs (between browse calls the connection keeps it):
// the connection string or SQLConnect arguments merged with the data source
// definition, what the data store still requires or offers, and the two
// texts that go back to the application, the output connection string and
// the browse-request string. It also holds the conversation with the data
// store: asking which settings are missing, its prompt dialog, and checking
// the input of later browse calls against what it asked for.
//
// Every log line that shows a setting's value masks the data store's
// sensitive keys and the password.
#ifndef KOLVO_ODBC_CONNECTIONSETTINGS_H
#define KOLVO_ODBC_CONNECTIONSETTINGS_H

#include "dsi/interfaces/DSITypes.h"
#include "odbc/settings/ConnectionSettingParser.h"
#include "support/AutoPtr.h"
#include "support/kolvo_wstring.h"

#include <sql.h>

namespace Kolvo
{
namespace ODBC
{
    class Connection;

    class ConnectionSettings
    {
    public:
        // Empty, with the clear and DRIVER-first flags set.
        explicit ConnectionSettings(Connection* in_connection);
        // Loads the connection string and the data source it names.
        // "InvalidConnStr" for a string that does not parse or names neither
        // "DSN" nor (first) "DRIVER".
        ConnectionSettings(const Support::kolvo_wstring& in_connectionString, Connection* in_connection);
        // The SQLConnect form: "DSN", and "UID" and "PWD" unless null, then
        // the data source definition.
        ConnectionSettings(
            const Support::kolvo_wstring& in_dataSourceName,
            const Support::kolvo_wstring& in_userName,
            const Support::kolvo_wstring& in_password,
            Connection* in_connection);
        ~ConnectionSettings();

        // The maps and flags of the other object; the connection stays.
        ConnectionSettings& operator=(const ConnectionSettings& in_other);
        Support::AutoPtr<ConnectionSettings> Clone() const;

        void LoadSettings(const Support::kolvo_wstring& in_connectionString);
        // Inserts the pairs whose keys are not present yet.
        void MergeMapContents(const SettingsMap& in_settings);

        // What the data store connects with.
        const SettingsMap& RetrieveAllSettings() const { return m_requestMap; }
        bool IsRequiredUnknownSettingsEmpty() const { return m_requiredMap.empty(); }
        bool IsSettingClear() const { return m_clear; }

        // While settings are required: the browse-request string, false;
        // else the output connection string, true. Lengths in characters;
        // a cut sets the flag and posts nothing.
        bool GetResultConnectionString(
            bool& out_truncated, SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length);
        void RetrieveWholeConnectionString(SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length, bool& out_truncated);
        void RetrieveUnknownsAsConnectionString(
            SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length, bool& out_truncated);
        // The output connection string; "GenErr" while settings are required.
        Support::kolvo_wstring GetResultConnectionString() const;

        // "{[UID] [PWD]}", "{[UID]}", "{[PWD]}" or the empty string.
        Support::kolvo_wstring GetMissingCredentialsAsString() const;
        // "{", "[key]" for each required key, "}".
        Support::kolvo_wstring GetMissingRequiredSettingsAsString() const;

        // UID and PWD out of the request and output maps; the data store's
        // answer forgotten, so that it asks for them again.
        void RemoveUidPwdSettings();
        // Reloads from "DRIVER=" or "DSN=" and its value alone.
        void RemoveExceptDSNOrDriver();
        void ClearAllSettings();
        void ClearRequiredAndOptionalSettings();

        // The data store's missing settings for the request. "UnableToEstConn"
        // (08001) when it asks again for a setting the request supplies.
        void UpdateSettings(Connection* in_connection);
        // Takes an answer of the data store and releases it.
        void MergeMapContents(DSI::DSIConnSettingResponseMap& io_response);
        // The data store's dialog until nothing is required: SQL_NO_DATA when
        // the user cancels (nothing changes), else SQL_SUCCESS.
        SQLRETURN UpdateSettingsWithDialog(Connection* in_connection, void* in_parentWindow, SQLUSMALLINT in_driverCompletion);
        void UpdateSettingsWithMaps(const SettingsMap& in_requestMap, DSI::DSIConnSettingResponseMap& io_response);
        // The input of a later browse call: false, changing nothing, unless
        // it answers exactly what the data store asked for.
        bool AddAdditionalSettings(Connection* in_connection, const Support::kolvo_wstring& in_connectionString);
        bool CheckRequestCSMap(Connection* in_connection, const SettingsMap& in_settings);

        // For tests and the connection states.
        const ConnectionSettingMap& GetRequiredSettings() const { return m_requiredMap; }
        const ConnectionSettingMap& GetOptionalSettings() const { return m_optionalMap; }
        const SettingsMap& GetOutputSettings() const { return m_outputMap; }

    private:
        ConnectionSettings(const ConnectionSettings& in_other) = default;

        // Reads the data source's definition and merges it, logging each pair
        // with the mask given.
        void ReadDataSource(const Support::kolvo_wstring& in_dataSourceName, const char* in_function, const char* in_mask);

        // The text into the application's buffer, lengths in characters.
        static void WriteText(const Support::kolvo_wstring& in_text, SQLWCHAR* out_buffer, SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length, bool& out_truncated);

        // Whether an information line reaches the connection's log or the
        // trace: a line neither takes is not made.
        bool LogsInfo() const;
        // An INFO or ERROR line of the operation, to the connection's log and
        // the trace.
        void LogInfo(const char* in_function, const char* in_format, ...) const __attribute__((format(printf, 3, 4)));
        void LogError(const char* in_function, const char* in_format, ...) const __attribute__((format(printf, 3, 4)));
        // The value as a log line may show it.
        std::string Shown(const Support::kolvo_wstring& in_key, const Support::kolvo_wstring& in_value, const char* in_mask) const;

        Connection* m_connection;
        SettingsMap m_requestMap;
        ConnectionSettingMap m_requiredMap;
        ConnectionSettingMap m_optionalMap;
        SettingsMap m_outputMap;
        bool m_clear;
        bool m_driverFirst;
    };
}
}

#endif
