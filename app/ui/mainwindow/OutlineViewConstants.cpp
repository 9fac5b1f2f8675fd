/*
 * Creates each special row's item on its first call and returns that same object afterwards, so
 * comparing pointers identifies the row.
 */
#include "OutlineViewConstants.h"

namespace OutlineViewConstants::Items {

const std::shared_ptr<const QString> &loadingItem()
{
    static const auto item = std::make_shared<const QString>(QStringLiteral("LoadingItem"));
    return item;
}

const std::shared_ptr<const QString> &noResultsItem()
{
    static const auto item = std::make_shared<const QString>(QStringLiteral("NoResultsItem"));
    return item;
}

}
