#pragma once

//! The parts of the main outline, top to bottom.
enum class OutlineSection { SearchResults, Albums, UnsortedTracks };
