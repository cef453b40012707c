// An ordered map that owns its values: each non-null value is deleted when
// TakeOwnership replaces it, when DeleteErase or DeleteClear removes it, or
// when the map goes. The plain map operations do not delete.
#ifndef KOLVO_SUPPORT_AUTOVALUEMAP_H
#define KOLVO_SUPPORT_AUTOVALUEMAP_H

#include <functional>
#include <map>

namespace Kolvo
{
namespace Support
{
    template <typename K, typename V, typename C = std::less<K>>
    class AutoValueMap : public std::map<K, V*, C>
    {
    public:
        typedef std::map<K, V*, C> Base;

        AutoValueMap() {}
        AutoValueMap(AutoValueMap&& io_other) noexcept : Base(std::move(io_other)) {}
        AutoValueMap(const AutoValueMap&) = delete;
        AutoValueMap& operator=(const AutoValueMap&) = delete;

        AutoValueMap& operator=(AutoValueMap&& io_other) noexcept
        {
            if (this != &io_other)
            {
                DeleteClear();
                Base::operator=(std::move(io_other));
            }
            return *this;
        }

        ~AutoValueMap() { DeleteClear(); }

        // Inserts the value, or replaces the one held under the key and
        // deletes the old one. The map owns in_value even when this throws.
        void TakeOwnership(const K& in_key, V* in_value)
        {
            typename Base::iterator it;
            try
            {
                it = Base::emplace(in_key, nullptr).first;
            }
            catch (...)
            {
                delete in_value;
                throw;
            }
            if (it->second != in_value)
            {
                delete it->second;
                it->second = in_value;
            }
        }

        // Hands the value of a key out and removes the entry; null when absent.
        V* Detach(const K& in_key)
        {
            typename Base::iterator it = Base::find(in_key);
            if (it == Base::end())
            {
                return nullptr;
            }
            V* value = it->second;
            Base::erase(it);
            return value;
        }

        // Deletes the value of a key and removes the entry; false when absent.
        bool DeleteErase(const K& in_key)
        {
            typename Base::iterator it = Base::find(in_key);
            if (it == Base::end())
            {
                return false;
            }
            V* value = it->second;
            Base::erase(it);
            delete value;
            return true;
        }

        void DeleteClear()
        {
            for (auto& entry : *this)
            {
                delete entry.second;
            }
            Base::clear();
        }
    };
}
}

#endif
