// An SQL type that an implementation parameter descriptor record cannot take.
#ifndef KOLVO_ODBC_INVALIDSQLTYPEEXCEPTION_H
#define KOLVO_ODBC_INVALIDSQLTYPEEXCEPTION_H

#include "odbc/exceptions/InvalidTypeException.h"

namespace Kolvo
{
namespace ODBC
{
    class InvalidSQLTypeException : public InvalidTypeException
    {
    public:
        using InvalidTypeException::InvalidTypeException;
    };
}
}

#endif
