// A column looked up by a position or name that the list does not have.
#ifndef KOLVO_DSI_BADCOLUMNEXCEPTION_H
#define KOLVO_DSI_BADCOLUMNEXCEPTION_H

#include "dsi/exceptions/DSIException.h"

namespace Kolvo
{
namespace DSI
{
    class BadColumnException : public DSIException
    {
    public:
        BadColumnException(const Support::kolvo_wstring& in_msgKey, long long in_rowNum = -1, int in_colNum = -1) :
            DSIException(in_msgKey, in_rowNum, in_colNum)
        {
        }

        BadColumnException(
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams,
            long long in_rowNum = -1,
            int in_colNum = -1) :
            DSIException(in_msgKey, in_msgParams, in_rowNum, in_colNum)
        {
        }
    };
}
}

#endif
