// The driver: one run of the program from its command line. It handles the
// install command at once; otherwise it creates the run's objects (file layer,
// globals, properties, parser and project facade), has the options parsed,
// settles where output goes and then runs a property command or walks the
// project files, reading each in its own directory and handing it on for
// generation. Every project file is processed even after a failure.
//
// The objects live on runDriver's stack and are published through Option for
// the rest of the run. The walk changes directories through the cached working
// directory (workingdirectory.h); the run's locator of "zu.conf" is
// configFileLocation (configfilelocation.h).
#ifndef DRIVER_H
#define DRIVER_H

// The process exit code: 0 success; 1 command-line error or no project file;
// 2 a project file missing, or a working directory that the system cannot name;
// 3 a project not read or set up, or the install command failed; 5 output not
// generated; 101 a property command failed.
int runDriver(int argc, char **argv);

#endif // DRIVER_H
