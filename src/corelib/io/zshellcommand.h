// ZShellCommand: runs one command line through /bin/sh -c and waits for it, so
// that a signal that ends the program ends its commands too, and the job control
// of a terminal works as it does for a shell script's commands.
//
// Where a command runs depends on whether the program has a controlling terminal:
// - With one, the command stays in the program's own process group: it is part of
//   the program's job. The terminal and the shell that started the job treat the
//   two as one: a read of the terminal in the background stops the whole job (the
//   shell reports it stopped, and fg continues it), Ctrl-C, Ctrl-\ and Ctrl-Z reach
//   both, and what ends the job as a whole (the shell's kill %job, timeout, a
//   hang-up) ends all that the commands started. The terminal never changes hands,
//   so nothing that outlives the program (not even after a kill -9) holds it.
// - Without one (a daemon, a job runner, setsid), every command of the run joins
//   one process group of the run's commands, apart from the program's own group
//   (which it may share with its parent: a make, a script, a CI runner). A signal
//   that ends the program ends that whole group: the running command and what any
//   command of the run left running in the background, which would otherwise keep
//   the program's output open.
//
// A command starts as from a shell: no signal blocked, the signals the program
// handles at their default action, those it was started with ignored still
// ignored (a background job's SIGINT and SIGQUIT, nohup's SIGHUP), except SIGCHLD,
// which the program takes back to its default for its own waits.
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
    // until more than maxOutput bytes came: then the command's shell is killed,
    // *output holds the first maxOutput bytes and *tooLarge is set. The wait
    // status as run() gives it.
    static int capture(
        const ZByteArray &command, int maxOutput, ZByteArray *output, bool *tooLarge = nullptr);

    // For the program's handler of a signal that ends it; safe there. Sends the
    // signal to the running command and, without a terminal, to all that the
    // run's commands left running (with SIGCONT, for a stopped one), gives them up
    // to a second to end, then kills what is left of them. Nothing when there is
    // nothing to end. The handler must hold the other signals that end the
    // program meanwhile, so that a second one cannot cut this short.
    //
    // typedAtTerminal: the terminal sent the signal (siginfo_t's si_code is
    // SI_KERNEL). A Ctrl-C or Ctrl-\ typed while a command shares the program's
    // job reached the command as well, and is left to it: the answer is then false
    // and the handler returns. Like a shell, the program ends with the command
    // when the command ends by that signal, and goes on when the command handles
    // it and goes on itself.
    static bool endCommands(int signalNumber, bool typedAtTerminal = false);

    ZShellCommand() = delete;
};

#endif // ZSHELLCOMMAND_H
