// The process's settings: one section of a settings file in INI form,
// searched for and read once, at the first read of any setting, and then
// held in memory as text: a value's bytes are the file's. Keys are compared
// without regard to case. Values can be changed in memory (never written
// back), and listeners hear of changes to the keys they watch.
//
// Every operation is static and works on the singleton under one recursive
// lock, held for the whole call: the first read's search and parse, and the
// listener calls, run with it held. The Internal_ forms do the same work on
// a given reader for callers that already hold the lock. Using the reader
// before InitializeInstance or after Finalize ends the process.
#ifndef KOLVO_PLATFORM_KOLVOSETTINGREADER_H
#define KOLVO_PLATFORM_KOLVOSETTINGREADER_H

#include "platform/KolvoStringCaseInsensitiveComparator.h"
#include "support/CriticalSection.h"
#include "support/EncodingType.h"
#include "support/ProcessLocal.h"
#include "support/kolvo_wstring.h"

#include <map>
#include <string>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class INotifiable;

    class KolvoSettingReader
    {
    public:
        // Told when a watched key's value changes, before the change.
        class Listener
        {
        public:
            virtual ~Listener() {}

            virtual void OnSettingChanged(
                const std::string& in_key, const std::string& in_oldValue, const std::string& in_newValue) = 0;
        };

        // Creates the singleton for the settings file name, the environment
        // variable that may name the file, and the section; a later call
        // changes nothing. Reads nothing yet.
        static void InitializeInstance(
            const kolvo_wstring& in_fileName, const kolvo_wstring& in_environmentVariable, const kolvo_wstring& in_section);

        // Deletes the lock and the singleton; a second call does nothing.
        // Only at unload, when nothing else uses the reader.
        static void Finalize();

        // Replace the settings file name and tell the configuration listener.
        // A name set after the first read changes nothing.
        static void SetConfigurationIniFile(const kolvo_wstring& in_fileName);
        static void SetConfigurationBranding(const kolvo_wstring& in_fileName);
        // The name; valid while nobody changes it.
        static const kolvo_wstring& GetConfigurationIniFile();
        static const kolvo_wstring& GetConfigurationBranding();
        // Null clears it.
        static void SetConfigurationListener(INotifiable* in_listener);

        static void SetUnixConfigEnvVariable(const kolvo_wstring& in_name);
        static kolvo_wstring GetUnixConfigEnvVariable();

        static void Internal_SetConfigurationIniFile(KolvoSettingReader& io_reader, const kolvo_wstring& in_fileName);
        static void Internal_SetConfigurationListener(KolvoSettingReader& io_reader, INotifiable* in_listener);
        static void Internal_SetUnixConfigEnvVariable(KolvoSettingReader& io_reader, const kolvo_wstring& in_name);
        static kolvo_wstring Internal_GetUnixConfigEnvVariable(KolvoSettingReader& io_reader);

        // The value; empty text for a key that is not set. The first read
        // searches and loads the file: a malformed file raises
        // "IniParseError" (file name, line number), and a candidate that
        // cannot be opened for a passing reason (descriptors or memory short)
        // "CannotOpenFile" (its name, the error number); either way nothing
        // is loaded and the next read searches again. A search that finds no
        // file loads nothing, for good.
        static std::string ReadSetting(const std::string& in_key);
        static std::string Internal_ReadSetting(KolvoSettingReader& io_reader, const std::string& in_key);

        // Stores the value; when it differs from the stored one, the
        // listeners of exactly this key text hear of it first.
        static void SetSetting(const std::string& in_key, const std::string& in_value);
        static void Internal_SetSetting(KolvoSettingReader& io_reader, const std::string& in_key, const std::string& in_value);

        // Keys compare byte for byte here. Registering a pair twice, or
        // unregistering one that is not registered, ends the process.
        static void RegisterListener(Listener& in_listener, const std::string& in_key);
        static void UnregisterListener(Listener& in_listener, const std::string& in_key);
        static void Internal_RegisterListener(KolvoSettingReader& io_reader, Listener& in_listener, const std::string& in_key);
        static void Internal_UnregisterListener(KolvoSettingReader& io_reader, Listener& in_listener, const std::string& in_key);

        // "DRIVERMANAGERENCODING": "UTF-8", "UTF-16" or "UTF-32", exactly;
        // when empty (or unreadable), the detected driver manager's default
        // (UTF-32LE without a detection). Any other text raises
        // StartupInitException.
        static EncodingType GetDriverManagerEncoding();

        // "KOLVO_APP_ANSI_ENCODING" from the environment when set, else
        // "ANSIENCODING": -1 when empty, else the encoding it names; a name
        // of no encoding raises StartupInitException.
        static int GetAppCharEncoding();

        // "ERRORMESSAGESPATH": the base when empty; an absolute value, or
        // the base followed by the value; then "/".
        static std::string GetErrorMessagesPath(const std::string& in_baseDirectory);
        static void SetErrorMessagesPath(const std::string& in_value);

        // "CONFIGERRORMESSAGESPATH" followed by "/".
        static std::string GetConfigErrorMessagesPath();

        // "DriverLocale"; "en-US" when empty or unreadable.
        static std::string GetDriverLocale();
        static void SetDriverLocale(const std::string& in_value);

        // "LogPath" followed by "/"; "./" when empty.
        static std::string GetLogPath();
        static void SetLogPath(const std::string& in_value);

        // "SWAPFILEPATH" followed by "/"; "/tmp/" when empty.
        static std::string GetSwapFilePath();
        static void SetSwapFilePath(const std::string& in_value);

        // "TRACETOSTDERR" is exactly "1".
        static bool GetTraceToStdErr();

        // "ODBCInstLib"; when empty, the detected driver manager's installer
        // library.
        static std::string GetODBCInstLib();
        static void SetODBCInstLib(const std::string& in_value);

        // The text of "LogLevel", "LogNamespace", "LogType", "LogFileSize",
        // "LogFileCount", "EncryptSwapFile", "MemoryManagerStrategy",
        // "MemoryManagerMemoryLimit", "MemoryManagerThresholdPercent" and
        // "MemoryManagerSwapDiskLimit"; their consumers apply the defaults.
        static std::string GetLogLevel();
        static void SetLogLevel(const std::string& in_value);
        static std::string GetLogNamespace();
        static void SetLogNamespace(const std::string& in_value);
        static std::string GetLogType();
        static void SetLogType(const std::string& in_value);
        static std::string GetLogFileSize();
        static void SetLogFileSize(const std::string& in_value);
        static std::string GetLogFileCount();
        static void SetLogFileCount(const std::string& in_value);
        static std::string GetEncryptSwapFile();
        static std::string GetMemoryStrategy();
        static std::string GetMemoryLimit();
        static std::string GetMemoryThresholdPercent();
        static std::string GetSwapDiskLimit();

    private:
        KolvoSettingReader(
            const kolvo_wstring& in_fileName, const kolvo_wstring& in_environmentVariable, const kolvo_wstring& in_section);

        KolvoSettingReader(const KolvoSettingReader&) = delete;
        KolvoSettingReader& operator=(const KolvoSettingReader&) = delete;

        // Finds the settings file and stores its section.
        void Load();

        // The lock and the singleton; each ends the process when absent.
        static CriticalSection& GetLock();
        static KolvoSettingReader& GetInstance();

        // A read that an encoding or locale accessor makes: a failure reads
        // as empty text.
        static std::string ReadSettingOrEmpty(const std::string& in_key);

        typedef std::map<std::string, std::string, KolvoStringCaseInsensitiveComparator> SettingMap;
        typedef std::map<std::string, std::vector<Listener*>> ListenerMap;

        // This process's reader.
        static ProcessPointer<KolvoSettingReader> s_instance;

        SettingMap m_settings;
        kolvo_wstring m_fileName;
        kolvo_wstring m_environmentVariable;
        kolvo_wstring m_section;
        INotifiable* m_configurationListener;
        ListenerMap m_listeners;
        bool m_loaded;
        // Set while Load stores the file's values, so that a listener that
        // reads a setting then does not start another load.
        bool m_loading;
    };
}
}

#endif
