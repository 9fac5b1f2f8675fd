#pragma once

struct CommandLine;

//! sorrelby-cli rename: reads the audio files of the paths, shows where
//! each goes by the format (and the covers beside them), and unless it is
//! a dry run moves them in one journaled rename that undo takes back. A
//! plan with a problem (two files to one name, a name that is taken) is
//! refused whole, before anything moves.
class RenameRun final
{
public:
    //! The exit status, after printing the moves and what went wrong.
    static int run(const CommandLine &commandLine);
    //! Finishes or takes back what a crash left of a rename, saying so on
    //! standard error; before any command that reads or writes the files.
    static void recover();
};
