// Helpers for maps whose values are owned pointers, such as the maps of
// missing connection settings.
#ifndef KOLVO_SUPPORT_MAPUTILITIES_H
#define KOLVO_SUPPORT_MAPUTILITIES_H

#include <utility>

namespace Kolvo
{
namespace Support
{
    class MapUtilities
    {
    public:
        MapUtilities() = delete;

        // Puts the value under the key and hands back the value it replaced,
        // or null when the key was new; the caller deletes what comes back.
        // When the insertion throws, the caller still owns in_value.
        template <typename Map>
        static typename Map::mapped_type InsertOrUpdate(
            Map& io_map, const typename Map::key_type& in_key, typename Map::mapped_type in_value)
        {
            std::pair<typename Map::iterator, bool> inserted = io_map.emplace(in_key, in_value);
            if (inserted.second)
            {
                return nullptr;
            }
            typename Map::mapped_type replaced = inserted.first->second;
            inserted.first->second = in_value;
            return replaced;
        }
    };
}
}

#endif
