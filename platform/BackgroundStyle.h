#pragma once

//! How a row view is drawn against its row: light when the row is not
//! selected (or its outline has no focus), dark when it is selected in a
//! focused outline. The values are those of the original platform.
enum class BackgroundStyle {
    Light = 0,
    Dark = 1,
    Raised = 2,
    Lowered = 3,
};
