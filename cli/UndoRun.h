#pragma once

//! sorrelby-cli undo: takes back whichever was done last of the newest save
//! and the newest rename, made here or in the window.
//!
//! Saves and renames keep journals of their own, each numbered in its own
//! sequence; a rename's journal holds the sequence of the newest save when
//! it began, which orders the two without a clock. A save already taken
//! back no longer stands before the rename under it, so undo after undo
//! walks back through both.
class UndoRun final
{
public:
    //! The exit status, after printing what was put back and what was not.
    static int run();
};
