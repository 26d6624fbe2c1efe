// SubTarget: one sub-target of a makefile that only dispatches to other makefiles,
// a sub-project of a "subdirs" project or one build pass of a project with
// several. The sub-target rule writer turns each record into the rules that
// change into the build directory, create the sub-makefile when it is missing
// and run make there.
//
// A plain record: all members start empty. The records of a makefile are held
// in SUBDIRS (or BUILDS) order by an OwnedList, which deletes them; the rule
// writers receive its list of pointers and delete none.
#ifndef SUBTARGET_H
#define SUBTARGET_H

#include "prostringlist.h"
#include "zstring.h"

struct SubTarget
{
    // The SUBDIRS value as written (a build pass: its name); name + ".CONFIG"
    // holds the entry's flags.
    ZString name;
    // The directory of the sub-project's file, relative to the project's directory
    // or absolute, without a trailing separator; empty for the project's own.
    ZString inDirectory;
    // The directory the sub-project is built in, relative to the output directory.
    ZString directory;
    // The sub-project's file name without directory; empty when the tool is not
    // to be run for it.
    ZString projectFile;
    // The makefile target of the sub-target.
    ZString target;
    // The sub-project's makefile, inside directory.
    ZString makefile;
    // The targets this one depends on, in order.
    ProStringList depends;
};

#endif // SUBTARGET_H
