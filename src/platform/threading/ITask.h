// One unit of work for the task pool. The poster owns the task and keeps it
// alive until Run has returned; the pool neither copies nor deletes it. Run
// lets no exception escape: each task records its own outcome.
#ifndef KOLVO_PLATFORM_THREADING_ITASK_H
#define KOLVO_PLATFORM_THREADING_ITASK_H

namespace Kolvo
{
namespace Support
{
    class ITask
    {
    public:
        virtual ~ITask() {}

        virtual void Run() = 0;
    };
}
}

#endif
