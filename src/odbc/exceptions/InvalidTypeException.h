// A type code that a descriptor record cannot take; the descriptor calls turn
// it into HY021.
#ifndef KOLVO_ODBC_INVALIDTYPEEXCEPTION_H
#define KOLVO_ODBC_INVALIDTYPEEXCEPTION_H

#include "odbc/exceptions/ODBCInternalException.h"

namespace Kolvo
{
namespace ODBC
{
    class InvalidTypeException : public ODBCInternalException
    {
    public:
        using ODBCInternalException::ODBCInternalException;
    };
}
}

#endif
