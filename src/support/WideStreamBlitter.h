// The stream converter that copies bytes as they are: same encoding on both
// sides, or ASCII into a code page that holds it unchanged. Without a
// terminator a code point may be split between two targets; with one, the
// last code unit of every target is kept for it and a piece ends after a
// whole code point. UTF-8, UTF-16 and UTF-32 are cut at their boundaries by
// their own rules; a code page of several bytes per character (shift states
// included) is read alongside by a decoder of the Unicode library, which only
// tells where its characters end: the bytes copied are the source's own.
#ifndef KOLVO_SUPPORT_WIDESTREAMBLITTER_H
#define KOLVO_SUPPORT_WIDESTREAMBLITTER_H

#include "support/AbstractWideStreamConverter.h"
#include "support/UConverterPtr.h"

namespace Kolvo
{
namespace Support
{
    class WideStreamBlitter : public AbstractWideStreamConverter
    {
    public:
        WideStreamBlitter(EncodingType in_source, EncodingType in_target, bool in_terminate);

        void SetSource(const unsigned char* in_source, int64_t in_length) override;
        void ReInitialize() override;

    protected:
        void DoConvert() override;
        void DoConvertWithNul() override;

    private:
        // Copies into at most in_room bytes.
        void Copy(int64_t in_room);

        // The most of in_count source bytes that ends after a whole code point
        // (or a whole UTF-16 unit, when pairs may be cut).
        int64_t WholeCodePoints(int64_t in_count);

        // The same through the decoder, which has read the current source up
        // to m_scanned: the bytes from the read position to m_scanned are the
        // start of a character it holds.
        int64_t WholeCharacters(int64_t in_count);

        // Null unless the source is a code page cut through the decoder.
        UConverterPtr m_decoder;
        int64_t m_scanned;
    };
}
}

#endif
