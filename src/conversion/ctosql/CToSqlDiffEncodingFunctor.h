// Character data into an SQL character type of another encoding: re-encoded
// through a stream converter that the functor keeps between the values of
// its parameter. Text that does not fit is cut with the truncation warning;
// no terminator is written.
#ifndef KOLVO_CONVERSION_CTOSQL_CTOSQLDIFFENCODINGFUNCTOR_H
#define KOLVO_CONVERSION_CTOSQL_CTOSQLDIFFENCODINGFUNCTOR_H

#include "support/AutoPtr.h"
#include "support/EncodingType.h"
#include "support/IWStreamConverter.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IConversionListener;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;

    class CToSqlDiffEncodingFunctor
    {
    public:
        // The source encoding is the C description's.
        CToSqlDiffEncodingFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata);

        // The source encoding chosen by the caller.
        CToSqlDiffEncodingFunctor(EncodingType in_sourceEncoding, const SqlTypeMetadata& in_sqlMetadata);

        CToSqlDiffEncodingFunctor(const CToSqlDiffEncodingFunctor&) = delete;
        CToSqlDiffEncodingFunctor& operator=(const CToSqlDiffEncodingFunctor&) = delete;

        EncodingType GetSourceEncoding() const { return m_sourceEncoding; }
        EncodingType GetTargetEncoding() const { return m_targetEncoding; }
        long long GetMaxSqlLength() const { return m_maxSqlLength; }
        unsigned long long GetMaxSqlLength(int64_t in_sourceLength) const;

        // Without a target, the whole converted length is counted.
        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener);

    private:
        EncodingType m_sourceEncoding;
        EncodingType m_targetEncoding;
        long long m_maxSqlLength;
        AutoPtr<IWStreamConverter> m_converter;
    };
}
}

#endif
