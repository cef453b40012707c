// An application descriptor that the application allocates on a connection
// and may make the ARD or APD of any statement of it. The statements that
// use it listen to it, and are told when it goes.
#ifndef KOLVO_ODBC_EXPLICITAPPDESCRIPTOR_H
#define KOLVO_ODBC_EXPLICITAPPDESCRIPTOR_H

#include "odbc/descriptor/AppDescriptor.h"

#include <set>

namespace Kolvo
{
namespace ODBC
{
    class ExplicitAppDescriptor : public AppDescriptor
    {
    public:
        // With a bookmark record and allocation type SQL_DESC_ALLOC_USER.
        ExplicitAppDescriptor(
            void* in_handle, Support::IMessageSource* in_messageSource, Support::ILogger* in_logger, Connection* in_parent);
        // Tells every listener, in ascending order of the pointers, from a
        // copy of the set: each listener unregisters itself.
        ~ExplicitAppDescriptor() override;

        bool IsExplicit() const override { return true; }
        // Under the descriptor's lock; a listener is held at most once.
        void RegisterListener(IDescriptorListener* in_listener) override;
        void UnregisterListener(IDescriptorListener* in_listener) override;

    private:
        std::set<IDescriptorListener*> m_listeners;
    };
}
}

#endif
