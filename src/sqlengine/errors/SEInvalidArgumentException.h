// A bad argument inside the SQL engine, reported with the support library's
// component and key ("InvalidArgument"); the parameters say where.
#ifndef KOLVO_SQLENGINE_SEINVALIDARGUMENTEXCEPTION_H
#define KOLVO_SQLENGINE_SEINVALIDARGUMENTEXCEPTION_H

#include "support/ComponentIds.h"
#include "support/InvalidArgumentException.h"

namespace Kolvo
{
namespace SQLEngine
{
    class SEInvalidArgumentException : public Kolvo::Support::InvalidArgumentException
    {
    public:
        SEInvalidArgumentException(
            const Kolvo::Support::kolvo_wstring& in_msgKey,
            const std::vector<Kolvo::Support::kolvo_wstring>& in_msgParams) :
            InvalidArgumentException(
                Kolvo::Support::DIAG_GENERAL_ERROR, Kolvo::Support::SUPPORT_ERROR, in_msgKey, in_msgParams)
        {
        }

        ~SEInvalidArgumentException() override = default;
    };
}
}

#endif
