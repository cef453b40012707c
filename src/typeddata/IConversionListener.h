// Where a conversion posts its outcome.
#ifndef KOLVO_TYPEDDATA_ICONVERSIONLISTENER_H
#define KOLVO_TYPEDDATA_ICONVERSIONLISTENER_H

namespace Kolvo
{
namespace Support
{
    // Gives conversion code one virtual call for handing over a result; the forward declaration
    // suffices because only a reference crosses it.
    class ConversionResult;

    class IConversionListener
    {
    public:
        virtual ~IConversionListener() {}

        virtual void Post(const ConversionResult& in_result) = 0;
    };
}
}

#endif
