// MakeQuoting: how a file name is written into a makefile so that make and the
// shell that runs its recipes both read back exactly that name. A name appears
// in two kinds of place: in a command (a recipe line, or a variable whose value
// ends up in one), where the shell reads it as one word, and in a rule line
// (target or prerequisite), where make itself reads it.
//
// Plain names (letters, digits, characters from 0x80 on and "._/+-,@%~^") come
// back unchanged in both forms; a blank or a tab gets a backslash in both, which
// make and the shell both understand. Make references in a name ("$(NAME)",
// "${NAME}", "$$" and the automatic variables) are left for make to expand; any
// other "$" is a literal one. The wildcards "*", "?" and "[" stay wildcards: file
// lists name files by pattern. The functions keep no state.
#ifndef MAKEQUOTING_H
#define MAKEQUOTING_H

#include "zstring.h"

class MakeQuoting
{
public:
    // The shell that runs the recipes: a POSIX shell, or the Windows command
    // interpreter.
    enum Shell { PosixShell = 0, WindowsShell = 1 };

    // Whether the name holds only plain characters.
    static bool isPlain(const ZString &name);

    // The name as one word of a command, good both written into a recipe line and
    // written into a make variable that a recipe expands: for a POSIX shell a
    // backslash before each character the shell treats specially, for the
    // Windows command interpreter the whole word in double quotes; a literal "$"
    // doubled, and "#" kept from starting a make comment. With asFile, a name
    // that starts with "-" (or "#") gets "./" first, so that no program takes it
    // for an option (flags pass asFile false). For the POSIX shell a backslash
    // already in the text keeps itself and the character after it (flags come
    // escaped, as "-R\$$ORIGIN"). *expressible becomes false, and the name comes
    // back unchanged, when a makefile line cannot hold it: a line break; for the
    // Windows shell also a double quote or a "#". A text that comes in double
    // quotes, with none inside, was quoted by the project and stays as it is.
    static ZString commandWord(const ZString &name, Shell shell, bool asFile, bool *expressible);

    // The name as GNU make reads a target or prerequisite: blanks, "#" and ":"
    // after a backslash (a drive letter's colon stays bare for the Windows shell)
    // and "$" doubled. *expressible becomes false, and the name comes back
    // unchanged, for a name no rule line can hold: a line break, a tab, ";", "|" or "=",
    // a backslash before a character make treats specially or at the end, or a
    // name that make would read as an archive member ("lib(obj)").
    static ZString ruleName(const ZString &name, Shell shell, bool *expressible);
};

#endif // MAKEQUOTING_H
