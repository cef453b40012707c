// Hexadecimal text into binary data, two digits of either case a byte, the
// first the high nibble; a last odd digit is ignored. A character that is no
// digit ends the decoding with 22018 (the bytes before it stay); a target
// that holds fewer bytes keeps those that fit, with 01004.
#ifndef KOLVO_CONVERSION_SQLTOSQL_VARLENTOBINCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_VARLENTOBINCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    // The narrow text's bytes into the target.
    AutoPtr<ConversionResult> ConvertToBinary(const char* in_text, uint64_t in_length, SqlData& io_target);

    template <typename C>
    class VarLenToBinCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return SqlToSqlDetail::WithSourceText<C>(in_source, [&io_target](const char* in_text, uint64_t in_length) {
                return ConvertToBinary(in_text, in_length, io_target);
            });
        }
    };
}
}

#endif
