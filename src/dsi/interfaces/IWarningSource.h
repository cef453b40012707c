// An object that posts warnings to a listener and loads its texts from the
// process's message source: the base of environments, connections and
// statements.
#ifndef KOLVO_DSI_IWARNINGSOURCE_H
#define KOLVO_DSI_IWARNINGSOURCE_H

#include "support/IMessageSource.h"
#include "support/IWarningListener.h"
#include "support/SharedPtr.h"

namespace Kolvo
{
namespace DSI
{
    class IWarningSource
    {
    public:
        virtual ~IWarningSource() {}

        virtual Support::SharedPtr<Support::IMessageSource> GetMessageSource() = 0;
        // The listener registered last, or null.
        virtual Support::IWarningListener* GetWarningListener() = 0;
        // The ODBC layer registers the handle's diagnostic manager.
        virtual void RegisterWarningListener(Support::IWarningListener* in_listener) = 0;
    };
}
}

#endif
