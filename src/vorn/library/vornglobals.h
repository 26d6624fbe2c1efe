// VornGlobals: what every evaluation of one run shares: the evaluator's options
// from the command line and VORNFLAGS, the environment with its $(NAME) expansion,
// the source and build roots of a shadow build and the cache of base environments.
//
// One object per run, created by the driver before the options are parsed and
// deleted at the end. It owns the base environments (and through them their
// evaluators); the properties object is only pointed at. VornCmdLineState carries
// the parse of the evaluator's arguments from VORNFLAGS over to the command line;
// VornBaseKey is the key of the base-environment cache.
#ifndef VORNGLOBALS_H
#define VORNGLOBALS_H

#include "prostring.h"
#include "zhash.h"
#include "zstring.h"
#include "zstringlist.h"

#include <memory>

class VornEvaluator;
class VornPropertySource;
struct VornCmdLineState;

// Key of a base environment: build root, stash file and host-build flag.
struct VornBaseKey
{
    VornBaseKey(const ZString &root, const ZString &stash, bool forHost)
        : root(root), stash(stash), forHost(forHost)
    { }

    ZString root;
    ZString stash;
    bool forHost;
};

inline bool operator==(const VornBaseKey &a, const VornBaseKey &b)
{
    return a.root == b.root && a.stash == b.stash && a.forHost == b.forHost;
}

inline uint zHash(const VornBaseKey &key, uint seed = 0)
{
    return zHash(key.root, seed) ^ zHash(key.stash, seed) ^ uint(key.forHost);
}

// A cached base environment: the evaluator that holds the evaluated spec and
// cache files. It owns that evaluator.
class VornBaseEnv
{
public:
    VornBaseEnv();
    ~VornBaseEnv();

    std::unique_ptr<VornEvaluator> evaluator;

private:
    Z_DISABLE_COPY(VornBaseEnv)
};

class VornGlobals
{
public:
    enum Placement { PlaceEarly = 0, PlaceBefore = 1, PlaceAfter = 2, PlaceLate = 3 };
    enum { PlacementCount = 4 };
    enum ArgumentResult { ArgumentUnknown = 0, ArgumentValueMissing = 1, ArgumentsAccepted = 2 };

    VornGlobals();
    ~VornGlobals();

    // Takes the evaluator's own arguments from position on; position is left on
    // the first argument not taken. Option values replace their argument in args
    // when they are cleaned or resolved.
    ArgumentResult addCommandLineArguments(
        VornCmdLineState &state, ZStringList &args, int &position);
    // Builds commandTexts from what the state collected and settles xspec.
    void commitCommandLineArguments(VornCmdLineState &state);
    // Fills spec and xspec from XVORNSPEC and VORNSPEC when none was given.
    void useEnvironment();

    // The variable's value; null when unset, empty when set to nothing.
    ZString getEnv(const ZString &name) const;
    ZStringList getPathListEnv(const ZString &name) const;
    // The parts between dirListSeparator, empty ones dropped, made absolute
    // against the current directory.
    ZStringList splitPathList(const ZString &value) const;
    // Replaces every $(NAME) with the variable's value; an inserted value is not
    // expanded again, and an unterminated reference ends the expansion.
    ZString expandEnvVars(const ZString &text) const;

    void setDirectories(const ZString &inputDir, const ZString &outputDir);
    // The file name mapped from the source tree into the build tree; null when it
    // lies outside the source tree, unchanged when there is no shadow build.
    ZString shadowedPath(const ZString &fileName) const;

    static ZString cleanSpec(VornCmdLineState &state, const ZString &spec);
    // The option words addCommandLineArguments takes, in the order it compares
    // them.
    static ZStringList optionWords();

    bool useCacheFiles;
    ZString dirSeparator;
    ZString dirListSeparator;
    ZString cacheFile;
    ZString vornPath;
    ZStringList vornArgs;
    ZStringList extraArgs;
    ZString zuConfFile;
    ZString spec;
    ZString xspec;
    ZString templateOverride;
    ZString templatePrefixOverride;
    ZString commandTexts[PlacementCount];
    int debugLevel;
    ZString sourceRoot;
    ZString buildRoot;
    VornPropertySource *property;
    ZHash<VornBaseKey, VornBaseEnv *> baseEnvironments;

private:
    Z_DISABLE_COPY(VornGlobals)
};

// The parse state of the evaluator's arguments, shared by the VORNFLAGS words and
// the command line so that the placement and the collected values carry over.
struct VornCmdLineState
{
    VornCmdLineState() : placement(VornGlobals::PlaceBefore) { }

    ZString workingDir;
    ZStringList commands[VornGlobals::PlacementCount];
    ZStringList configs[VornGlobals::PlacementCount];
    ZStringList extraArgs;
    VornGlobals::Placement placement;
};

#endif // VORNGLOBALS_H
