// The data store's driver: the process's one driver object, made by the
// driver factory at start-up. It carries the driver's name, version and
// database encodings, registers the data store's message file for its
// component with the vendor name, keeps the driver log (where the protobuf
// runtime's lines about the protocol go while it exists), and makes one
// environment per ODBC environment handle.
#ifndef KOLVO_QUILLMARSH_QMDRIVER_H
#define KOLVO_QUILLMARSH_QMDRIVER_H

#include "dsi/DSIDriver.h"
#include "dsi/log/DSILog.h"
#include "support/AutoPtr.h"
#include "support/CriticalSection.h"

#include <string>

namespace Kolvo
{
namespace Quillmarsh
{
    class QMDriver : public DSI::DSIDriver
    {
    public:
        QMDriver();
        ~QMDriver() override;

        // A new QMEnvironment, owned by the caller.
        DSI::IEnvironment* CreateEnvironment() override;
        // "PelloxODBC_driver.log", made at the first call (from any thread).
        Support::ILogger* GetDriverLog() override;

        // The four numbers in decimal joined by ".".
        static std::string getODBCversion(int in_major, int in_minor, int in_release, int in_build);
        // The driver's own version, 3.8.0.0.
        static std::string getODBCversion();

    private:
        Support::CriticalSection m_logLock;
        Support::AutoPtr<DSI::DSILog> m_log;
    };
}
}

#endif
