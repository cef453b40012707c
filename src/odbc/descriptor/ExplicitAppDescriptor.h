// An application descriptor that the application allocates on a connection
// and may make the ARD or APD of any statement of it. The statements that
// use it listen to it, and are told when it goes.
#ifndef KOLVO_ODBC_EXPLICITAPPDESCRIPTOR_H
#define KOLVO_ODBC_EXPLICITAPPDESCRIPTOR_H

#include "odbc/descriptor/AppDescriptor.h"
#include "support/CriticalSection.h"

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
        // A listener is held at most once. The set has a lock of its own,
        // never held while another is taken: a fetch or an execution holds
        // the descriptor's lock throughout, and the free of the descriptor
        // asks who listens meanwhile.
        void RegisterListener(IDescriptorListener* in_listener) override;
        void UnregisterListener(IDescriptorListener* in_listener) override;
        bool HasListener(IDescriptorListener* in_listener);

    private:
        std::set<IDescriptorListener*> m_listeners;
        Support::CriticalSection m_listenersLock;
    };
}
}

#endif
