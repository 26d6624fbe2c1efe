// ZShellCommand: runs one command line through /bin/sh -c in a process group of
// its own, so that the whole command, the shell and everything it starts, can be
// ended with the program: a signal that ends the program ends the running command
// first (endRunningCommand, called by the program's signal handlers), and nothing
// of it is left holding the program's output.
//
// When the program is the foreground job of its terminal, the command's group
// takes the terminal for its run, as a shell's job would: a command reads the
// terminal as before, and what is typed there (Ctrl-C, Ctrl-\, Ctrl-Z) reaches the
// command. The program takes the terminal back afterwards and passes the
// keyboard's signal on to its own group, which would have had it without the
// command's group: a command ended by Ctrl-C ends the program too, and one
// stopped by Ctrl-Z stops the program, which continues the command when it is
// continued itself.
//
// One command runs at a time: the program runs on one thread. The command gets
// the program's standard input and error, and its output or a pipe. A command may
// change anything on disk: each run is noted as such (ZFileSystemStamp::
// noteCreation) before it starts.
#ifndef ZSHELLCOMMAND_H
#define ZSHELLCOMMAND_H

#include "zbytearray.h"

class ZShellCommand
{
public:
    // Runs the command with the program's standard output and waits for it. The
    // wait status as waitpid() gives it, or -1 when no shell could be started.
    static int run(const ZByteArray &command);

    // Runs the command with its standard output read into *output, to the end or
    // until more than maxOutput bytes came: then the command's group is killed,
    // *output holds the first maxOutput bytes and *tooLarge is set. The wait
    // status as run() gives it.
    static int capture(
        const ZByteArray &command, int maxOutput, ZByteArray *output, bool *tooLarge = nullptr);

    // Safe in a signal handler: sends the signal to the running command's group
    // (and SIGCONT, for a stopped one), gives it up to a second to end, then kills
    // what is left of it. Nothing when no command runs.
    static void endRunningCommand(int signalNumber);

    ZShellCommand() = delete;
};

#endif // ZSHELLCOMMAND_H
