/*
 * Turns one ini section into map entries in two stages: one call fetches the list of key names,
 * then a further call per name fetches its value. Binding is lazy: the first read finds the
 * installer function and later reads reuse it, until an unload clears it and the next read binds
 * again. The bound function and its handle are shared state, so the public entry points take the
 * binding's lock before they touch either. Text is converted with the application's character
 * encoding in both directions, from the section name going in to the keys and values coming out.
 */
#include "odbc/settings/ODBCIniReader.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "platform/KolvoSettingReader.h"
#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/ProcessLocal.h"
#include "support/Trace.h"

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

KOLVO_TRACE_FILE("odbc/settings/ODBCIniReader");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const FUNCTION_NAME = "SQLGetPrivateProfileString";
        const char* const DATA_SOURCE_FILE = ".odbc.ini";
        const char* const DRIVER_FILE = ".odbcinst.ini";
        // Doubling from here gives buffers of 4096, 8192 and 16384 bytes; the next step, 32768,
        // exceeds the cap, so 16384 is the largest size used.
        const int FIRST_BUFFER_SIZE = 4096;
        // Buffers double while they stay within this size.
        const int BUFFER_SIZE_CAP = 32766;

        // One per process: a forked child binds anew.
        struct Binding
        {
            CriticalSection m_lock;
            // Set and cleared together with the function: outside the lock both are null or both
            // are set, so a null function means there is no handle to close before binding.
            void* m_handle = nullptr;
            ODBCIniReader::GetPrivateProfileStringFn m_function = nullptr;
        };

        Binding& GetBinding()
        {
            static ProcessLocal<Binding> s_binding;
            return s_binding.Get();
        }

        // Under the binding's lock.
        void Bind(Binding& io_binding)
        {
            // A null path opens the running program itself, so a driver manager already loaded
            // with global symbols is found without loading a second library.
            io_binding.m_handle = dlopen(nullptr, RTLD_LAZY);
            if (io_binding.m_handle != nullptr)
            {
                io_binding.m_function = reinterpret_cast<ODBCIniReader::GetPrivateProfileStringFn>(dlsym(io_binding.m_handle, FUNCTION_NAME));
                if (io_binding.m_function != nullptr)
                {
                    return;
                }
                // This handle lacks the function, so it is given back before the member is reused
                // for the installer library.
                dlclose(io_binding.m_handle);
                io_binding.m_handle = nullptr;
            }
            const std::string library = KolvoSettingReader::GetODBCInstLib();
            if (!library.empty())
            {
                // Once loaded it stays, as the driver itself does: the driver
                // manager frees the driver's environment whenever the last
                // connection closes, and each unload would lose what the
                // library keeps of the ini files, to load it anew.
                io_binding.m_handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_NODELETE);
            }
            // Reached with null both when no library name is known and when loading failed; either
            // way the binding stays empty, and the next read tries again.
            if (io_binding.m_handle == nullptr)
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"NoSQLGetPrivateProfileString")));
            }
            io_binding.m_function = reinterpret_cast<ODBCIniReader::GetPrivateProfileStringFn>(dlsym(io_binding.m_handle, FUNCTION_NAME));
            if (io_binding.m_function == nullptr)
            {
                // A library without the function is of no use: close it now.
                dlclose(io_binding.m_handle);
                // Cleared before the throw, so that a later unload does not close the same handle
                // twice.
                io_binding.m_handle = nullptr;
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"NoSQLGetPrivateProfileString")));
            }
        }

        // Calls the function, doubling the buffer while the answer fills it
        // and the next size stays within the cap; the last buffer is used as
        // the function left it. Returns the function's count.
        int ReadGrowing(
            ODBCIniReader::GetPrivateProfileStringFn in_function,
            const char* in_section,
            const char* in_key,
            const char* in_fileName,
            std::vector<char>& io_buffer)
        {
            for (;;)
            {
                // The buffer is reused from key to key, so a call that writes nothing must leave
                // an empty text here, not the previous key's value.
                io_buffer[0] = '\0';
                const int count = in_function(in_section, in_key, "", io_buffer.data(), static_cast<int>(io_buffer.size()), in_fileName);
                const size_t nextSize = io_buffer.size() * 2;
                // A count of size - 1 or more is taken as a full buffer: with 4096 bytes, 4094 is
                // accepted and 4095 leads to another call with 8192.
                if (count < static_cast<int>(io_buffer.size()) - 1 || nextSize > static_cast<size_t>(BUFFER_SIZE_CAP))
                {
                    return count;
                }
                io_buffer.assign(nextSize, '\0');
            }
        }

        // The text up to the first NUL, never past the buffer's end.
        size_t BoundedLength(const std::vector<char>& in_buffer, size_t in_start)
        {
            const void* end = memchr(in_buffer.data() + in_start, '\0', in_buffer.size() - in_start);
            return (end == nullptr) ? in_buffer.size() - in_start
                                    : static_cast<size_t>(static_cast<const char*>(end) - (in_buffer.data() + in_start));
        }

        template <typename FunctionT, typename StringT>
        void GetKeyValuePairsT(FunctionT in_function, const StringT& in_section, const StringT& in_fileName, SettingsMap& io_settings)
        {
            const EncodingType encoding = kolvo_wstring::s_appCharEncoding;
            std::vector<char> keys(FIRST_BUFFER_SIZE, '\0');
            // A null key asks for the names of the section's keys, each ended by a NUL, with an
            // empty name after the last. A count of zero or less leaves the caller's map
            // untouched.
            if (ReadGrowing(in_function, in_section.c_str(), nullptr, in_fileName.c_str(), keys) <= 0)
            {
                return;
            }
            std::vector<char> value(FIRST_BUFFER_SIZE, '\0');
            size_t position = 0;
            // For "DSN", "UID" and the closing NUL, the names start at 0 and 4, and the NUL at 8
            // ends the loop. The size check comes first because a list that fills the buffer may
            // have no closing NUL.
            while (position < keys.size() && keys[position] != '\0')
            {
                const size_t length = BoundedLength(keys, position);
                kolvo_wstring name(reinterpret_cast<const unsigned char*>(keys.data() + position), static_cast<int>(length), encoding);
                name.Trim();
                // Must precede the blank-name check, or a name made only of spaces would be read
                // again forever.
                position += length + 1;
                if (name.IsEmpty())
                {
                    continue;
                }
                const std::string narrowName = name.GetAsAnsiString(encoding);
                // The count is not needed, since the value's length is measured up to its NUL. A
                // buffer grown for one long value keeps its size for the keys that follow.
                ReadGrowing(in_function, in_section.c_str(), narrowName.c_str(), in_fileName.c_str(), value);
                // Assignment replaces an entry the caller's map already holds for this key.
                io_settings[name] = Variant(kolvo_wstring(
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(BoundedLength(value, 0)), encoding));
            }
        }
    }

    void ODBCIniReader::GetKeyValuePairs(bool in_isDataSourceFile, const kolvo_wstring& in_section, SettingsMap& io_settings)
    {
        KOLVO_ENTRANCE();
        Binding& binding = GetBinding();
        // Held until the last value is read, so an unload on another thread cannot close the
        // library during a call into it.
        CriticalSectionGuard guard(binding.m_lock);
        if (binding.m_function == nullptr)
        {
            Bind(binding);
        }
        const EncodingType encoding = kolvo_wstring::s_appCharEncoding;
        const std::string section = in_section.GetAsAnsiString(encoding);
        const std::string fileName = in_isDataSourceFile ? DATA_SOURCE_FILE : DRIVER_FILE;
        GetKeyValuePairsT(binding.m_function, section, fileName, io_settings);
    }

    void ODBCIniReader::UnloadODBCInstLib()
    {
        KOLVO_ENTRANCE();
        Binding& binding = GetBinding();
        CriticalSectionGuard guard(binding.m_lock);
        // Clearing the function is what makes the next read bind again; without it that read would
        // call through a closed handle.
        binding.m_function = nullptr;
        if (binding.m_handle != nullptr)
        {
            dlclose(binding.m_handle);
            binding.m_handle = nullptr;
        }
    }

    // Only looks and never binds; it waits while another thread is reading.
    bool ODBCIniReader::IsBound()
    {
        Binding& binding = GetBinding();
        CriticalSectionGuard guard(binding.m_lock);
        return binding.m_function != nullptr;
    }
}
}
