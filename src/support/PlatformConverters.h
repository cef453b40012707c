// The process's shared text converters, which the platform object owns.
// Code that converts text runs after start-up has made that object; a call
// before it (or after tear-down) is refused with an operation error instead
// of converting through something else.
#ifndef KOLVO_SUPPORT_PLATFORMCONVERTERS_H
#define KOLVO_SUPPORT_PLATFORMCONVERTERS_H

namespace Kolvo
{
namespace Support
{
    class IWStreamConverterFactory;
    class IWStringConverter;

    IWStringConverter& GetPlatformWStringConverter();
    IWStreamConverterFactory& GetPlatformWStreamConverterFactory();
}
}

#endif
