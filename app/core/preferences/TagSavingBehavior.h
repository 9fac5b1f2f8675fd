#pragma once

#include <QString>

#include <optional>

//! What saving does to one property of a library track.
enum class TagSavingBehavior {
    Save,   //!< write the store's value (none for the tags it does not supply)
    Clear,  //!< set the empty text
    Ignore, //!< leave it untouched
};

namespace TagSavingBehaviors {

QString rawValue(TagSavingBehavior behavior);
//! Exact, case-sensitive comparison with "save", "clear" and "ignore".
std::optional<TagSavingBehavior> fromRawValue(const QString &rawValue);

}
