// The process's platform object: the one owner of the text converters that
// every layer shares, and of the default locale's name. The driver object
// counts it up at load and down at unload; everything else reaches it
// through s_platform. While s_platform is null (before the first count and
// after the last), wide strings convert through the Unicode library
// directly.
#ifndef KOLVO_SUPPORT_PLATFORM_H
#define KOLVO_SUPPORT_PLATFORM_H

#include "support/CriticalSection.h"
#include "support/EncodingType.h"
#include "support/ProcessLocal.h"
#include "support/kolvo_wstring.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Kolvo
{
namespace Support
{
    class IODBCStringConverter;
    class IWStreamConverterFactory;
    class IWStringConverter;
    class ODBCStringConverter;
    class WideStreamConverterFactory;
    class WideStringConverter;

    class Platform
    {
    public:
        // The process's instance, or null (in a forked child until the
        // child's own start-up).
        static ProcessPointer<Platform> s_platform;
        // How many initialisations are outstanding in this process.
        static ProcessAtomic<int32_t> s_initCount;
        // Whether LogToStdErr writes.
        static std::atomic<bool> s_traceToStdErr;

        // Counts one initialisation; the first creates the object (and sets
        // the standard-error switch), later ones only switch it on, never
        // off. Returns s_platform.
        static Platform* InitializePlatform(bool in_toStdErr);

        // Counts one down; at zero the object goes and s_platform is null.
        static void UninitializePlatform();

        virtual ~Platform();

        Platform(const Platform&) = delete;
        Platform& operator=(const Platform&) = delete;

        // The SQLWCHAR converter, made at the first call for the
        // driver-manager encoding in force then; owned by the platform.
        IODBCStringConverter* GetODBCStringConverter();

        // The whole-string converter and the stream-converter factory,
        // borrowed.
        IWStringConverter* GetWStringConverter() const;
        IWStreamConverterFactory* GetWStreamConverterFactory() const;

        // The full name of the Unicode library's default locale when the
        // object was made, such as en_US.
        const kolvo_wstring& GetLocaleName() const { return m_localeName; }

        // The encoding of the wide string's code units: UTF-16LE.
        EncodingType GetWStringEncoding() const { return m_wstringEncoding; }

        // The running executable's file name, "Unknown" when it cannot be
        // found.
        static kolvo_wstring GetApplicationName();

        // The value of "HOME", or the null string when it is not set.
        static kolvo_wstring GetInitialValue();

        // Writes the text and a newline to standard error while the switch
        // is on.
        static void LogToStdErr(const std::string& in_text);
        static void SetLogToStdErr(bool in_toStdErr);

    private:
        explicit Platform(bool in_toStdErr);

        // Guards the making of the SQLWCHAR converter (a leaf lock).
        CriticalSection m_lock;
        std::unique_ptr<ODBCStringConverter> m_odbcConverter;
        // The converter once made, read without the lock.
        std::atomic<ODBCStringConverter*> m_odbcConverterReady;
        std::unique_ptr<WideStringConverter> m_wstringConverter;
        std::unique_ptr<WideStreamConverterFactory> m_streamFactory;
        kolvo_wstring m_localeName;
        const EncodingType m_wstringEncoding;
    };
}
}

#endif
