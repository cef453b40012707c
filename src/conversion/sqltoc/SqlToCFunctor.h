// The kernel of one cell of the SQL-to-C table: SqlToCFunctor<S, C> converts
// one value of SQL type S into C type C. It is a plain struct holding the
// settings its builder copies (CopySettings) and a call operator
//
//     void operator()(const void* in_source, int64_t in_sourceLength,
//         void* out_target, int64_t& io_targetLength, IConversionListener& in_listener);
//
// io_targetLength holds the capacity on entry (kernels that keep a target
// length of their own use that instead) and the converted length on return.
// The single-value converters and the bulk converters both derive from it.
//
// Each source row names the family template of its kernels by specialising
// SqlToCSourceRow in the family's header; a pair gets its kernel from there.
#ifndef KOLVO_CONVERSION_SQLTOC_SQLTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_SQLTOCFUNCTOR_H

#include "typeddata/TDWType.h"

namespace Kolvo
{
namespace Support
{
    // Specialised per SQL type: template <TDWType C> using Kernel = ...;
    template <TDWType S>
    struct SqlToCSourceRow;

    template <TDWType S, TDWType C>
    struct SqlToCFunctor : SqlToCSourceRow<S>::template Kernel<C>
    {
    };
}
}

// Names the kernels of one source row: the family's template over the C
// type C, as in KOLVO_SQL_TO_C_ROW(TDW_SQL_SINTEGER, IntegerToCFunctor<SQLINTEGER, C>).
#define KOLVO_SQL_TO_C_ROW(sqlType, ...) \
    template <> \
    struct SqlToCSourceRow<sqlType> \
    { \
        template <TDWType C> \
        using Kernel = __VA_ARGS__; \
    };

#endif
