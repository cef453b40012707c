// The common state and step logic of the stream converters. A derived class
// converts from the source position into the target position as far as both
// allow (DoConvert), or keeps the target's last code unit for a terminator
// and writes it after the data (DoConvertWithNul), advancing both positions,
// adding to the written count and setting the three flags.
//
// Source consumed: every byte of the current source has been converted.
// Target full: the current target can take nothing more.
// Data left: converted output or unconverted input is still held back.
#ifndef KOLVO_SUPPORT_ABSTRACTWIDESTREAMCONVERTER_H
#define KOLVO_SUPPORT_ABSTRACTWIDESTREAMCONVERTER_H

#include "support/IWStreamConverter.h"

namespace Kolvo
{
namespace Support
{
    class AbstractWideStreamConverter : public IWStreamConverter
    {
    public:
        AbstractWideStreamConverter(EncodingType in_source, EncodingType in_target, bool in_terminate);
        ~AbstractWideStreamConverter() override;

        AbstractWideStreamConverter(const AbstractWideStreamConverter&) = delete;
        AbstractWideStreamConverter& operator=(const AbstractWideStreamConverter&) = delete;

        void SetSource(const unsigned char* in_source, int64_t in_length) override;
        void SetTarget(unsigned char* in_target, int64_t in_length) override;
        bool CanConvert(EncodingType in_source, EncodingType in_target) const override;
        int32_t Convert(bool in_final) override;
        bool HasTargetDataLeft() const override;
        void ReInitialize() override;
        void SetCutsSurrogatePairs(bool in_cuts) override;

    protected:
        virtual void DoConvert() = 0;
        virtual void DoConvertWithNul() = 0;

        // True while the converter owes output that only the end of the last
        // source releases (a stateful target's final shift): a final Convert
        // then runs a step even when the source is used up.
        virtual bool OwesFinalOutput() const { return false; }

        int64_t SourceRemaining() const { return m_sourceStart + m_sourceLength - m_sourcePos; }
        unsigned char* TargetEnd() const { return m_targetStart + m_targetLength; }

        // Writes a zero code unit at the write position (not counted).
        void WriteTerminator();

        // in_bytes rounded down to whole target code units.
        int64_t WholeUnits(int64_t in_bytes) const { return in_bytes - in_bytes % m_targetUnitSize; }

        const EncodingType m_sourceEncoding;
        const EncodingType m_targetEncoding;
        const bool m_terminate;
        bool m_sourceConsumed;
        bool m_targetFull;
        bool m_dataLeft;
        const unsigned char* m_sourceStart;
        const unsigned char* m_sourcePos;
        int64_t m_sourceLength;
        unsigned char* m_targetStart;
        unsigned char* m_targetPos;
        int64_t m_targetLength;
        int64_t m_written;
        // The in_final of the running Convert: the current source is the last.
        bool m_final;
        // Bytes of one target code unit, and the most bytes one target code
        // point takes.
        const uint8_t m_targetUnitSize;
        const uint8_t m_targetCodePointSize;
        // Terminated pieces of a UTF-16 target fill their buffer to the last
        // whole unit (SetCutsSurrogatePairs).
        bool m_cutsSurrogatePairs;
    };
}
}

#endif
