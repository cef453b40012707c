// The two forms of an object of static storage duration, Immortal and
// ProcessLocal, through the same cases: built once at the first use, one kept
// when threads meet it unbuilt together, what a forked child sees, and
// nothing destroyed at exit. Each test uses objects of its own.
#include "platform/ForkedProcess.h"
#include "support/Immortal.h"
#include "support/ProcessLocal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    // Counts what is built and destroyed of one kind; a destruction is also
    // written to s_reportTo when it is set.
    template <int Kind>
    struct Counted
    {
        Counted() { s_made.fetch_add(1); }
        ~Counted()
        {
            s_destroyed.fetch_add(1);
            if (s_reportTo >= 0)
            {
                (void)!write(s_reportTo, "destroyed ", 10);
            }
        }

        static inline std::atomic<int> s_made{ 0 };
        static inline std::atomic<int> s_destroyed{ 0 };
        // Makers wait until this many are inside, so that each builds one.
        static inline std::atomic<int> s_together{ 1 };
        static inline std::atomic<int> s_entered{ 0 };
        static inline int s_reportTo = -1;
    };

    template <int Kind>
    Counted<Kind>* Make()
    {
        Counted<Kind>::s_entered.fetch_add(1);
        while (Counted<Kind>::s_entered.load() < Counted<Kind>::s_together.load())
        {
            std::this_thread::yield();
        }
        return new Counted<Kind>();
    }

    template <int Kind>
    const Immortal<Counted<Kind>> s_immortal(&Make<Kind>);
    template <int Kind>
    ProcessLocal<Counted<Kind>> s_local(&Make<Kind>);

    struct Form
    {
        const char* m_name;
        const void* (*m_get)();
        std::atomic<int>& m_made;
        std::atomic<int>& m_destroyed;
        std::atomic<int>& m_together;
        int& m_reportTo;
        // Whether a forked child uses the object its parent built.
        bool m_sharedWithChild;
    };

    // Both forms, over objects of kinds Kind (Immortal) and Kind + 1.
    template <int Kind>
    std::vector<Form> Forms()
    {
        using I = Counted<Kind>;
        using L = Counted<Kind + 1>;
        return {
            { "Immortal", [] { return static_cast<const void*>(&s_immortal<Kind>.Get()); },
              I::s_made, I::s_destroyed, I::s_together, I::s_reportTo, true },
            { "ProcessLocal", [] { return static_cast<const void*>(&s_local<Kind + 1>.Get()); },
              L::s_made, L::s_destroyed, L::s_together, L::s_reportTo, false },
        };
    }
}

TEST(Statics, FirstUseBuildsOnce)
{
    for (const Form& form : Forms<0>())
    {
        EXPECT_EQ(0, form.m_made.load()) << form.m_name;
        const void* first = form.m_get();
        EXPECT_EQ(first, form.m_get()) << form.m_name;
        EXPECT_EQ(1, form.m_made.load()) << form.m_name;
        EXPECT_EQ(0, form.m_destroyed.load()) << form.m_name;
    }
}

TEST(Statics, ConcurrentFirstUsesKeepOne)
{
    constexpr int THREADS = 8;
    for (const Form& form : Forms<2>())
    {
        form.m_together = THREADS;
        std::vector<const void*> seen(THREADS);
        std::vector<std::thread> threads;
        for (int i = 0; i < THREADS; ++i)
        {
            threads.emplace_back([&form, &seen, i] { seen[i] = form.m_get(); });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        // Every thread built one; all but the one kept went unused.
        EXPECT_EQ(THREADS, form.m_made.load()) << form.m_name;
        EXPECT_EQ(THREADS - 1, form.m_destroyed.load()) << form.m_name;
        for (const void* object : seen)
        {
            EXPECT_EQ(seen[0], object) << form.m_name;
        }
        EXPECT_EQ(seen[0], form.m_get()) << form.m_name;
    }
}

TEST(Statics, AForkedChildSharesImmortalsAndMakesItsOwnProcessLocals)
{
    for (const Form& form : Forms<4>())
    {
        const void* parents = form.m_get();
        const std::string child = RunInChild([&form, parents] {
            const void* own = form.m_get();
            const bool shared = (own == parents);
            const int made = form.m_made.load();
            return std::string(shared ? "shared" : "own") + ", made " + std::to_string(made) +
                (own == form.m_get() ? "" : ", not kept");
        });
        EXPECT_EQ(form.m_sharedWithChild ? "shared, made 1" : "own, made 2", child) << form.m_name;
        EXPECT_EQ(parents, form.m_get()) << form.m_name;
    }

    // The child reaches the object its parent made (the ProcessLocal of the
    // table), and only that one, for reading.
    const Counted<5>* parents = &s_local<5>.Get();
    const std::string child = RunInChild([parents] {
        std::string text = (s_local<5>.Find() == nullptr) ? "none yet" : "found";
        s_local<5>.Get();
        s_local<5>.ForEachInherited([&text, parents](const Counted<5>& in_inherited) {
            text += (&in_inherited == parents) ? ", parent's" : ", other";
            return true;
        });
        return text + ((s_local<5>.Find() == parents) ? ", parent's used" : "");
    });
    EXPECT_EQ("none yet, parent's", child);
}

TEST(Statics, NothingIsDestroyedAtExit)
{
    const std::vector<Form> forms = Forms<6>();
    int status = -1;
    const std::string destroyed = RunUntilExit(
        [&forms](int in_fd) {
            for (const Form& form : forms)
            {
                form.m_reportTo = in_fd;
                form.m_get();
            }
        },
        &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("", destroyed);
}
