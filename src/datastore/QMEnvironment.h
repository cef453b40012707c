// The data store's environment, one per ODBC environment handle: it makes the
// connections. Everything else is the base's.
#ifndef KOLVO_QUILLMARSH_QMENVIRONMENT_H
#define KOLVO_QUILLMARSH_QMENVIRONMENT_H

#include "dsi/DSIEnvironment.h"

namespace Kolvo
{
namespace Quillmarsh
{
    class QMEnvironment : public DSI::DSIEnvironment
    {
    public:
        explicit QMEnvironment(DSI::IDriver* in_driver);
        ~QMEnvironment() override;

        // A new QMConnection of this environment, owned by the caller.
        DSI::IConnection* CreateConnection() override;
        using DSI::DSIEnvironment::CreateConnection;
    };
}
}

#endif
