#pragma once

#include "platform/OutlineItem.h"

#include <memory>

class Track;

//! An item of the window with the store track it sits under, if any, read
//! from the outline on the main thread so that nothing later asks it again.
struct PlacedItem {
    OutlineItem item;
    std::shared_ptr<Track> parent;
};
