// Converters of the Unicode library for one encoding, each lent to one
// conversion at a time. A converter holds state between calls, so two
// threads never share one; they do not wait for each other either: the
// pool's slots are taken and filled by atomic exchange, a conversion that
// finds every slot empty opens a converter of its own, and one given back
// to full slots is closed. So the pool keeps at most SLOTS converters and
// takes no lock (the library's own cache lock is taken only to open one).
// No statics: every pool belongs to its owner, also with two copies of the
// library in one process; a forked child keeps the converters that were in
// the slots (those lent out at the fork are never given back there).
#ifndef KOLVO_SUPPORT_UCONVERTERPOOL_H
#define KOLVO_SUPPORT_UCONVERTERPOOL_H

#include "support/EncodingType.h"

#include <unicode/ucnv.h>

#include <atomic>
#include <cstddef>

namespace Kolvo
{
namespace Support
{
    class UConverterPool
    {
    public:
        // One converter lent for the lease's life, reset before it goes back
        // when the conversion may have left state in it.
        class Lease
        {
        public:
            explicit Lease(UConverterPool& in_pool) : m_pool(in_pool), m_converter(in_pool.Take()), m_needsReset(false) {}
            ~Lease();

            Lease(const Lease&) = delete;
            Lease& operator=(const Lease&) = delete;

            UConverter* Get() const { return m_converter; }
            void MarkForReset() { m_needsReset = true; }

        private:
            UConverterPool& m_pool;
            UConverter* const m_converter;
            bool m_needsReset;
        };

        // Opens the first converter ("ICUCreateUConverterErr" or
        // "EncodingNotRecog" when it cannot, see OpenUConverter).
        explicit UConverterPool(EncodingType in_encoding);
        ~UConverterPool();

        UConverterPool(const UConverterPool&) = delete;
        UConverterPool& operator=(const UConverterPool&) = delete;

    private:
        static const size_t SLOTS = 8;

        // A converter of a slot, else a new one.
        UConverter* Take();
        // Into an empty slot, else closed.
        void GiveBack(UConverter* in_converter);

        const EncodingType m_encoding;
        std::atomic<UConverter*> m_slots[SLOTS];
    };
}
}

#endif
