// The strategy for character data that must change encoding on its way to
// the application: the source is read in chunks and re-encoded through a
// stream converter that keeps what did not fit for the next piece.
#ifndef KOLVO_ODBC_OUTPUTDATAWSTREAMSTRATEGY_H
#define KOLVO_ODBC_OUTPUTDATAWSTREAMSTRATEGY_H

#include "odbc/dataprocessing/OutputDataMultipartStrategy.h"
#include "support/AutoPtr.h"
#include "support/EncodingType.h"

namespace Kolvo
{
namespace Support
{
    class IWStreamConverter;
}

namespace ODBC
{
    class OutputDataWStreamStrategy : public OutputDataMultipartStrategy
    {
    public:
        // Character and wide character C types get a terminator.
        OutputDataWStreamStrategy(
            OutputDataMultipartConverter& in_converter, short in_cType, Support::EncodingType in_targetEncoding, bool in_fullLength);
        ~OutputDataWStreamStrategy() override;

        bool Convert(SQLLEN* out_length, SQLLEN* out_indicator) override;
        // Drops unconverted source and partial code points of the last value.
        void ChildReInitialize() override;

        // The bytes the whole value takes in the target encoding, given the
        // bytes written so far, without moving the strategy's offset; the
        // rest is read at most to the extra retrieve-data chunk size, beyond
        // which the length is not known (SQL_NO_TOTAL).
        int64_t CalculateLengthToEnd(int64_t in_written);

        Support::EncodingType GetTargetEncoding() const { return m_targetEncoding; }

    private:
        Support::AutoPtr<Support::IWStreamConverter> m_streamConverter;
        int64_t m_chunkSize;
        Support::EncodingType m_sourceEncoding;
        Support::EncodingType m_targetEncoding;
    };
}
}

#endif
