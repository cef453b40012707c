/*
 * Converts test text to and from SQLWCHAR, turns diagnostic records into readable strings, and
 * prepares the files and environment variables a driver start reads. Records and MessageTexts
 * share one walk over the records, and Records also looks up each native code in a table parsed
 * from the message files. The two Use functions change the environment of the whole process, so
 * they have to run before the driver starts.
 */
#include "odbc/connection/ConnectionTestText.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/TestSettings.h"
#include "platform/TempDirectory.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace KolvoTest
{
    using namespace Kolvo::ODBC;
    using namespace Kolvo::Support;

    namespace
    {
        // Native error code to message key, from the message files beside
        // the binary.
        const std::map<int, std::string>& KeysByCode()
        {
            // Parsed once, on the first call, and shared by every later lookup.
            static const std::map<int, std::string> keys = [] {
                std::map<int, std::string> result;
                // Matches only when the two attributes stand next to each other in this order with
                // one space between: Key="Sample" NativeErrorCode="123" gives the entry 123 to
                // Sample.
                const std::regex entry("Key=\"([A-Za-z0-9_]+)\" NativeErrorCode=\"([0-9]+)\"");
                for (const char* file : { "ODBCMessages.xml", "QMMessages.xml", "SQLEngineMessages.xml" })
                {
                    // A file that can't be opened yields empty text and no entries, so its codes
                    // later show as plain numbers.
                    std::ifstream stream(TestBinaryDirectory() + "en-US/" + file);
                    std::stringstream text;
                    text << stream.rdbuf();
                    // Kept in a named string because the regex iterators point into it throughout
                    // the loop.
                    const std::string content = text.str();
                    for (std::sregex_iterator it(content.begin(), content.end(), entry), end; it != end; ++it)
                    {
                        // emplace doesn't overwrite: when a code occurs twice, the key found first
                        // wins, in the order of the files above.
                        result.emplace(std::stoi((*it)[2].str()), (*it)[1].str());
                    }
                }
                return result;
            }();
            return keys;
        }

        template <typename Visit>
        void ForEachRecord(DiagManager& io_diagnostics, Visit in_visit)
        {
            // ODBC numbers diagnostic records from 1. Any return other than SQL_SUCCESS ends the
            // walk.
            for (int16_t record = 1;; ++record)
            {
                // Six units hold the five characters of an SQLSTATE and the terminator.
                std::vector<unsigned char> state = SqlWcharBuffer(6);
                std::vector<unsigned char> text = SqlWcharBuffer(1024);
                SQLINTEGER native = 0;
                if (io_diagnostics.SQLGetDiagRecW(record, state.data(), &native, text.data(), 1024, nullptr) != SQL_SUCCESS)
                {
                    return;
                }
                in_visit(ReadSqlWchar(state.data()), native, ReadSqlWchar(text.data()));
            }
        }
    }

    WideText::WideText(const std::string& in_utf8) : m_bytes(ToSqlWchar(in_utf8))
    {
    }

    // The unit count is narrowed to SQLSMALLINT, the type ODBC takes for buffer lengths, so
    // in_units must not exceed 32767.
    WideBuffer::WideBuffer(size_t in_units) : m_bytes(SqlWcharBuffer(in_units)), m_units(static_cast<SQLSMALLINT>(in_units))
    {
    }

    std::string WideBuffer::Text() const
    {
        return ReadSqlWchar(m_bytes.data());
    }

    std::string Records(DiagManager& io_diagnostics)
    {
        std::string text;
        ForEachRecord(io_diagnostics, [&text](const std::string& in_state, SQLINTEGER in_native, const std::string&) {
            std::map<int, std::string>::const_iterator key = KeysByCode().find(in_native);
            // A code without a key is written as its number. Two records, HY000 with code 123
            // known as Sample and 01000 with unknown code 7, give "HY000 Sample, 01000 7".
            text += (text.empty() ? "" : ", ") + in_state + " " + (key == KeysByCode().end() ? std::to_string(in_native) : key->second);
        });
        return text;
    }

    std::string MessageTexts(DiagManager& io_diagnostics)
    {
        std::string text;
        ForEachRecord(io_diagnostics, [&text](const std::string&, SQLINTEGER, const std::string& in_message) {
            text += (text.empty() ? "" : "\n") + in_message;
        });
        return text;
    }

    void UseDataSources(const std::string& in_odbcIni)
    {
        // Static, so the files outlive this call for the installer library to read, and every call
        // writes into the same directory.
        static TempDirectory directory;
        const std::string odbcIni = directory.Write("odbc.ini", in_odbcIni);
        directory.Write("odbcinst.ini", "[PelloxODBC]\nDriver=/nowhere/libPelloxODBC64.so\n");
        setenv("ODBCINI", odbcIni.c_str(), 1);
        setenv("ODBCSYSINI", directory.Path().c_str(), 1);
        setenv("ODBCINSTINI", (directory / "odbcinst.ini").c_str(), 1);
        // unixODBC also looks for a user's data sources under HOME, so this keeps those of the
        // account running the tests out.
        setenv("HOME", directory.Path().c_str(), 1);
    }

    void UseDriverOverTheDataStore(const std::string& in_directory, const std::string& in_moreSettings)
    {
        UseDataSources("");
        const std::string file = in_directory + "/PelloxODBC.ini";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before KOLVOINI names it. The further lines land in the [Driver] section and must bring
        // their own line ends.
        std::ofstream(file) << "[Driver]\nDRIVERMANAGERENCODING=UTF-16\nODBCInstLib=libodbcinst.so.2\nERRORMESSAGESPATH="
                            << TestBinaryDirectory() << "\n"
                            << in_moreSettings;
        setenv("KOLVOINI", file.c_str(), 1);
    }

    ConnectionSetting* Asked(ConnectionSettingStatus in_status, const std::string& in_label, const std::vector<std::string>& in_values)
    {
        // Allocated with new and returned as a raw pointer; the caller must hand it on, as the
        // update hook does by putting it into the response map.
        ConnectionSetting* setting = new ConnectionSetting(in_status);
        setting->SetLabel(kolvo_wstring(in_label));
        for (const std::string& value : in_values)
        {
            setting->InsertValue(Variant(kolvo_wstring(value)));
        }
        return setting;
    }

}
