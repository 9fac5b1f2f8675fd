/*
 * Converts saving behaviours to and from the words kept in the stored tag map.
 */
#include "TagSavingBehavior.h"

namespace TagSavingBehaviors {

QString rawValue(TagSavingBehavior behavior)
{
    switch (behavior) {
    case TagSavingBehavior::Save:
        return QStringLiteral("save");
    case TagSavingBehavior::Clear:
        return QStringLiteral("clear");
    case TagSavingBehavior::Ignore:
        break;
    }
    return QStringLiteral("ignore");
}

std::optional<TagSavingBehavior> fromRawValue(const QString &rawValue)
{
    // Compares with the output of rawValue, so both directions share one spelling. A new behaviour
    // must join this list, or its stored word is not recognised.
    for (TagSavingBehavior behavior : {TagSavingBehavior::Save, TagSavingBehavior::Clear, TagSavingBehavior::Ignore}) {
        if (rawValue == TagSavingBehaviors::rawValue(behavior))
            return behavior;
    }
    return std::nullopt;
}

}
