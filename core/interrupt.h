// Ctrl+C in a command-line program: the first only asks the work to stop
// where it can stop cleanly (between two files, between two candidates); a
// second one, half a second or more later, ends the program at once.
#pragma once

// A shell's status for a program ended by Ctrl+C (128 + SIGINT).
inline constexpr int ExitInterrupted = 130;

// From here on Ctrl+C sets Interrupted instead of ending the program (one
// pending already included), unless the program was started ignoring it.
void CatchInterrupt();
bool Interrupted();

// What the slice files' writer throws when Ctrl+C came before a file:
// every file before it is whole, none after it was begun.
struct TRunInterrupted {
    int FilesWritten = 0;
    int FileCount = 0;
};
