#pragma once

#include "loomwright/LoomwrightExport.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <type_traits>
#include <utility>

class QColor;
class QImage;
class QPixmap;
class QSize;
class QWidget;

namespace Loomwright {

//! A copy of image with every pixel painted in color, keeping each pixel's
//! alpha (source-atop composition): transparent pixels stay transparent, an
//! opaque image becomes a rectangle of the colour. A null image gives a null
//! image. The image itself is not changed.
LOOMWRIGHT_EXPORT QImage imageByMaskingWithColor(const QImage &image, const QColor &color);
//! The same for a pixmap; call it on the GUI thread only, as any pixmap work.
LOOMWRIGHT_EXPORT QPixmap imageByMaskingWithColor(const QPixmap &pixmap, const QColor &color);

//! Gives window a content (client area) size of contentSize while the
//! top-left corner of its content stays where it is. With animate the change
//! is animated briefly when the window is shown; a new call stops a running
//! animation first. Hidden windows change at once.
LOOMWRIGHT_EXPORT void resizeForContentSize(QWidget *window, const QSize &contentSize, bool animate);

//! Removes the first element of list that equals element. Returns whether
//! one was found; the list is unchanged otherwise. Works on any list with
//! iterators and erase() (QList, std::vector, ...).
template <typename List, typename Element>
bool removeElement(List &list, const Element &element)
{
    const auto it = std::find(list.begin(), list.end(), element);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

namespace Detail {
// Multi-maps are left out on purpose: map() relies on insert() replacing.
template <template <typename, typename> class Dictionary>
inline constexpr bool isDictionary = false;
template <>
inline constexpr bool isDictionary<QHash> = true;
template <>
inline constexpr bool isDictionary<QMap> = true;
}

//! A new dictionary of the same kind (QHash or QMap) holding, for every
//! (key, value) pair of dict in its own iteration order, the pair that
//! transform(key, value) returns (a std::pair). When two pairs map to the
//! same new key, the one visited later wins.
template <template <typename, typename> class Dictionary, typename Key, typename Value, typename Transform>
    requires Detail::isDictionary<Dictionary>
auto map(const Dictionary<Key, Value> &dict, Transform transform)
{
    using Pair = std::invoke_result_t<Transform &, const Key &, const Value &>;
    Dictionary<std::remove_cvref_t<typename Pair::first_type>, std::remove_cvref_t<typename Pair::second_type>> result;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        auto [key, value] = transform(it.key(), it.value());
        result.insert(std::move(key), std::move(value));
    }
    return result;
}

//! A new dictionary of the same type holding the pairs of dict for which
//! predicate(key, value) is true.
template <template <typename, typename> class Dictionary, typename Key, typename Value, typename Predicate>
    requires Detail::isDictionary<Dictionary>
Dictionary<Key, Value> filter(const Dictionary<Key, Value> &dict, Predicate predicate)
{
    Dictionary<Key, Value> result;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        if (predicate(it.key(), it.value()))
            result.insert(it.key(), it.value());
    }
    return result;
}

}
