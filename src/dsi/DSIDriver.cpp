/*
 * Holds what a driver shares with the rest of the process: its properties, log, message source,
 * instance id and location. The constructor walks the property definition table, stores a value
 * chosen by each entry's default kind, and then fills the memory-manager keys from the settings.
 * Because this happens in the base constructor, a derived driver changes a default by calling
 * SetProperty() afterwards. The log is created under a lock when first asked for, which can be
 * while a credential factory is being made.
 */
#include "dsi/DSIDriver.h"

#include "conversion/UtilityFactory.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/log/DSIFileLogger.h"
#include "dsi/memory/MemoryManager.h"
#include "dsi/properties/DSIDriverProperties.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "platform/DMCharacteristics.h"
#include "platform/DirectoryUtil.h"
#include "platform/KolvoSettingReader.h"
#include "platform/security/ICredentialFactory.h"
#include "platform/security/KolvoSecurity.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/NumberConverter.h"
#include "support/SingletonWrapperT.h"
#include "support/StartupInitException.h"
#include "support/Trace.h"

#include <cstdio>

KOLVO_TRACE_FILE("dsi/DSIDriver");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        constexpr unsigned short DEFAULT_MEMORY_STRATEGY = 2;
        constexpr unsigned long long DEFAULT_MEMORY_LIMIT = 2048;
        constexpr unsigned short DEFAULT_THRESHOLD_PERCENT = 80;

        // A setting read as an unsigned number; false when it is empty or
        // not a number.
        bool ReadNumberSetting(const std::string& in_text, unsigned long long& out_value)
        {
            if (in_text.empty())
            {
                return false;
            }
            try
            {
                // The conversion reports bad text by throwing. Turning that into false lets the
                // caller use its default instead of failing the driver's construction.
                out_value = NumberConverter::ConvertStringToUInt64(in_text, true);
                return true;
            }
            catch (const ErrorException&)
            {
                return false;
            }
        }

        AttributeData* OdbcVersion()
        {
            // Only a driver manager whose name equals DDDM_NAME gets 03.52. Another name, or a
            // singleton that is still null, gives 03.80.
            const DMCharacteristics* manager = SingletonWrapperT<DMCharacteristics>::s_instance;
            const bool dataDirect = (nullptr != manager) && (manager->m_name == DMCharacteristics::DDDM_NAME);
            return AttributeData::MakeNewWStringAttributeData(kolvo_wstring(dataDirect ? L"03.52" : L"03.80"));
        }

        // The application's CHAR encoding: the setting when it names one,
        // else the Unicode library's default converter.
        AttributeData* DatabaseCharEncoding()
        {
            int encoding = -1;
            try
            {
                encoding = KolvoSettingReader::GetAppCharEncoding();
            }
            catch (const StartupInitException&)
            {
                // A start-up failure while reading the setting is handled like a setting that
                // names no encoding. Exceptions of other types leave this function and end the
                // driver's construction.
                encoding = -1;
            }
            if (-1 == encoding)
            {
                // The initialisation has to come before the load, which reads the static that is
                // used as the fallback encoding.
                kolvo_wstring::InitializeAppCharEncoding();
                encoding = kolvo_wstring::s_appCharEncoding.load();
            }
            return AttributeData::MakeNewInt16AttributeData(static_cast<short>(encoding));
        }
    }

    DSIDriver::DSIDriver() :
        m_messageSource(new DSIMessageSource(true)), m_log(nullptr), m_isUnloading(false), m_instanceId(0)
    {
        KOLVO_ENTRANCE();
        try
        {
            SetDefaultPropertyValues();
        }
        catch (...)
        {
            // The destructor does not run for an object whose constructor threw, so the values
            // stored so far are dropped here before the exception goes on.
            ClearPropertyValues();
            throw;
        }
    }

    DSIDriver::~DSIDriver()
    {
        ClearPropertyValues();
        // The driver owns the log, so a pointer obtained from GetDriverLog() must not be used
        // after this. Deleting null is harmless when no log was ever requested.
        delete m_log;
    }

    ILogger* DSIDriver::GetDriverLog()
    {
        // The lock covers both the test and the creation; without it two threads making the first
        // call could each create a logger and one would leak.
        CriticalSectionGuard guard(m_logLock);
        if (nullptr == m_log)
        {
            m_log = new DSIFileLogger(kolvo_wstring(L"driver.log"));
        }
        return m_log;
    }

    SharedPtr<IMessageSource> DSIDriver::GetMessageSource()
    {
        return SharedPtr<IMessageSource>(m_messageSource);
    }

    AttributeValue DSIDriver::GetProperty(DSIDriverPropertyKey in_key)
    {
        return GetPropertyValue(m_properties, in_key, L"DSIDriverPropNotFound");
    }

    void DSIDriver::SetInstanceID(unsigned long long in_instanceId)
    {
        m_instanceId = in_instanceId;
        SetDriverLocation();
    }

    AutoPtr<UtilityFactory> DSIDriver::CreateUtilityFactory()
    {
        return AutoPtr<UtilityFactory>(new UtilityFactory());
    }

    AutoPtr<ICredentialFactory> DSIDriver::CreateCredentialFactory()
    {
        KolvoSecurity* security = SingletonWrapperT<KolvoSecurity>::s_instance;
        // The security singleton must be installed before the first call. Until then the caller
        // gets an InvalidOperationException instead of a null dereference.
        if (nullptr == security)
        {
            KOLVO_THROW(InvalidOperationException(
                SupportError(ZV_ERR_INVALID_OPR), OperationErrorParams(__func__, kolvo_trace_src, __LINE__)));
        }
        return security->CreateCredentialFactory(GetDriverLog());
    }

    void DSIDriver::SetProperty(DSIDriverPropertyKey in_key, AttributeData* in_value)
    {
        m_properties.Set(in_key, in_value);
    }

    void DSIDriver::SetDriverLocation()
    {
        m_driverLocation = DirectoryUtil::GetDirectoryPath();
    }

    void DSIDriver::SetDefaultDriverVersion(int in_major, int in_minor, int /* in_revision */, int in_build)
    {
        char text[64];
        // The widths are minimums: 10, 1 and 1001 give "10.01.1001", which is exactly ten
        // characters. The terminator written at index 10 cuts anything longer, so a build of 12345
        // would be stored as "10.01.1234". The revision is not part of the text.
        std::snprintf(text, sizeof(text), "%02d.%02d.%04d", in_major, in_minor, in_build);
        text[10] = '\0';
        SetProperty(DSI_DRIVER_DRIVER_VERSION, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(text)));
    }

    void DSIDriver::SetDefaultPropertyValues()
    {
        // Each definition names the kind of its default, and the switch turns that kind into a
        // value. A kind without a case stores nothing here, so a new kind needs its own case or a
        // later step that sets the key.
        for (const DSIPropertyDefinition& definition : DSIDriverProperties::GetDefinitions())
        {
            switch (definition.Default)
            {
                case DSI_FIXED_DEFAULT:
                    SetProperty(definition.Key, MakeFixedPropertyValue(definition));
                    break;
                case DSI_DEFAULT_ODBC_VERSION:
                    SetProperty(definition.Key, OdbcVersion());
                    break;
                case DSI_DEFAULT_DRIVER_VERSION_TEXT:
                    // Stores "10.01.1001", and does so under DSI_DRIVER_DRIVER_VERSION, not under
                    // the key of the definition.
                    SetDefaultDriverVersion(10, 1, 0, 1001);
                    break;
                case DSI_DEFAULT_DATABASE_CHAR_ENCODING:
                    SetProperty(definition.Key, DatabaseCharEncoding());
                    break;
                case DSI_DEFAULT_ENCRYPT_SWAP_FILE:
                    SetProperty(definition.Key,
                        AttributeData::MakeNewUInt32AttributeData((KolvoSettingReader::GetEncryptSwapFile() == "1") ? 1 : 0));
                    break;
                default:
                    // The memory-manager keys, below.
                    break;
            }
        }
        // Comes after the loop because the default branch leaves these keys unset; without this
        // call they would be absent from the map.
        SetMemoryManagerPropertyValues();
    }

    void DSIDriver::SetMemoryManagerPropertyValues()
    {
        // One variable serves all four reads, and a failed read can leave the previous setting's
        // number in it. It may therefore be used only when the flag of the same read is true.
        unsigned long long value = 0;
        // The range test must precede the cast: 65537 would be cut to 1 and then judged as
        // strategy 1. A number that is too large or not a valid strategy gives the default 2.
        const bool strategyRead = ReadNumberSetting(KolvoSettingReader::GetMemoryStrategy(), value) && (value <= 0xFFFF) &&
            MemoryManager::IsValidMemoryStrategy(static_cast<unsigned short>(value));
        SetProperty(DSI_DRIVER_MEMORY_STRATEGY,
            AttributeData::MakeNewUInt16AttributeData(strategyRead ? static_cast<unsigned short>(value) : DEFAULT_MEMORY_STRATEGY));

        // Zero is refused as a limit and gives 2048, like an empty or unreadable setting.
        const bool limitRead = ReadNumberSetting(KolvoSettingReader::GetMemoryLimit(), value) && (0 != value);
        SetProperty(DSI_DRIVER_MEMORY_LIMIT, AttributeData::MakeNewUIntNativeAttributeData(limitRead ? value : DEFAULT_MEMORY_LIMIT));

        // Accepts 0 to 100, so the cast to 16 bits loses nothing. A setting of 101 gives the
        // default 80.
        const bool percentRead = ReadNumberSetting(KolvoSettingReader::GetMemoryThresholdPercent(), value) && (value <= 100);
        SetProperty(DSI_DRIVER_MEMORY_THRESHOLD_PERCENT,
            AttributeData::MakeNewUInt16AttributeData(percentRead ? static_cast<unsigned short>(value) : DEFAULT_THRESHOLD_PERCENT));

        // Unlike the memory limit, zero is accepted here. It is also the fallback, so a setting of
        // 0 and an unreadable one store the same value.
        const bool swapRead = ReadNumberSetting(KolvoSettingReader::GetSwapDiskLimit(), value);
        SetProperty(DSI_DRIVER_SWAP_DISK_LIMIT, AttributeData::MakeNewUIntNativeAttributeData(swapRead ? value : 0));
    }

    void DSIDriver::ClearPropertyValues()
    {
        m_properties.Clear();
    }
}
}
