// MakeQuoting: how a file name is written into a makefile so that make and the
// shell that runs its recipes both read back exactly that name. A name appears
// in two kinds of place: in a command (a recipe line, or a variable whose value
// ends up in one), where the shell reads it as one word, and in a rule line
// (target or prerequisite), where make itself reads it.
//
// Plain names (letters, digits, characters from 0x80 on and "._/+-,@%~^") come
// back unchanged in both forms, but for a "%" on a rule's target side and in the
// command interpreter's batch and NMake command forms; a blank or
// a tab gets a backslash in both, which make and the shell both understand. Make
// references in a name ("$(NAME)", "${NAME}", "$$" and the automatic variables)
// are left for make to expand, unless the caller's Literals says they are the
// text of a file's own name; any other "$" is a literal one. The wildcards "*",
// "?" and "[" name only themselves, but in a command word that is a pattern by
// design. The functions keep no state.
#ifndef MAKEQUOTING_H
#define MAKEQUOTING_H

#include "zstring.h"

class MakeQuoting
{
public:
    // The shell that runs the recipes: a POSIX shell, or the Windows command
    // interpreter. The interpreter reads a "%" by the way the make tool hands it
    // the line: WindowsShell writes a "%" as it is (the Visual Studio projects'
    // fields); WindowsBatchShell for mingw32-make, which runs a line holding a
    // double quote from a batch file, where "%%" stands for one "%" (and a line
    // without one as a program of its own, where it would stay two: a word holding
    // a "%" is quoted); NmakeShell for NMake, which reads "%%" in a command as one
    // "%" and runs the line as "cmd /c LINE", where a "%" followed by a double quote
    // starts no variable reference; NmakeRuleShell for NMake's rule lines, which no
    // interpreter reads: a "%" is written "%%" only.
    enum Shell {
        PosixShell = 0,
        WindowsShell = 1,
        WindowsBatchShell = 2,
        NmakeShell = 3,
        NmakeRuleShell = 4
    };

    // What a command word stands for.
    enum Word {
        // An option: its leading "-" is its own.
        FlagWord = 0,
        // One file: a leading "-" (or "#") gets "./" (".\" for the Windows
        // shell), so that no program takes it for an option.
        FileWord = 1,
        // A shell pattern (the files of an install set): as a file, but "*", "?"
        // and "[" stay wildcards.
        PatternWord = 2,
    };

    // The side of a rule line a name stands on: GNU make reads a "%" in a target
    // as the stem of a pattern rule, and a "\%" in a prerequisite as those two
    // characters.
    enum Side { PrerequisiteSide = 0, TargetSide = 1 };

    // Tells which make references in a name are the text of a file's name (a file
    // vorn found on disk): their "$" is written as a literal one.
    class Literals
    {
    public:
        // Whether the reference of length units at index in name is literal text.
        virtual bool isLiteral(const ZString &name, int index, int length) const = 0;

    protected:
        ~Literals() = default;
    };

    // Whether the name holds only plain characters.
    static bool isPlain(const ZString &name);

    // Whether the name holds a wildcard ("*", "?" or "[").
    static bool holdsWildcard(const ZString &name);

    // The length of the make reference that starts at index (a "$"): "$(...)" and
    // "${...}" with the references nested in them, "$$" and the automatic
    // variables; 0 when the "$" stands for itself.
    static int referenceLength(const ZString &name, int index);

    // The name as one word of a command, good both written into a recipe line and
    // written into a make variable that a recipe expands: for a POSIX shell a
    // backslash before each character the shell treats specially, for the
    // Windows command interpreter the whole word in double quotes (backslashes
    // before the closing quote doubled, as a program's own argument parsing
    // reads them); a literal "$" doubled, and "#" kept from starting a make
    // comment. For the POSIX shell a backslash already in the text keeps itself
    // and the character after it (flags come escaped, as "-R\$$ORIGIN"). A "%"
    // outside make references is "%%" for WindowsBatchShell; for NmakeShell the
    // word is quoted in pieces, each "%" written "%%" between the closing quote of
    // one and the opening quote of the next ("a%b" as "a"%%"b"), so that no
    // "%NAME%" of the interpreter's variables forms in it.
    // *expressible becomes false, and the name comes back unchanged, when a
    // makefile line cannot hold it: a line break; for the Windows shell also a
    // double quote or a "#". A text that comes in double quotes, with none
    // inside, was quoted by the project and stays as it is.
    static ZString commandWord(const ZString &name, Shell shell, Word word, bool *expressible,
        const Literals *literals = nullptr);

    // The name as GNU make reads a target or prerequisite: blanks, "#", ":" and
    // the wildcards after a backslash (a drive letter's colon stays bare for the
    // Windows shell), on the target side "%" too, and "$" doubled.
    // *expressible becomes false, and the name comes back unchanged, for a name no
    // rule line can hold: a line break, a tab, ";", "|" or "=", a backslash
    // before a character make treats specially or at the end, or a name that make
    // would read as an archive member ("lib(obj)").
    static ZString ruleName(const ZString &name, Shell shell, Side side, bool *expressible,
        const Literals *literals = nullptr);

    // The project's own make text as a target or prerequisite of a rule line (an
    // extra target's name and prerequisites, an included makefile): as ruleName
    // on the prerequisite side, but a "%" and the wildcards are make's, as the
    // project wrote them (a pattern rule, a wildcard make expands).
    static ZString ruleText(
        const ZString &text, Shell shell, bool *expressible, const Literals *literals = nullptr);
};

#endif // MAKEQUOTING_H
