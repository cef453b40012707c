// The strategy for character data already in the encoding the application
// asks for: the bytes are copied piece by piece, N bytes being one code unit
// of that encoding (1, 2 or 4), and followed by a terminator of N zero
// bytes. Only whole code units are handed out, whatever the buffer length.
#ifndef KOLVO_ODBC_OUTPUTDATACOPYSTRATEGY_H
#define KOLVO_ODBC_OUTPUTDATACOPYSTRATEGY_H

#include "odbc/dataprocessing/OutputDataMultipartStrategy.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace ODBC
{
    template <int8_t N>
    class OutputDataCopyStrategy : public OutputDataMultipartStrategy
    {
    public:
        OutputDataCopyStrategy(OutputDataMultipartConverter& in_converter, short in_cType, bool in_fullLength);

        bool Convert(SQLLEN* out_length, SQLLEN* out_indicator) override;

        // The indicator 0; the length the delivered total once the value is
        // complete, else the full length (the rest plus the bytes copied) or
        // SQL_NO_TOTAL.
        void SetLengthAndIndicatorPointers(SQLLEN* out_length, SQLLEN* out_indicator, int64_t in_total, int64_t in_copied);
    };

    class OutputDataSourceAdaptor;

    // Whether character source data is already in the encoding of the C
    // type: SQL_C_WCHAR in the driver manager's, SQL_C_CHAR in the
    // application's.
    bool CanCopy(const OutputDataSourceAdaptor& in_adaptor, short in_cType);

    // The copy strategy for the code-unit size of the C type's encoding;
    // another size than 1, 2 or 4 raises "UnsupportedCodeUnitSize".
    Support::AutoPtr<OutputDataMultipartStrategy> CreateNewOutputDataCopyStrategy(
        OutputDataMultipartConverter& in_converter, const OutputDataSourceAdaptor& in_adaptor, short in_cType, bool in_fullLength);
}
}

#endif
