// An application descriptor (row or parameter), implicit or explicitly
// allocated.
#ifndef KOLVO_ODBC_APPDESCRIPTOR_H
#define KOLVO_ODBC_APPDESCRIPTOR_H

#include "odbc/descriptor/Descriptor.h"

namespace Kolvo
{
namespace ODBC
{
    class AppDescriptor : public Descriptor
    {
    };
}
}

#endif
