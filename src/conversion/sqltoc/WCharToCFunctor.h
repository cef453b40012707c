// The kernels of wide character sources (WCHAR, WVARCHAR, WLONGVARCHAR) into
// the C types that are not text: the text is narrowed to one byte per code
// unit and parsed as the narrow sources' text. A code unit above 255 cannot
// be a character of a number, date or GUID: 22018, nothing converted.
// C_BINARY takes the wide bytes as they are.
#ifndef KOLVO_CONVERSION_SQLTOC_WCHARTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_WCHARTOCFUNCTOR_H

#include "conversion/sqltoc/CharToCFunctor.h"
#include "support/NarrowedText.h"

namespace Kolvo
{
namespace Support
{
    template <TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct WCharToCFunctor : CharToCFunctor<C>, SourceEncodingSetting
    {
        void CopySettings(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c)
        {
            CharToCFunctor<C>::CopySettings(in_sql, in_c);
            SourceEncodingSetting::CopySetting(in_sql, in_c);
        }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            const NarrowedText text(in_source, in_sourceLength, m_sourceEncoding);
            if (!text.IsNarrow())
            {
                // The fixed-size structures report their size also then.
                if (CharToCFunctor<C>::LENGTH >= 0)
                {
                    io_targetLength = CharToCFunctor<C>::LENGTH;
                }
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return;
            }
            this->Convert(text.GetText(), text.GetLength(), out_target, io_targetLength, in_listener);
        }
    };

    template <TDWType C>
    struct WCharToCFunctor<C, SqlToCTarget::BINARY> : CharToCFunctor<C>
    {
    };

    KOLVO_SQL_TO_C_ROW(TDW_SQL_WCHAR, WCharToCFunctor<C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_WVARCHAR, WCharToCFunctor<C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_WLONGVARCHAR, WCharToCFunctor<C>)
}
}

#endif
