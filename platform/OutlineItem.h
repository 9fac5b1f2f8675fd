#pragma once

#include <QHashFunctions>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>

//! One item of an outline: a handle on one of the model's own objects.
//!
//! Items are compared by identity (the object's address), never by value, so
//! two equal model values are still two rows. An item keeps its object alive
//! while the outline holds it, so an address cannot be reused by another
//! object while a row still stands for it.
//!
//! Wrap an object always through the same pointer type: `as<T>()` answers
//! only for the exact type (const or not) that the item was made from, and
//! identity is the address of that type's object.
//!
//! \code
//! OutlineItem item = album;                  // std::shared_ptr<Album>
//! if (auto a = item.as<Album>()) { ... }     // the same Album, or null
//! item == OutlineItem(otherAlbum);           // identity
//! \endcode
class OutlineItem final
{
public:
    //! The null item: the outline's root.
    OutlineItem() = default;

    //! Implicit, so a data source can return its objects directly.
    template<typename T>
    OutlineItem(std::shared_ptr<T> object)
        : m_object(std::move(object))
        , m_type(m_object ? &typeid(T) : nullptr)
        , m_const(std::is_const_v<T>)
    {
    }

    bool isNull() const { return !m_object; }

    //! The object, when the item was made from a `std::shared_ptr<T>` (or,
    //! for a const T, from either constness); null otherwise.
    template<typename T>
    std::shared_ptr<T> as() const
    {
        if (!holds<T>())
            return {};
        return std::static_pointer_cast<T>(std::const_pointer_cast<void>(m_object));
    }

    //! As as(), but without taking a reference: for a look that keeps
    //! nothing, as a data source's answers about every row are.
    template<typename T>
    T *get() const
    {
        return holds<T>() ? static_cast<T *>(const_cast<void *>(m_object.get())) : nullptr;
    }

    template<typename T>
    bool is() const
    {
        return m_type && *m_type == typeid(T);
    }

    //! The object's address: what identifies the item.
    const void *identity() const { return m_object.get(); }

    //! The owning reference, for keeping weak references to items.
    const std::shared_ptr<const void> &object() const { return m_object; }

    friend bool operator==(const OutlineItem &a, const OutlineItem &b)
    {
        return a.identity() == b.identity();
    }

private:
    template<typename T>
    bool holds() const
    {
        return is<T>() && (!m_const || std::is_const_v<T>);
    }

    std::shared_ptr<const void> m_object;
    const std::type_info *m_type = nullptr;
    bool m_const = false;
};

inline size_t qHash(const OutlineItem &item, size_t seed = 0) noexcept
{
    return qHash(item.identity(), seed);
}
