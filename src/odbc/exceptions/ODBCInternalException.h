// A failure inside the ODBC layer: the general error HY000 of the ODBC
// component with the layer's own message key, for no particular row or
// column.
#ifndef KOLVO_ODBC_ODBCINTERNALEXCEPTION_H
#define KOLVO_ODBC_ODBCINTERNALEXCEPTION_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace ODBC
{
    class ODBCInternalException : public Support::ErrorException
    {
    public:
        explicit ODBCInternalException(const Support::kolvo_wstring& in_msgKey) :
            ErrorException(Support::DIAG_GENERAL_ERROR, Support::ODBC_ERROR, in_msgKey)
        {
        }

        ODBCInternalException(const Support::kolvo_wstring& in_msgKey, const std::vector<Support::kolvo_wstring>& in_msgParams) :
            ErrorException(Support::DIAG_GENERAL_ERROR, Support::ODBC_ERROR, in_msgKey, in_msgParams)
        {
        }
    };
}
}

#endif
