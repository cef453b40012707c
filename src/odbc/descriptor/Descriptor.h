// The object behind a descriptor handle, as far as connections and handle
// maps need it: its handle, the connection it belongs to and its
// diagnostics.
#ifndef KOLVO_ODBC_DESCRIPTOR_H
#define KOLVO_ODBC_DESCRIPTOR_H

#include "odbc/diagnostics/DiagManager.h"
#include "support/IMessageSource.h"
#include "support/SharedPtr.h"

namespace Kolvo
{
namespace ODBC
{
    class Connection;

    class Descriptor
    {
    public:
        Descriptor(void* in_handle, const Support::SharedPtr<Support::IMessageSource>& in_messageSource, Connection* in_connection);
        virtual ~Descriptor() {}

        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;

        void* GetHandle() const { return m_handle; }
        Connection* GetParentConnection() const { return m_connection; }
        DiagManager& GetDiagManager() { return m_diagManager; }

    private:
        void* m_handle;
        Connection* m_connection;
        DiagManager m_diagManager;
    };
}
}

#endif
