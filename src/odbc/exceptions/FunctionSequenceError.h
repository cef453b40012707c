// "FuncSeqErr" (HY010): a call that comes out of the order its handle's state
// allows, or while another call, a free or a disconnect is in its way. Made
// here alone, so that every such refusal is the same record.
#ifndef KOLVO_ODBC_FUNCTIONSEQUENCEERROR_H
#define KOLVO_ODBC_FUNCTIONSEQUENCEERROR_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace ODBC
{
    Support::ErrorException FunctionSequenceError();
}
}

#endif
