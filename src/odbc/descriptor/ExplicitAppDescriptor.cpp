/*
 * Keeps the set of listeners of an application descriptor and tells them when the descriptor is
 * destroyed.
 */
#include "odbc/descriptor/ExplicitAppDescriptor.h"

#include "odbc/descriptor/IDescriptorListener.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"

#include <sqlext.h>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    ExplicitAppDescriptor::ExplicitAppDescriptor(
        void* in_handle, IMessageSource* in_messageSource, ILogger* in_logger, Connection* in_parent) :
        AppDescriptor(in_handle, in_messageSource, in_logger, true, in_parent)
    {
        m_header.m_allocType = SQL_DESC_ALLOC_USER;
    }

    ExplicitAppDescriptor::~ExplicitAppDescriptor()
    {
        // The notifications run over a copy and outside the lock, because a listener answers with
        // UnregisterListener, which takes this lock and erases from m_listeners; erasing the
        // current element would invalidate the loop's iterator.
        std::set<IDescriptorListener*> listeners;
        {
            CriticalSectionGuard guard(m_listenersLock);
            listeners = m_listeners;
        }
        for (IDescriptorListener* listener : listeners)
        {
            // The try stands inside the loop so that one failing listener does not keep the rest
            // from being told. An exception that escaped the destructor would end the program.
            try
            {
                listener->DropDescriptor(this);
            }
            catch (...)
            {
                ErrorException::LogCurrentException(GetLog(), "Kolvo::ODBC", "ExplicitAppDescriptor", "~ExplicitAppDescriptor");
            }
        }
    }

    void ExplicitAppDescriptor::RegisterListener(IDescriptorListener* in_listener)
    {
        CriticalSectionGuard guard(m_listenersLock);
        m_listeners.insert(in_listener);
    }

    void ExplicitAppDescriptor::UnregisterListener(IDescriptorListener* in_listener)
    {
        CriticalSectionGuard guard(m_listenersLock);
        // Erasing a listener that is not registered does nothing.
        m_listeners.erase(in_listener);
    }

    bool ExplicitAppDescriptor::HasListener(IDescriptorListener* in_listener)
    {
        CriticalSectionGuard guard(m_listenersLock);
        return m_listeners.count(in_listener) != 0;
    }
}
}
