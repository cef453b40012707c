// An operation not allowed for a node or object of the SQL engine, reported
// with the support library's component and key ("InvalidOperation"); the
// parameters name the operation and say where.
#ifndef KOLVO_SQLENGINE_SEINVALIDOPERATIONEXCEPTION_H
#define KOLVO_SQLENGINE_SEINVALIDOPERATIONEXCEPTION_H

#include "support/ComponentIds.h"
#include "support/InvalidOperationException.h"

namespace Kolvo
{
namespace SQLEngine
{
    class SEInvalidOperationException : public Kolvo::Support::InvalidOperationException
    {
    public:
        SEInvalidOperationException(
            const Kolvo::Support::kolvo_wstring& in_msgKey,
            const std::vector<Kolvo::Support::kolvo_wstring>& in_msgParams) :
            InvalidOperationException(
                Kolvo::Support::DIAG_GENERAL_ERROR, Kolvo::Support::SUPPORT_ERROR, in_msgKey, in_msgParams)
        {
        }

        ~SEInvalidOperationException() override = default;
    };
}
}

#endif
