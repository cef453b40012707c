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

    std::atomic<uint32_t> CallOutput::s_installed{ 0 };

    CallOutput::Installed::Installed(CallOutput& io_output) : m_outer(NextFrameOutput().Get())
    {
        s_installed.fetch_add(1, std::memory_order_relaxed);
        NextFrameOutput().Set(&io_output);
    }

    CallOutput::Installed::~Installed()
    {
        NextFrameOutput().Set(m_outer);
        s_installed.fetch_sub(1, std::memory_order_relaxed);
    }

    CallOutput* CallOutput::TakeInstalled()
    {
        CallOutput* output = static_cast<CallOutput*>(NextFrameOutput().Get());
        if (output != nullptr)
        {
            NextFrameOutput().Set(nullptr);
        }
        return output;
    }
}
}
