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
        // The statement passes true for its ARD and false for its APD.
        ImplicitAppDescriptor(
            void* in_handle,
            Support::IMessageSource* in_messageSource,
            Support::ILogger* in_logger,
            bool in_bookmarkRecordSupported,
            Connection* in_parent) :
            AppDescriptor(in_handle, in_messageSource, in_logger, in_bookmarkRecordSupported, in_parent)
        {
        }
    };
}
}

#endif
