#include "odbc/descriptor/Descriptor.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    Descriptor::Descriptor(void* in_handle, const SharedPtr<IMessageSource>& in_messageSource, Connection* in_connection) :
        m_handle(in_handle), m_connection(in_connection), m_diagManager(in_messageSource, kolvo_wstring(L""), kolvo_wstring(L""))
    {
    }
}
}
