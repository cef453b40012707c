/*
 * Publishes the driver-wide properties and messages, then serves environments and the shared log.
 * The log is made only when first asked for, under its own lock, because the protobuf handler can
 * ask from any thread. The handler calls back into GetDriverLog, which is why it is installed last
 * in the constructor and removed first in the destructor.
 */
#include "datastore/QMDriver.h"

#include "datastore/QMEnvironment.h"
#include "datastore/QMGlobals.h"
#include "datastore/QMLog.h"
#include "datastore/QMProtobufLog.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "support/ComponentIds.h"
#include "support/CriticalSectionGuard.h"
#include "support/EncodingType.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("datastore/QMDriver");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        // These four numbers feed the version property set in the constructor.
        constexpr int VERSION_MAJOR = 3;
        constexpr int VERSION_MINOR = 8;
        constexpr int VERSION_RELEASE = 0;
        constexpr int VERSION_BUILD = 0;
    }

    QMDriver::QMDriver()
    {
        KOLVO_ENTRANCE();
        SetProperty(DSI_DRIVER_DRIVER_NAME, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(L"PelloxODBC")));
        SetProperty(DSI_DRIVER_DRIVER_VERSION, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(getODBCversion())));
        // Text travels to and from the server as UTF-8 and to the driver
        // manager as UTF-16LE.
        SetProperty(DSI_DRIVER_DATABASE_CHAR_ENCODING, AttributeData::MakeNewInt16AttributeData(static_cast<short>(ENC_UTF8)));
        SetProperty(DSI_DRIVER_DATABASE_WCHAR_ENCODING, AttributeData::MakeNewInt16AttributeData(static_cast<short>(ENC_UTF16_LE)));
        // Errors thrown with the DATASTORE_ERROR component, such as the executor's
        // "ConnectionFailedOnSend", find their text through this registration.
        GetDSIMessageSource().RegisterMessages("QMMessages", DATASTORE_ERROR);
        GetDSIMessageSource().SetVendorName(kolvo_wstring(L"Pellox"));
        // Last on purpose: if an earlier step threw, the destructor would not run, and an
        // installed handler would keep pointing at a dead driver.
        QMProtobufLog::Install(this);
    }

    QMDriver::~QMDriver()
    {
        // Waits for lines still being written. With the log released first, such a line could use
        // a freed log.
        QMProtobufLog::Remove(this);
        m_log.Reset();
    }

    IEnvironment* QMDriver::CreateEnvironment()
    {
        KOLVO_ENTRANCE();
        ILogger* log = GetDriverLog();
        if (QMLogs(log, LOG_TRACE))
        {
            log->LogFunctionEntrance(QM_LOG_NAMESPACE, "QMDriver", "CreateEnvironment");
        }
        return new QMEnvironment(this);
    }

    ILogger* QMDriver::GetDriverLog()
    {
        // The lock covers both the test and the creation, so two first callers cannot each make a
        // log. The pointer returned stays owned by the driver.
        CriticalSectionGuard guard(m_logLock);
        if (m_log.IsNull())
        {
            m_log.Attach(new DSILog(kolvo_wstring(L"PelloxODBC_driver.log")));
        }
        return m_log.Get();
    }

    std::string QMDriver::getODBCversion(int in_major, int in_minor, int in_release, int in_build)
    {
        return std::to_string(in_major) + "." + std::to_string(in_minor) + "." + std::to_string(in_release) + "." +
            std::to_string(in_build);
    }

    std::string QMDriver::getODBCversion()
    {
        return getODBCversion(VERSION_MAJOR, VERSION_MINOR, VERSION_RELEASE, VERSION_BUILD);
    }
}
}
