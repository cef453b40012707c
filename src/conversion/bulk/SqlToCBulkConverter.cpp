/*
 * Holds the parts of the bulk converter that do not depend on the kernel type: choosing the row
 * walk for a segment and raising the two refusals of a segment kind. The converter template calls
 * them from its dispatch.
 */
#include "conversion/bulk/SqlToCBulkConverter.h"

#include "support/InvalidArgumentException.h"
#include "support/InvalidOperationException.h"
#include "support/NumberConverter.h"
#include "support/SupportError.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"

#include <vector>

namespace Kolvo
{
namespace Support
{
namespace Impl
{
    namespace
    {
        // Where the system's messages and trace lines place the refusals of
        // a segment kind.
        constexpr const char SOURCE[] = "../../../Include/Support/TypedDataWrapper/SqlToCBulkConverter";
        // Fixed values that go into the messages and trace lines; they do not follow the line
        // numbers of this source.
        constexpr int INVALID_KIND_LINE = 106;
        constexpr int CUSTOM_KIND_LINE = 306;
    }

    SegmentRows RowsOf(const AbstractColumnSegment& in_segment)
    {
        if (DATA_LENGTH_SEGMENT == in_segment.m_kind)
        {
            return SegmentRows(static_cast<const DataLengthColumnSegment&>(in_segment));
        }
        // The cast is unchecked and takes every kind except DATA_LENGTH_SEGMENT, so callers must
        // rule out other kinds first, as Convert does.
        return SegmentRows(static_cast<const FixedRowSizeColumnSegment&>(in_segment));
    }

    void ThrowInvalidSegmentKind()
    {
        std::vector<kolvo_wstring> msgParams;
        msgParams.push_back(kolvo_wstring(SOURCE));
        msgParams.push_back(NumberConverter::ConvertIntNativeToWString(INVALID_KIND_LINE));
        // Only the trace line depends on the mode; the exception is thrown either way.
        if (kolvo_trace_mode != 0)
        {
            TraceError("Convert", SOURCE, INVALID_KIND_LINE,
                "Throwing: InvalidArgumentException(ZV_ERR_INVALID_ARG, msgParams)");
        }
        throw InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG), msgParams);
    }

    void ThrowCustomSegmentKind()
    {
        std::vector<kolvo_wstring> msgParams;
        // This message takes the method's name ahead of the source and line, so the order of the
        // parameters matters.
        msgParams.push_back(kolvo_wstring(L"SqlToCBulkConverter::ConvertCustom"));
        msgParams.push_back(kolvo_wstring(SOURCE));
        msgParams.push_back(NumberConverter::ConvertIntNativeToWString(CUSTOM_KIND_LINE));
        if (kolvo_trace_mode != 0)
        {
            TraceError("ConvertCustom", SOURCE, CUSTOM_KIND_LINE,
                "Throwing: InvalidOperationException(ZV_ERR_INVALID_OPR, msgParams)");
        }
        throw InvalidOperationException(SupportError(ZV_ERR_INVALID_OPR), msgParams);
    }
}
}
}
