#include "odbc/descriptor/AppDescriptor.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    AppDescriptor::AppDescriptor(void* in_handle, const SharedPtr<IMessageSource>& in_messageSource, ILogger* in_log, Connection* in_connection) :
        Descriptor(in_handle, in_messageSource, in_connection), m_log(in_log), m_isExplicit(true)
    {
    }
}
}
