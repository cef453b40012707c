// An illegal encoding setting found while the process singletons start.
#ifndef KOLVO_SUPPORT_STARTUPINITEXCEPTION_H
#define KOLVO_SUPPORT_STARTUPINITEXCEPTION_H

#include "support/ProductException.h"

namespace Kolvo
{
namespace Support
{
    class StartupInitException : public ProductException
    {
    public:
        using ProductException::ProductException;
    };
}
}

#endif
