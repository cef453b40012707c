// An application descriptor (row or parameter). The connection allocates the
// explicit ones on SQLAllocHandle and owns them; a statement owns its
// implicit ones.
#ifndef KOLVO_ODBC_APPDESCRIPTOR_H
#define KOLVO_ODBC_APPDESCRIPTOR_H

#include "odbc/descriptor/Descriptor.h"

namespace Kolvo
{
namespace Support
{
    class ILogger;
}

namespace ODBC
{
    class AppDescriptor : public Descriptor
    {
    public:
        // An explicitly allocated descriptor.
        AppDescriptor(
            void* in_handle,
            const Support::SharedPtr<Support::IMessageSource>& in_messageSource,
            Support::ILogger* in_log,
            Connection* in_connection);

        bool IsExplicit() const { return m_isExplicit; }

    protected:
        Support::ILogger* m_log;
        bool m_isExplicit;
    };
}
}

#endif
