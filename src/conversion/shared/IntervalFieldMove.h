// An interval value moved into the fields of another interval type of the
// same ladder (YEAR and MONTH, or DAY down to SECOND).
#ifndef KOLVO_CONVERSION_SHARED_INTERVALFIELDMOVE_H
#define KOLVO_CONVERSION_SHARED_INTERVALFIELDMOVE_H

#include "conversion/shared/IntervalFields.h"

namespace Kolvo
{
namespace Support
{
    // The value in the levels of in_target, in 64 bits: levels coarser than
    // its leading one carry into it, levels finer than its last one fold into
    // the last, each lower level below its unit. The sign and, when the
    // target has seconds, the fraction come along unchanged. False when a
    // part finer than the target's last level, or a fraction that the target
    // cannot hold, is not zero; it is then dropped.
    bool MoveIntervalFields(const IntervalFields& in_value, const IntervalShape& in_target, IntervalFields& out_value);
}
}

#endif
