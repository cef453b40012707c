// What the connection tests share whatever data store they run over:
// SQLWCHAR arguments and buffers, the records of a handle with their message
// keys, data source definitions for the installer library, and the data
// store's requests for settings.
#ifndef KOLVO_TESTS_ODBC_CONNECTION_CONNECTIONTESTTEXT_H
#define KOLVO_TESTS_ODBC_CONNECTION_CONNECTIONTESTTEXT_H

#include "odbc/diagnostics/DiagManager.h"
#include "support/ConnectionSetting.h"

#include <sql.h>

#include <string>
#include <vector>

namespace KolvoTest
{
    // Terminated SQLWCHAR text in the driver manager's encoding.
    class WideText
    {
    public:
        explicit WideText(const std::string& in_utf8);
        SQLWCHAR* Get() { return reinterpret_cast<SQLWCHAR*>(m_bytes.data()); }

    private:
        std::vector<unsigned char> m_bytes;
    };

    // An output buffer of that many SQLWCHAR units.
    class WideBuffer
    {
    public:
        explicit WideBuffer(size_t in_units);
        SQLWCHAR* Get() { return reinterpret_cast<SQLWCHAR*>(m_bytes.data()); }
        SQLSMALLINT Units() const { return m_units; }
        std::string Text() const;

    private:
        std::vector<unsigned char> m_bytes;
        SQLSMALLINT m_units;
    };

    // "SQLSTATE Key" of each record, separated by ", "; the key is found from
    // the record's native error code in the message files.
    std::string Records(Kolvo::ODBC::DiagManager& io_diagnostics);
    // The message texts of the records, separated by newlines.
    std::string MessageTexts(Kolvo::ODBC::DiagManager& io_diagnostics);

    // Data source definitions for the process: odbc.ini and odbcinst.ini in a
    // directory of their own, the installer library of unixODBC; call before
    // the driver starts.
    void UseDataSources(const std::string& in_odbcIni);

    // A process whose driver starts over the driver's own data store: no
    // data sources, unixODBC's installer library, 2-byte SQLWCHAR text, the
    // message files beside the binary and the further settings lines given,
    // in a settings file in the directory; call before the driver starts.
    void UseDriverOverTheDataStore(const std::string& in_directory, const std::string& in_moreSettings);

    // A request of the data store for a setting.
    Kolvo::Support::ConnectionSetting* Asked(
        Kolvo::Support::ConnectionSettingStatus in_status, const std::string& in_label, const std::vector<std::string>& in_values);

}

#endif
