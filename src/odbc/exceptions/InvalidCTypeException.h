// A C type that an application descriptor record cannot take.
#ifndef KOLVO_ODBC_INVALIDCTYPEEXCEPTION_H
#define KOLVO_ODBC_INVALIDCTYPEEXCEPTION_H

#include "odbc/exceptions/InvalidTypeException.h"

namespace Kolvo
{
namespace ODBC
{
    class InvalidCTypeException : public InvalidTypeException
    {
    public:
        using InvalidTypeException::InvalidTypeException;
    };
}
}

#endif
