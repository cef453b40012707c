/*
 * Builds the process's shared text converters when the first initialisation is counted and
 * destroys them when the last is counted down, both under one lock. Callers in between borrow the
 * converters, so those pointers are dead once the count is back at zero. The SQLWCHAR converter
 * alone waits until someone asks for it, and it decodes through the whole-string converter made
 * earlier.
 */
#include "support/Platform.h"

#include "support/CriticalSectionGuard.h"
#include "support/LogWrite.h"
#include "support/ODBCStringConverter.h"
#include "support/Trace.h"
#include "support/WideStreamConverterFactory.h"
#include "support/WideStringConverter.h"

#include <unicode/locid.h>

#include <cstdlib>
#include <mutex>

KOLVO_TRACE_FILE("support/Platform");

namespace Kolvo
{
namespace Support
{
    ProcessPointer<Platform> Platform::s_platform;
    ProcessAtomic<int32_t> Platform::s_initCount;
    std::atomic<bool> Platform::s_traceToStdErr(false);

    namespace
    {
        // The lock only keeps two callers from making two objects.
        ProcessLocal<std::mutex> s_countLock;

        // Each process has its own mutex, so a forked child cannot hang on one that a parent's
        // thread held at the fork.
        std::mutex& CountLock()
        {
            return s_countLock.Get();
        }
    }

    Platform* Platform::InitializePlatform(bool in_toStdErr)
    {
        KOLVO_ENTRANCE();
        std::lock_guard<std::mutex> guard(CountLock());
        // The old value decides: 0 builds, 1 or more reuses. A forked child reads 0 whatever its
        // parent counted, so it builds its own object.
        if (s_initCount++ == 0)
        {
            // A failure leaves s_platform null; the count keeps the
            // increment, as the caller's unload will count it down.
            s_platform = new Platform(in_toStdErr);
        }
        else if (in_toStdErr)
        {
            s_traceToStdErr = true;
        }
        return s_platform;
    }

    void Platform::UninitializePlatform()
    {
        KOLVO_ENTRANCE();
        std::lock_guard<std::mutex> guard(CountLock());
        if (s_initCount <= 0)
        {
            return;
        }
        if (--s_initCount == 0)
        {
            // Wide strings fall back to the Unicode library before the
            // converters go.
            delete s_platform.exchange(nullptr);
        }
    }

    Platform::Platform(bool in_toStdErr) :
        m_odbcConverterReady(nullptr),
        m_wstringConverter(new WideStringConverter()),
        m_streamFactory(new WideStreamConverterFactory()),
        m_localeName(std::string(icu::Locale::getDefault().getName())),
        m_wstringEncoding(ENC_UTF16_LE)
    {
        s_traceToStdErr = in_toStdErr;
    }

    Platform::~Platform()
    {
        // The Unicode library's cached data is left alone: the host process
        // and its other libraries share it.
        m_odbcConverterReady = nullptr;
        // Goes before the whole-string converter, to which it holds a reference.
        m_odbcConverter.reset();
        m_wstringConverter.reset();
        m_streamFactory.reset();
        m_localeName.Clear();
    }

    IODBCStringConverter* Platform::GetODBCStringConverter()
    {
        // Pairs with the release store below: a thread that sees the pointer also sees the
        // finished converter, and needs no lock.
        ODBCStringConverter* converter = m_odbcConverterReady.load(std::memory_order_acquire);
        if (converter != nullptr)
        {
            return converter;
        }
        CriticalSectionGuard guard(m_lock);
        // Tested again, since another thread may have made it before this one got the lock. If the
        // constructor throws, the member stays empty and the next call tries again.
        if (!m_odbcConverter)
        {
            m_odbcConverter.reset(new ODBCStringConverter(kolvo_wstring::s_driverManagerEncoding, *m_wstringConverter));
            m_odbcConverterReady.store(m_odbcConverter.get(), std::memory_order_release);
        }
        return m_odbcConverter.get();
    }

    IWStringConverter* Platform::GetWStringConverter() const
    {
        return m_wstringConverter.get();
    }

    IWStreamConverterFactory* Platform::GetWStreamConverterFactory() const
    {
        return m_streamFactory.get();
    }

    kolvo_wstring Platform::GetInitialValue()
    {
        // Also null when the process runs with raised privileges, such as set-user-ID, even if the
        // variable is set.
        const char* home = secure_getenv("HOME");
        return kolvo_wstring(home);
    }

    void Platform::LogToStdErr(const std::string& in_text)
    {
        if (s_traceToStdErr)
        {
            const std::string line = in_text + "\n";
            LogWrite::ToStandardError(line.data(), line.size());
        }
    }

    void Platform::SetLogToStdErr(bool in_toStdErr)
    {
        s_traceToStdErr = in_toStdErr;
    }
}
}
