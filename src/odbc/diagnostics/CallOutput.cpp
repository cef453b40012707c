#include "odbc/diagnostics/CallOutput.h"

#include "support/Immortal.h"
#include "support/ThreadKey.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // The output installed for the thread's next frame. Without a key
        // none is taken, and the caller finishes it after the call.
        const ThreadKey& NextFrameOutput()
        {
            static const Immortal<ThreadKey> s_key;
            return *s_key;
        }
    }

    CallOutput::Installed::Installed(CallOutput& io_output) : m_outer(NextFrameOutput().Get())
    {
        NextFrameOutput().Set(&io_output);
    }

    CallOutput::Installed::~Installed()
    {
        NextFrameOutput().Set(m_outer);
    }

    CallOutput::Taken::Taken() : m_output(static_cast<CallOutput*>(NextFrameOutput().Get()))
    {
        if (m_output != nullptr)
        {
            NextFrameOutput().Set(nullptr);
        }
    }
}
}
