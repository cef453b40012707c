// 10 to a small power as an unsigned 64-bit integer, from a constant table.
#ifndef KOLVO_SUPPORT_POWERSOFTEN_H
#define KOLVO_SUPPORT_POWERSOFTEN_H

#include <array>

namespace Kolvo
{
namespace Support
{
    namespace Impl
    {
        constexpr std::array<unsigned long long, 20> MakePowersOfTen()
        {
            std::array<unsigned long long, 20> powers{};
            unsigned long long power = 1;
            for (unsigned long long& entry : powers)
            {
                entry = power;
                power *= 10;
            }
            return powers;
        }

        inline constexpr std::array<unsigned long long, 20> POWERS_OF_TEN = MakePowersOfTen();
    }

    // 10^0 to 10^19; a power above 19 gives 10^19, the largest that fits.
    template <typename T>
    constexpr unsigned long long kolvo_pow10(T in_power)
    {
        static_assert(sizeof(T) <= sizeof(unsigned int) && static_cast<T>(-1) > 0, "unsigned power");
        return Impl::POWERS_OF_TEN[in_power > 19 ? 19 : in_power];
    }
}
}

#endif
