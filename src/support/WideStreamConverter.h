// The stream converter over two converters of the Unicode library: the
// source's decodes into a fixed intermediate of UTF-16 units, the target's
// encodes from it, so an arbitrarily long source needs no allocation. Without
// a terminator the library keeps the bytes of a code point cut by a target's
// end for the next target; with one, no target ends inside a code point
// (unless a UTF-16 target may cut pairs). The
// last source (a final Convert) is flushed through both: a character cut by
// its end is an error, and a stateful target gets its closing shift.
#ifndef KOLVO_SUPPORT_WIDESTREAMCONVERTER_H
#define KOLVO_SUPPORT_WIDESTREAMCONVERTER_H

#include "support/AbstractWideStreamConverter.h"
#include "support/UConverterPtr.h"

#include <unicode/umachine.h>

#include <vector>

namespace Kolvo
{
namespace Support
{
    class WideStreamConverter : public AbstractWideStreamConverter
    {
    public:
        // Opens the source's converter, then the target's
        // ("ICUCreateUConverterErr" when one cannot be opened).
        WideStreamConverter(EncodingType in_source, EncodingType in_target, bool in_terminate);

        void SetSource(const unsigned char* in_source, int64_t in_length) override;
        void ReInitialize() override;

        static const int32_t INTERMEDIATE_UNITS = 7168;

    protected:
        void DoConvert() override;
        void DoConvertWithNul() override;
        bool OwesFinalOutput() const override { return m_owesFlush; }

    private:
        enum Outcome
        {
            OVERFLOWED,
            FINISHED
        };

        // Decodes source bytes into the emptied intermediate; flushes the
        // source's converter when the source is the last.
        void Refill();

        // Every byte of the source is in the intermediate, and when the
        // source is the last, the source's converter is flushed too.
        bool SourceDone() const { return m_sourceConsumed && (!m_final || m_sourceFlushed); }

        // Encodes from the intermediate (refilling it) up to in_limit.
        Outcome ConvertUpTo(unsigned char* in_limit);

        // Encodes the intermediate's units up to in_end (the target's
        // converter first writes what it holds back) into the target up to
        // in_limit; false when that overflowed.
        bool EncodeIntermediate(int32_t in_end, unsigned char* in_limit);

        // Lets the target's converter write what it holds back, up to
        // in_limit; false when that overflowed.
        bool DeliverHeld(unsigned char* in_limit);

        // Encodes one intermediate unit; false when it overflowed in_limit.
        bool ConvertOneUnit(unsigned char* in_limit);

        // Takes the bytes written since in_from back into the partial
        // buffer (zeroed in the target; the position returns); a UTF-16
        // target that may cut pairs keeps the whole units among them.
        void TakeBack(unsigned char* in_from);

        // Writes the terminator, with the flags of a full target. A target
        // that took nothing although it had room besides the terminator
        // would take nothing again: "InvalidNumCodePtInBuffer".
        void EndFull();

        UConverterPtr m_sourceConverter;
        UConverterPtr m_targetConverter;
        std::vector<UChar> m_intermediate;
        int32_t m_intermediateRead;
        int32_t m_intermediateEnd;
        // Bytes of one target code point taken back from a target's end.
        std::vector<unsigned char> m_partial;
        size_t m_partialCount;
        bool m_sourceFlushed;
        // A source was set whose end the target's converter has not been
        // flushed at yet.
        bool m_owesFlush;
    };
}
}

#endif
