// Reads every key and value of one data source definition through the
// driver manager's installer function SQLGetPrivateProfileString, bound at
// run time: first among the host process's own symbols, else from the
// installer library named by "ODBCInstLib" or by the detected driver
// manager, which then stays loaded for the life of the process. Binding,
// every read and unloading are serialised on one lock.
#ifndef KOLVO_ODBC_ODBCINIREADER_H
#define KOLVO_ODBC_ODBCINIREADER_H

#include "odbc/settings/ConnectionSettingParser.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace ODBC
{
    class ODBCIniReader
    {
    public:
        ODBCIniReader() = delete;

        // The installer function's signature.
        typedef int (*GetPrivateProfileStringFn)(
            const char* in_section, const char* in_key, const char* in_default, char* out_buffer, int in_bufferSize, const char* in_fileName);

        // Sets one entry per key of the section (".odbc.ini" when
        // in_isDataSourceFile, else ".odbcinst.ini"), keys trimmed, later
        // keys replacing earlier ones that equal them without regard to case.
        // A missing section gives no entries. "NoSQLGetPrivateProfileString"
        // when the installer function cannot be bound.
        static void GetKeyValuePairs(bool in_isDataSourceFile, const Support::kolvo_wstring& in_section, SettingsMap& io_settings);

        // Forgets the bound function and closes the library's handle if one
        // is open; an installer library stays loaded all the same.
        static void UnloadODBCInstLib();

        // Whether a function is bound (for tests).
        static bool IsBound();
    };
}
}

#endif
