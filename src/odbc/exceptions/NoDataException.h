// Nothing to return. The nearest caller that expects it answers SQL_NO_DATA,
// a count of 0 or the next step of a search; elsewhere it is a general error.
#ifndef KOLVO_ODBC_NODATAEXCEPTION_H
#define KOLVO_ODBC_NODATAEXCEPTION_H

#include "odbc/exceptions/ODBCInternalException.h"

namespace Kolvo
{
namespace ODBC
{
    class NoDataException : public ODBCInternalException
    {
    public:
        using ODBCInternalException::ODBCInternalException;
    };
}
}

#endif
