// VCToolBase: the polymorphic base of the Visual Studio tool records (compiler,
// linker, MIDL compiler, librarian, build events, ...). A tool record holds the
// settings of one build tool under Visual Studio's own property names; tools that
// understand command-line options translate them through parseOption.
//
// Tools are values: copies share their strings and lists until one side changes.
// Every setting knows when it is not set: a TriState holds Unset, a string is null,
// a list is empty, and each number setting has its own unset value (given by the
// writer that leaves it out).
#ifndef VCTOOLBASE_H
#define VCTOOLBASE_H

class ProStringList;

// A switch with three values. Writers leave Unset out and write Yes as true and
// any other value as false.
enum class TriState : int { Unset = -1, No = 0, Yes = 1 };

// Unset stays Unset, Yes becomes No and every other value becomes Yes: for settings
// whose sense is the opposite of the switch that holds them.
inline TriState invertedTriState(TriState value)
{
    if (value == TriState::Unset)
        return TriState::Unset;
    return value == TriState::Yes ? TriState::No : TriState::Yes;
}

class VCToolBase
{
public:
    virtual ~VCToolBase() = default;

    // Translates one command-line option (NUL-terminated Latin-1 bytes with its
    // leading slash or dash) into settings of this tool; false when the tool cannot
    // place it. Tools without a translator answer false and change nothing.
    virtual bool parseOption(const char *option) = 0;

    // Each value of the list, in order, through parseOption; the results are ignored.
    void parseOptions(const ProStringList &options);

    // Reports an option that a translator could not place (it goes to
    // AdditionalOptions all the same), unless the configuration suppresses such
    // reports. The first report of the run, for compiler and linker together, is
    // followed by a hint on how to suppress them.
    static void warnUnplacedOption(bool suppressed, const char *toolName, const char *option);
    // Lets the next report give the hint again (for tests).
    static void resetUnplacedOptionHint();

protected:
    VCToolBase() = default;
    VCToolBase(const VCToolBase &) = default;
    VCToolBase(VCToolBase &&) = default;
    VCToolBase &operator=(const VCToolBase &) = default;
    VCToolBase &operator=(VCToolBase &&) = default;
};

#endif // VCTOOLBASE_H
