// The ARD or APD that every statement creates for itself.
#ifndef KOLVO_ODBC_IMPLICITAPPDESCRIPTOR_H
#define KOLVO_ODBC_IMPLICITAPPDESCRIPTOR_H

#include "odbc/descriptor/AppDescriptor.h"

namespace Kolvo
{
namespace ODBC
{
    class ImplicitAppDescriptor : public AppDescriptor
    {
    public:
        // The statement passes true for its ARD and false for its APD. An
        // owner lock (the statement's API lock, for its ARD) is taken by
        // every descriptor call before the descriptor's own, so a statement
        // call that holds it reads the descriptor without taking another.
        ImplicitAppDescriptor(
            void* in_handle,
            Support::IMessageSource* in_messageSource,
            Support::ILogger* in_logger,
            bool in_bookmarkRecordSupported,
            Connection* in_parent,
            Support::CriticalSection* in_ownerLock = nullptr) :
            AppDescriptor(in_handle, in_messageSource, in_logger, in_bookmarkRecordSupported, in_parent),
            m_ownerLock(in_ownerLock)
        {
        }

        Support::CriticalSection* GetOwnerLock() const override { return m_ownerLock; }

    private:
        Support::CriticalSection* m_ownerLock;
    };
}
}

#endif
