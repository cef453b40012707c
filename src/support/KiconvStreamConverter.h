// The stream converter over a table-driven conversion function. Without a
// terminator it fills every target to its end, holding back the trailing
// bytes of a code point cut by the end; with one, targets take whole code
// points only (or whole UTF-16 units, when pairs may be cut).
#ifndef KOLVO_SUPPORT_KICONVSTREAMCONVERTER_H
#define KOLVO_SUPPORT_KICONVSTREAMCONVERTER_H

#include "support/AbstractWideStreamConverter.h"
#include "support/tools/kiconv.h"

namespace Kolvo
{
namespace Support
{
    class KiconvStreamConverter : public AbstractWideStreamConverter
    {
    public:
        KiconvStreamConverter(EncodingType in_source, EncodingType in_target, bool in_terminate, kiconv_fn in_function);

        void ReInitialize() override;

    protected:
        void DoConvert() override;
        void DoConvertWithNul() override;

    private:
        // Runs the function from the source position into the target up to
        // in_limit; an invalid or cut sequence raises "ICUConvErrNotRecog".
        int Run(unsigned char* in_limit);

        // Converts the next code point into the holding buffer.
        void HoldNextCodePoint();

        // Copies held bytes into the target as far as in_limit.
        void DeliverHeld(unsigned char* in_limit);

        kiconv_fn m_function;
        unsigned char m_held[16];
        uint8_t m_heldCount;
        uint8_t m_heldPos;
    };
}
}

#endif
