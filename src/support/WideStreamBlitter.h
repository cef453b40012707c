// The stream converter that copies bytes as they are: same encoding on both
// sides, or ASCII into a code page that holds it unchanged. Without a
// terminator a code point may be split between two targets; with one, the
// last code unit of every target is kept for it and a piece ends after a
// whole code point (UTF-8, UTF-16 and UTF-32 are cut at their boundaries;
// other encodings get a terminating copier only when every code point is one
// byte).
#ifndef KOLVO_SUPPORT_WIDESTREAMBLITTER_H
#define KOLVO_SUPPORT_WIDESTREAMBLITTER_H

#include "support/AbstractWideStreamConverter.h"

namespace Kolvo
{
namespace Support
{
    class WideStreamBlitter : public AbstractWideStreamConverter
    {
    public:
        WideStreamBlitter(EncodingType in_source, EncodingType in_target, bool in_terminate);

    protected:
        void DoConvert() override;
        void DoConvertWithNul() override;

    private:
        // Copies into at most in_room bytes.
        void Copy(int64_t in_room);

        // The most of in_count source bytes that ends after a whole code point.
        int64_t WholeCodePoints(int64_t in_count) const;
    };
}
}

#endif
