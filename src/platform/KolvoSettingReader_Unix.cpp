/*
 * Serves the process's settings as text by key, filled from one section of an ini file at the
 * first read and changeable in memory afterwards. The public entry points take the settings lock,
 * fetch the single reader and pass it to an Internal_ function, which expects the lock to be held.
 * A changed value goes to the listeners of its key before it is stored. The typed getters rest on
 * ReadSetting and add defaults, a closing slash or a check of an encoding name. InitializeInstance
 * must come before other use of the reader, and after Finalize only Finalize may be called again.
 */
#include "platform/KolvoSettingReader.h"

#include "platform/DMCharacteristics.h"
#include "platform/DirectoryUtil.h"
#include "platform/INotifiable.h"
#include "platform/IniFileConfigurationReader.h"
#include "support/SingletonWrapperT.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/ICUUtils.h"
#include "support/Platform.h"
#include "support/ProcessLocal.h"
#include "support/StartupInitException.h"
#include "support/SystemPath.h"
#include "support/Trace.h"

#include <algorithm>
#include <cstdlib>

KOLVO_TRACE_FILE("platform/KolvoSettingReader_Unix");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Built on first use in each process; Finalize deletes it and leaves
        // null behind.
        struct SettingsLockHolder
        {
            CriticalSection* m_lock = new CriticalSection();
        };

        // Hands out the pointer by reference, so that Finalize can put null into the holder
        // itself; GetLock and a second Finalize recognise the closed state by that null.
        CriticalSection*& SettingsLock()
        {
            // A static inside the function is built when control first reaches it, so the lock is
            // there even for a caller that runs during the static initialisation of another source
            // file.
            static ProcessLocal<SettingsLockHolder> s_holder;
            return s_holder->m_lock;
        }

        // Serves names: the environment variable's and the keys of the file. Values take
        // SystemPath::ToBytes instead (see Load).
        std::string Narrow(const kolvo_wstring& in_text)
        {
            return in_text.GetAsAnsiString(kolvo_wstring::s_appCharEncoding);
        }

        // The three spellings the encoding settings accept besides names.
        int UnicodeEncoding(const std::string& in_value)
        {
            // The match is exact, so "utf-8" falls through to -1. "UTF-16" and "UTF-32" select the
            // little-endian forms. Callers take a negative result for no match, so the encoding
            // constants must stay at zero or above.
            if (in_value == "UTF-8")
            {
                return ENC_UTF8;
            }
            if (in_value == "UTF-16")
            {
                return ENC_UTF16_LE;
            }
            if (in_value == "UTF-32")
            {
                return ENC_UTF32_LE;
            }
            return -1;
        }

        // Writes the text to standard error before it throws, so the reason is on record even if a
        // caller swallows the exception. Being noreturn, it lets GetAppCharEncoding end in a catch
        // block without a return value.
        [[noreturn]] void RaiseStartupError(const char* in_text)
        {
            Platform::LogToStdErr(in_text);
            KOLVO_THROW(StartupInitException(kolvo_wstring(in_text)));
        }

        // X(stem, key): settings whose accessors hand the text on unchanged.
#define KOLVO_TEXT_SETTINGS_WITH_SETTER(X) \
        X(LogLevel, "LogLevel") \
        X(LogNamespace, "LogNamespace") \
        X(LogType, "LogType") \
        X(LogFileSize, "LogFileSize") \
        X(LogFileCount, "LogFileCount")

// These are expanded with the getter macro alone. An entry added here or above also needs its
// accessors declared in the class, since the macros only define them.
#define KOLVO_TEXT_SETTINGS_READ_ONLY(X) \
        X(EncryptSwapFile, "EncryptSwapFile") \
        X(MemoryStrategy, "MemoryManagerStrategy") \
        X(MemoryLimit, "MemoryManagerMemoryLimit") \
        X(MemoryThresholdPercent, "MemoryManagerThresholdPercent") \
        X(SwapDiskLimit, "MemoryManagerSwapDiskLimit")

        // Capitals in these names make no difference to the settings map, which orders its keys
        // without regard to case: "ANSIENCODING" finds a line that the file spells "ANSIEncoding".
        const char* const KEY_DRIVER_MANAGER_ENCODING = "DRIVERMANAGERENCODING";
        const char* const KEY_ANSI_ENCODING = "ANSIENCODING";
        const char* const KEY_ERROR_MESSAGES_PATH = "ERRORMESSAGESPATH";
        const char* const KEY_CONFIG_ERROR_MESSAGES_PATH = "CONFIGERRORMESSAGESPATH";
        const char* const KEY_DRIVER_LOCALE = "DriverLocale";
        const char* const KEY_LOG_PATH = "LogPath";
        const char* const KEY_SWAP_FILE_PATH = "SWAPFILEPATH";
        const char* const KEY_TRACE_TO_STDERR = "TRACETOSTDERR";
        const char* const KEY_ODBC_INST_LIB = "ODBCInstLib";
        const char* const APP_ANSI_ENCODING_VARIABLE = "KOLVO_APP_ANSI_ENCODING";
    }

    // Null before InitializeInstance and after Finalize; GetInstance turns a use in either state
    // into an abort.
    ProcessPointer<KolvoSettingReader> KolvoSettingReader::s_instance;

    // Only records where to look. The file is opened by the first read, so the file name and the
    // variable's name can still be changed until then.
    KolvoSettingReader::KolvoSettingReader(
        const kolvo_wstring& in_fileName, const kolvo_wstring& in_environmentVariable, const kolvo_wstring& in_section) :
        m_fileName(in_fileName),
        m_environmentVariable(in_environmentVariable),
        m_section(in_section),
        m_configurationListener(nullptr),
        m_loaded(false),
        m_loading(false)
    {
    }

    CriticalSection& KolvoSettingReader::GetLock()
    {
        CriticalSection* lock = SettingsLock();
        if (lock == nullptr)
        {
            KOLVO_ABORT("The settings reader was used after Finalize.");
        }
        return *lock;
    }

    // Called with the lock held, so that the instance cannot be created by another thread between
    // the test and the return.
    KolvoSettingReader& KolvoSettingReader::GetInstance()
    {
        if (s_instance == nullptr)
        {
            KOLVO_ABORT("The settings reader was used outside InitializeInstance and Finalize.");
        }
        return *s_instance;
    }

    // The first call wins: a later one finds the reader in place and its arguments are ignored.
    // After Finalize the call aborts in GetLock, so a process cannot start the settings a second
    // time.
    void KolvoSettingReader::InitializeInstance(
        const kolvo_wstring& in_fileName, const kolvo_wstring& in_environmentVariable, const kolvo_wstring& in_section)
    {
        KOLVO_ENTRANCE();
        CriticalSectionGuard guard(GetLock());
        if (s_instance == nullptr)
        {
            s_instance = new KolvoSettingReader(in_fileName, in_environmentVariable, in_section);
        }
    }

    // A repeated call finds the lock null and returns. The lock is deleted without being entered,
    // so other threads must have finished with the settings before this is called.
    void KolvoSettingReader::Finalize()
    {
        KOLVO_ENTRANCE();
        CriticalSection*& lock = SettingsLock();
        if (lock == nullptr)
        {
            return;
        }
        delete lock;
        lock = nullptr;
        delete s_instance.exchange(nullptr);
    }

    void KolvoSettingReader::SetConfigurationIniFile(const kolvo_wstring& in_fileName)
    {
        CriticalSectionGuard guard(GetLock());
        Internal_SetConfigurationIniFile(GetInstance(), in_fileName);
    }

    // Another name for the same value: there is one m_fileName, and the listener is notified here
    // too.
    void KolvoSettingReader::SetConfigurationBranding(const kolvo_wstring& in_fileName)
    {
        SetConfigurationIniFile(in_fileName);
    }

    const kolvo_wstring& KolvoSettingReader::GetConfigurationIniFile()
    {
        CriticalSectionGuard guard(GetLock());
        return GetInstance().m_fileName;
    }

    const kolvo_wstring& KolvoSettingReader::GetConfigurationBranding()
    {
        return GetConfigurationIniFile();
    }

    // Keeps a single listener: a new one replaces the last, and null turns the notification off.
    void KolvoSettingReader::SetConfigurationListener(INotifiable* in_listener)
    {
        CriticalSectionGuard guard(GetLock());
        Internal_SetConfigurationListener(GetInstance(), in_listener);
    }

    // Takes the name of the variable, not its value; Load looks the value up when it runs.
    void KolvoSettingReader::SetUnixConfigEnvVariable(const kolvo_wstring& in_name)
    {
        CriticalSectionGuard guard(GetLock());
        Internal_SetUnixConfigEnvVariable(GetInstance(), in_name);
    }

    kolvo_wstring KolvoSettingReader::GetUnixConfigEnvVariable()
    {
        CriticalSectionGuard guard(GetLock());
        return Internal_GetUnixConfigEnvVariable(GetInstance());
    }

    // The name is stored before Notify, so a listener that asks for it gets the new one. Notify
    // runs under the settings lock. The name counts only for a load still to come, and there only
    // if the environment variable gives no path.
    void KolvoSettingReader::Internal_SetConfigurationIniFile(KolvoSettingReader& io_reader, const kolvo_wstring& in_fileName)
    {
        io_reader.m_fileName = in_fileName;
        if (io_reader.m_configurationListener != nullptr)
        {
            io_reader.m_configurationListener->Notify();
        }
    }

    void KolvoSettingReader::Internal_SetConfigurationListener(KolvoSettingReader& io_reader, INotifiable* in_listener)
    {
        io_reader.m_configurationListener = in_listener;
    }

    void KolvoSettingReader::Internal_SetUnixConfigEnvVariable(KolvoSettingReader& io_reader, const kolvo_wstring& in_name)
    {
        io_reader.m_environmentVariable = in_name;
    }

    kolvo_wstring KolvoSettingReader::Internal_GetUnixConfigEnvVariable(KolvoSettingReader& io_reader)
    {
        return io_reader.m_environmentVariable;
    }

    std::string KolvoSettingReader::ReadSetting(const std::string& in_key)
    {
        CriticalSectionGuard guard(GetLock());
        return Internal_ReadSetting(GetInstance(), in_key);
    }

    std::string KolvoSettingReader::Internal_ReadSetting(KolvoSettingReader& io_reader, const std::string& in_key)
    {
        // The second flag covers the time in which Load stores its values: a listener told of one
        // may read another setting, and that read must not start a second load inside the first.
        if (!io_reader.m_loaded && !io_reader.m_loading)
        {
            io_reader.Load();
        }
        SettingMap::iterator found = io_reader.m_settings.find(in_key);
        if (found == io_reader.m_settings.end())
        {
            // Remembered as empty, like a key the file sets to nothing.
            io_reader.m_settings.insert(SettingMap::value_type(in_key, std::string()));
            return std::string();
        }
        // Returned by value, so the caller's text stays as it is when another thread changes the
        // setting after the lock is released.
        return found->second;
    }

    void KolvoSettingReader::SetSetting(const std::string& in_key, const std::string& in_value)
    {
        CriticalSectionGuard guard(GetLock());
        Internal_SetSetting(GetInstance(), in_key, in_value);
    }

    // Does not load the file. A value set before the first read is replaced during the load if the
    // file has the same key, and stays if it has not.
    void KolvoSettingReader::Internal_SetSetting(
        KolvoSettingReader& io_reader, const std::string& in_key, const std::string& in_value)
    {
        // Leaves an existing entry alone and starts a new one as empty. Setting an unknown key to
        // "" therefore tells nobody, while setting it to "4" tells its listeners of a change from
        // "" to "4".
        SettingMap::iterator entry = io_reader.m_settings.insert(SettingMap::value_type(in_key, std::string())).first;
        if (entry->second == in_value)
        {
            return;
        }
        ListenerMap::iterator listeners = io_reader.m_listeners.find(in_key);
        if (listeners != io_reader.m_listeners.end())
        {
            // A copy: a listener may register or unregister while it is told.
            std::vector<Listener*> toTell = listeners->second;
            // Copied so that each listener in the round is told the same old value, even if one of
            // them sets this key itself.
            std::string oldValue = entry->second;
            for (Listener* listener : toTell)
            {
                listener->OnSettingChanged(in_key, oldValue, in_value);
            }
        }
        // Stored last: a listener that reads the key while it is told still gets the old value,
        // and if a listener throws, the old value stays.
        entry->second = in_value;
    }

    void KolvoSettingReader::RegisterListener(Listener& in_listener, const std::string& in_key)
    {
        CriticalSectionGuard guard(GetLock());
        Internal_RegisterListener(GetInstance(), in_listener, in_key);
    }

    void KolvoSettingReader::UnregisterListener(Listener& in_listener, const std::string& in_key)
    {
        CriticalSectionGuard guard(GetLock());
        Internal_UnregisterListener(GetInstance(), in_listener, in_key);
    }

    void KolvoSettingReader::Internal_RegisterListener(
        KolvoSettingReader& io_reader, Listener& in_listener, const std::string& in_key)
    {
        std::vector<Listener*>& listeners = io_reader.m_listeners[in_key];
        // Listeners are compared by address and per key, so one object may listen to several keys
        // but only once to each.
        if (std::find(listeners.begin(), listeners.end(), &in_listener) != listeners.end())
        {
            KOLVO_ABORT("Attempted to register same <Listener, Key> combination twice.");
        }
        listeners.push_back(&in_listener);
    }

    void KolvoSettingReader::Internal_UnregisterListener(
        KolvoSettingReader& io_reader, Listener& in_listener, const std::string& in_key)
    {
        ListenerMap::iterator found = io_reader.m_listeners.find(in_key);
        if (found == io_reader.m_listeners.end())
        {
            KOLVO_ABORT("Attempted to unregister <Listener, Key> combination which wasn't registered. (No listeners on that key)");
        }
        // The last listener takes the place of the removed one, so the order is not kept: removing
        // A from A, B, C leaves C, B. The list stays in the map even when empty, so a further
        // removal on that key ends at the second abort, not the first.
        std::vector<Listener*>& listeners = found->second;
        std::vector<Listener*>::iterator position = std::find(listeners.begin(), listeners.end(), &in_listener);
        if (position == listeners.end())
        {
            KOLVO_ABORT("Attempted to unregister <Listener, Key> combination which wasn't registered.");
        }
        *position = listeners.back();
        listeners.pop_back();
    }

    // Finds the file, reads the section and passes each pair through Internal_SetSetting, so
    // listeners registered before the first read hear of the values in the file. The caller holds
    // the lock.
    void KolvoSettingReader::Load()
    {
        KOLVO_ENTRANCE();
        kolvo_wstring directory;
        kolvo_wstring fileName = m_fileName;
        // Besides an unset variable, secure_getenv gives null in a process that runs with raised
        // privileges (set-user-ID, for example), which then uses the file beside the library.
        const char* named = secure_getenv(Narrow(m_environmentVariable).c_str());
        if (named != nullptr)
        {
            const kolvo_wstring path = SystemPath::ToText(named);
            // For "/etc/app/k.ini" the last slash is at 8, which gives the directory "/etc/app"
            // and the file "k.ini". For "/k.ini" it is at 0, which gives "/" and "k.ini".
            int32_t slash = path.FindLast(kolvo_wstring(L"/"));
            if (slash >= 0)
            {
                // A file directly under the root keeps "/" as its directory.
                directory = path.Substr(0, (slash == 0) ? 1 : slash);
                fileName = path.Substr(slash + 1);
            }
            else
            {
                // Without a slash the whole text is the file name and the directory stays empty.
                fileName = path;
            }
        }
        else
        {
            // The file beside the library comes first.
            directory = DirectoryUtil::GetDirectoryPath();
        }

        IniFileConfigurationReader reader(false);
        IniFileConfigurationReader::KeyValueMap values;
        reader.LoadConfiguration(values, directory, fileName, &m_section);
        // Set only once the file has been read: if LoadConfiguration throws, both flags are still
        // false and the next read tries again.
        m_loading = true;
        try
        {
            for (const IniFileConfigurationReader::KeyValueMap::value_type& pair : values)
            {
                std::string value;
                SystemPath::ToBytes(pair.second.GetWStringValue(), value);
                Internal_SetSetting(*this, Narrow(pair.first), value);
            }
        }
        catch (...)
        {
            // A listener may throw from Internal_SetSetting. With m_loaded still false, the next
            // read loads again; values already stored compare equal then, so their listeners are
            // not told twice.
            m_loading = false;
            throw;
        }
        m_loading = false;
        m_loaded = true;
    }

    // For settings that have a fallback: an ErrorException, such as one raised by the load, counts
    // as an unset key. Getters that call ReadSetting directly let it through to their caller.
    std::string KolvoSettingReader::ReadSettingOrEmpty(const std::string& in_key)
    {
        try
        {
            return ReadSetting(in_key);
        }
        catch (const ErrorException&)
        {
            return std::string();
        }
    }

    // The setting comes first and must be one of the three Unicode spellings, otherwise startup
    // fails; an unset one falls back to the driver manager's default.
    EncodingType KolvoSettingReader::GetDriverManagerEncoding()
    {
        KOLVO_ENTRANCE();
        Platform::LogToStdErr("KolvoSettingReader::GetDriverManagerEncoding()");
        std::string value = ReadSettingOrEmpty(KEY_DRIVER_MANAGER_ENCODING);
        if (!value.empty())
        {
            int encoding = UnicodeEncoding(value);
            if (encoding < 0)
            {
                RaiseStartupError("DriverManagerEncoding setting is not a legal encoding.");
            }
            return static_cast<EncodingType>(encoding);
        }
        // Null when no DMCharacteristics object has been set up; UTF-32 is the answer then, and no
        // line about the default is logged.
        const DMCharacteristics* manager = SingletonWrapperT<DMCharacteristics>::s_instance;
        if (manager == nullptr)
        {
            return ENC_UTF32_LE;
        }
        std::string line = "DriverManagerEncoding setting not loaded. ";
        // The name only decides the wording of the log line; the encoding returned comes from
        // m_defaultEncoding in both cases.
        if (manager->m_name == DMCharacteristics::DRIVERMANAGER_UNKNOWN)
        {
            line += "Driver Manager not detected. Use default encoding for iODBC.";
        }
        else
        {
            line += "Driver Manager detected. Use default encoding for " + manager->m_name + ".";
        }
        Platform::LogToStdErr(line);
        return static_cast<EncodingType>(manager->m_defaultEncoding);
    }

    // Returns -1 when no encoding is configured, which callers must tell apart from an encoding
    // number.
    int KolvoSettingReader::GetAppCharEncoding()
    {
        KOLVO_ENTRANCE();
        Platform::LogToStdErr("KolvoSettingReader::GetAppCharEncoding()");
        const char* variable = secure_getenv(APP_ANSI_ENCODING_VARIABLE);
        // The variable wins whenever it exists, even when it is empty: the setting is then not
        // consulted and the result is -1.
        std::string value = (variable != nullptr) ? std::string(variable) : ReadSettingOrEmpty(KEY_ANSI_ENCODING);
        if (value.empty())
        {
            return -1;
        }
        int encoding = UnicodeEncoding(value);
        if (encoding >= 0)
        {
            return encoding;
        }
        // Names other than the three Unicode spellings, such as "ISO-8859-1", are left to
        // ICUUtils; a name it refuses with an ErrorException becomes a startup error.
        try
        {
            return ICUUtils::GetEncodingEnum(value);
        }
        catch (const ErrorException&)
        {
            RaiseStartupError("ANSIEncoding setting is not a legal encoding.");
        }
    }

    // With the base "/opt/k/", an unset value gives "/opt/k/", "msg" gives "/opt/k/msg/" and
    // "/msg" gives "/msg/". The base is joined without a separator, so it must bring its own
    // closing slash.
    std::string KolvoSettingReader::GetErrorMessagesPath(const std::string& in_baseDirectory)
    {
        std::string value = ReadSetting(KEY_ERROR_MESSAGES_PATH);
        if (value.empty())
        {
            return in_baseDirectory;
        }
        if (value[0] == '/')
        {
            return value + "/";
        }
        return in_baseDirectory + value + "/";
    }

    void KolvoSettingReader::SetErrorMessagesPath(const std::string& in_value)
    {
        SetSetting(KEY_ERROR_MESSAGES_PATH, in_value);
    }

    std::string KolvoSettingReader::GetConfigErrorMessagesPath()
    {
        return ReadSetting(KEY_CONFIG_ERROR_MESSAGES_PATH) + "/";
    }

    std::string KolvoSettingReader::GetDriverLocale()
    {
        std::string value = ReadSettingOrEmpty(KEY_DRIVER_LOCALE);
        return value.empty() ? std::string("en-US") : value;
    }

    void KolvoSettingReader::SetDriverLocale(const std::string& in_value)
    {
        SetSetting(KEY_DRIVER_LOCALE, in_value);
    }

    // The slash is added without a look at the value's end: "/var/log" becomes "/var/log/", and
    // "/var/log/" becomes "/var/log//", which names the same directory. Callers can append a file
    // name directly.
    std::string KolvoSettingReader::GetLogPath()
    {
        std::string value = ReadSetting(KEY_LOG_PATH);
        return value.empty() ? std::string("./") : value + "/";
    }

    void KolvoSettingReader::SetLogPath(const std::string& in_value)
    {
        SetSetting(KEY_LOG_PATH, in_value);
    }

    std::string KolvoSettingReader::GetSwapFilePath()
    {
        std::string value = ReadSetting(KEY_SWAP_FILE_PATH);
        return value.empty() ? std::string("/tmp/") : value + "/";
    }

    void KolvoSettingReader::SetSwapFilePath(const std::string& in_value)
    {
        SetSetting(KEY_SWAP_FILE_PATH, in_value);
    }

    // Only the exact text "1" turns this on; "true", "01" and an unset key leave it off.
    bool KolvoSettingReader::GetTraceToStdErr()
    {
        return ReadSetting(KEY_TRACE_TO_STDERR) == "1";
    }

    std::string KolvoSettingReader::GetODBCInstLib()
    {
        std::string value = ReadSetting(KEY_ODBC_INST_LIB);
        const DMCharacteristics* manager = SingletonWrapperT<DMCharacteristics>::s_instance;
        // A configured library takes precedence. The driver manager's own is used only if one was
        // identified by name; otherwise the result is empty, and the caller has to expect that.
        if (value.empty() && (manager != nullptr) && (manager->m_name != DMCharacteristics::DRIVERMANAGER_UNKNOWN) &&
            (manager->m_name != DMCharacteristics::DRIVERMANAGER_NONE))
        {
            return manager->m_installerLibrary;
        }
        return value;
    }

    void KolvoSettingReader::SetODBCInstLib(const std::string& in_value)
    {
        SetSetting(KEY_ODBC_INST_LIB, in_value);
    }

// The stem is pasted into the method's name and the key is passed on as text: X(MemoryLimit,
// "MemoryManagerMemoryLimit") yields GetMemoryLimit(), which reads "MemoryManagerMemoryLimit".
#define KOLVO_TEXT_GETTER(stem, key) \
    std::string KolvoSettingReader::Get##stem() \
    { \
        return ReadSetting(key); \
    }
// Goes through SetSetting, so listeners on the key hear of the change just as they do for a value
// from the file.
#define KOLVO_TEXT_SETTER(stem, key) \
    void KolvoSettingReader::Set##stem(const std::string& in_value) \
    { \
        SetSetting(key, in_value); \
    }

    // The first list is expanded twice, once for getters and once for setters, so the two cannot
    // drift apart in their keys.
    KOLVO_TEXT_SETTINGS_WITH_SETTER(KOLVO_TEXT_GETTER)
    KOLVO_TEXT_SETTINGS_WITH_SETTER(KOLVO_TEXT_SETTER)
    KOLVO_TEXT_SETTINGS_READ_ONLY(KOLVO_TEXT_GETTER)

#undef KOLVO_TEXT_GETTER
#undef KOLVO_TEXT_SETTER
}
}
