// VornProject: an evaluated project as the rest of the tool sees it. It reads a
// project file by name with the run's globals, parser, file layer and handler,
// runs test and replace functions by name for the generators, expands single
// expressions and prints its variables for "-E".
//
// An evaluation error that reaches the facade ends the process with exit code 3;
// callers never see one. The facade owns only its two names; the collaborators
// are the driver's (Option::globals, Option::parser, Option::vfs).
#ifndef VORNPROJECT_H
#define VORNPROJECT_H

#include "vornevaluator.h"

class VornProject : public VornEvaluator
{
public:
    VornProject();
    // Starts from the other project's evaluated state; the names are not copied.
    explicit VornProject(VornProject *other);

    // Reads and evaluates the file ("-" stands for a file named "(stdin)"); false
    // when it could not be read or evaluated, and when the evaluation was
    // incomplete (a file it read had syntax errors, see markIncomplete()).
    bool read(const ZString &fileName, LoadFlags flags = LoadAll);
    // Runs the test or replace function: built-in ones first, with each argument
    // joined into one value, then the project's own with the lists as given.
    bool test(const ProKey &func, const ProFunctionArgs &args);
    ZStringList expand(const ProKey &func, const ProFunctionArgs &args);
    // The whole expanded expression as one value; null when it does not parse or
    // yields nothing.
    ProString expandExpression(const ZString &expression, const ZString &where, int line);

    // True when the project's variables hold no value for the name.
    bool isEmpty(const ProKey &name) const;
    // "NAME = value ..." for each variable not beginning with ".", sorted, quoted
    // so that blanks and control characters stay visible; on standard output.
    void dump() const;

    // The project's variables: the outermost frame, the only one after evaluation.
    ProValueMap &variables() { return frames.bottom(); }
    const ProValueMap &variables() const { return frames.bottom(); }
    // The name given to the last read, as given.
    ZString projectFile() const { return m_projectFile; }
    // The directory of the file the last read evaluated; "." for "-".
    ZString projectDir() const { return m_projectDir; }

private:
    ZString m_projectFile;
    ZString m_projectDir;
};

#endif // VORNPROJECT_H
