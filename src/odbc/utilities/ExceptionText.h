// The text of the exception being handled, as UTF-8 for trace lines.
#ifndef KOLVO_ODBC_EXCEPTIONTEXT_H
#define KOLVO_ODBC_EXCEPTIONTEXT_H

#include <string>

namespace Kolvo
{
namespace ODBC
{
    class ExceptionText
    {
    public:
        ExceptionText() = delete;

        // Inside a catch block only; never throws.
        static std::string Current() noexcept;
    };
}
}

#endif
