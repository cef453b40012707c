// The one reader and writer of ODBC connection strings: reads a connection
// string into settings maps (plain values, and raw values as written),
// writes settings maps back as a connection string and as the browse-request
// string of SQLBrowseConnect, and quotes single values for output. Keys are
// compared without regard to case; the reader stores them in upper case and
// keeps the first occurrence of a key. White space is Unicode's, around keys
// and values alike; a key that holds ";", "=" or a brace is refused.
#ifndef KOLVO_ODBC_CONNECTIONSETTINGPARSER_H
#define KOLVO_ODBC_CONNECTIONSETTINGPARSER_H

#include "dsi/interfaces/DSITypes.h"
#include "support/ConnectionSetting.h"
#include "support/kolvo_wstring.h"

#include <map>

namespace Kolvo
{
namespace ODBC
{
    // Setting name to value, compared without regard to case.
    typedef DSI::DSIConnSettingRequestMap SettingsMap;
    // Setting name to what the data store wants of it.
    typedef std::map<Support::kolvo_wstring, Support::ConnectionSetting, Support::kolvo_wstring::CaseInsensitiveComparator>
        ConnectionSettingMap;

    // "DRIVER", "DSN", "=" and ";".
    const Support::kolvo_wstring& DRIVER_STR();
    const Support::kolvo_wstring& DSN_STR();
    const Support::kolvo_wstring& KEYVALUE_SEPARATOR_STR();
    const Support::kolvo_wstring& KEYVALUE_TERMINATOR_STR();

    class ConnectionSettingParser
    {
    public:
        ConnectionSettingParser() = delete;

        // Adds the pairs of the string to the two maps; true when "DRIVER"
        // comes before "DSN". A null or malformed string raises
        // "InvalidConnStr"; pairs read before the fault stay in the maps.
        static bool ParseConnectionString(
            const Support::kolvo_wstring& in_connectionString, SettingsMap& io_plainValues, SettingsMap& io_rawValues);

        // The key as the reader stores it: without white space at either
        // end, in upper case.
        static Support::kolvo_wstring NormalizeKey(const Support::kolvo_wstring& in_key);

        // "KEY=value;" for each entry in map order, values as stored; the
        // first "DRIVER" (with in_driverFirst) or "DSN" (without) is moved to
        // the front.
        static Support::kolvo_wstring BuildConnectionString(const SettingsMap& in_settings, bool in_driverFirst);

        // "[*]KEY[:label]=value;" or "...={a,b};" for each entry: the
        // browse-request form.
        static Support::kolvo_wstring BuildConnectionString(const ConnectionSettingMap& in_settings);

        // The value in braces when it holds one of []{}(),;?*=!@, with every
        // "}" doubled.
        static Support::kolvo_wstring FormatAttrValue(const Support::kolvo_wstring& in_value);
    };
}
}

#endif
