// Extra compilers: the checks of the VORN_EXTRA_COMPILERS entries, whether an
// entry applies to an input, the expansion of the ${...} placeholders of their
// templates, and the makefile rules and variables written for them.
#include "generators/makefilegenerator.h"

#include "generators/extracompiler.h"
#include "generators/listedprojectfiles.h"
#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "ioutils.h"
#include "messages.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zdir.h"
#include "zfile.h"
#include "zregexp.h"
#include "ztextstream.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

// Runs the command through the shell; true when it exits with status 0.
bool runVerifyCommand(const ZString &command)
{
    return IoUtils::runCommand(command.toLatin1()) == 0;
}

} // namespace

// Walks the entries by index and drops the ones no rule could be written for, each with a warning.
// An entry with an output but no input is dropped, and so is one with neither an output nor an
// output function.
void MakefileGenerator::validateExtraCompilers()
{
    ProStringList &compilers = project->valuesRef(key(Var::VORN_EXTRA_COMPILERS));
    for (int i = 0; i < compilers.size();) {
        const ProString compiler = compilers.at(i);
        if (!project->isEmpty(key(compiler, Var::Member::output))) {
            if (project->isEmpty(key(compiler, Var::Member::input))) {
                warnMessage(WarnLogic, "Compiler: %s: No input variable specified",
                    compiler.toLatin1().constData());
                // This removes from the same list the loop measures, so i must stay where it is:
                // with entries a, b and c, removing b at index 1 moves c to index 1 and shrinks
                // the size to 2. Advancing here would skip c.
                project->valuesRef(key(Var::VORN_EXTRA_COMPILERS)).remove(i);
                continue;
            }
        } else if (!project->isEmpty(key(compiler, Var::Member::output_function))) {
            // The function is turned into an ordinary output template, so later code needs to know
            // only about outputs. With output_function set to outName the entry gets
            // "${VORN_FUNC_FILE_IN_outName}", which replaceCompilerPlaceholders resolves by
            // calling outName with the input files.
            ZString output = latin1("${VORN_FUNC_FILE_IN_");
            output += project->first(key(compiler, Var::Member::output_function)).toZString();
            output += ZChar('}');
            project->valuesRef(key(compiler, Var::Member::output)).append(ProString(output));
        } else {
            warnMessage(WarnLogic, "Compiler: %s: No output file specified",
                compiler.toLatin1().constData());
            project->valuesRef(key(Var::VORN_EXTRA_COMPILERS)).remove(i);
            continue;
        }
        ++i;
    }
}

// Warns about a variable that holds files while no entry lists that variable among its inputs. An
// empty variable is passed over in silence.
void MakefileGenerator::warnSourcesNoCompilerReads()
{
    // Project mode lists .l and .y files in these; no built-in compiler takes
    // them, and a program that leaves them out fails to link far from the cause.
    static const char *const variables[] = { Var::LEXSOURCES, Var::YACCSOURCES };
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const char *variable : variables) {
        const ProStringList files = project->values(key(variable));
        if (files.isEmpty())
            continue;
        const bool read = std::any_of(
            compilers.begin(), compilers.end(), [this, variable](const ProString &compiler) {
                // The comparison is with the name of the variable, not with its files: an entry
                // that receives the same files through another variable does not count as a
                // reader.
                return project->values(key(compiler, Var::Member::input)).contains(variable);
            });
        if (!read)
            warnProjectOnce(WarnLogic, ListedProjectFiles::projectFileOf(project),
                "%s (%s) is the input of no extra compiler: these files are not built.", variable,
                files.join(ZChar(' ')).toLatin1().constData());
    }
}

// Decides whether the entry applies to one file. The CONFIG values are tried in a fixed order:
// reflc_verify hides function_verify, which hides verify, and an entry with none of them takes the
// file unchecked. The call is not a pure question: it can register the file with the scanner,
// append it to REFLCABLES and run shell commands.
bool MakefileGenerator::extraCompilerAccepts(const ProString &compiler, const ZString &input)
{
    if (noIo)
        return false;
    // The candidates below are brought to the same form by fixifyPath before they are compared
    // with this name. Changing the form on one side alone would make the matches fail.
    const ZString file = fixedFileName(input, normalForm);
    const ProStringList config = project->values(key(compiler, Var::Member::CONFIG));

    if (config.contains("reflc_verify")) {
        if (!file.isNull()) {
            // The file is registered for the SeekReflc scan before isReflcable is asked about it,
            // so the order of these two lines matters.
            addSourceFile(file, SeekReflc, TypeC);
            if (!isReflcable(file))
                return false;
            // Nothing here looks for an earlier copy, so asking twice about the same file lists it
            // twice.
            project->valuesRef(key(Var::REFLCABLES)).append(ProString(file));
        }
        return true;
    }

    const bool byFunction = config.contains("function_verify");
    if (!byFunction && !config.contains("verify"))
        return true;

    // Both kinds of check are given the output's name, so an entry without one is refused before a
    // function or command runs.
    const ZString output = project->first(key(compiler, Var::Member::output)).toZString();
    if (output.isEmpty())
        return false;
    const bool combine = config.contains("combine");
    const ProStringList inputVariables = project->values(key(compiler, Var::Member::input));
    // Runs the check on the first value of each input variable that names the
    // file, in order; false as soon as one check fails.
    const auto checkEachMatchingInput = [&](const auto &check) {
        for (const ProString &variable : inputVariables) {
            const ProStringList inputs = project->values(ProKey(variable));
            for (const ProString &candidate : inputs) {
                if (candidate.isEmpty())
                    continue;
                const ZString candidateText = candidate.toZString();
                // Values are compared in fixed form, but the check receives the value as the
                // project wrote it, because output names are made from that text.
                if (fixifyPath(candidateText, FixifyDefault, true) != file)
                    continue;
                if (!check(candidateText))
                    return false;
                // Leaves only the loop over this variable's values. A file listed in two input
                // variables is checked once for each, while a repeat within one variable is
                // ignored.
                break;
            }
        }
        // Also reached when no input variable names the file: then no check has run and the file
        // is accepted.
        return true;
    };

    if (byFunction) {
        const ProStringList functions
            = project->values(key(compiler, Var::Member::verify_function));
        // function_verify without a function refuses the file. With several functions, all of them
        // must agree.
        if (functions.isEmpty())
            return false;
        for (const ProString &function : functions) {
            ZString name = function.toZString();
            // A leading "!" turns the answer round: "!isOld" calls isOld and passes when it
            // returns false. In functionPasses a true result then gives true != true, which is
            // false.
            const bool inverted = name.startsWith(ZChar('!'));
            if (inverted)
                name.remove(0, 1);
            const ProKey functionKey(name);
            // The function is called with the output's name and the file.
            const auto functionPasses = [&](const ZString &outputName) {
                ProFunctionArgs args;
                args.append(ProStringList(ProString(outputName)));
                args.append(ProStringList(ProString(file)));
                return project->test(functionKey, args) != inverted;
            };
            // A combined entry has one output for all its inputs, so the function gets the output
            // text as written, with its placeholders not filled in, and is called once instead of
            // once per match.
            if (combine) {
                if (!functionPasses(output))
                    return false;
                continue;
            }
            const bool passed = checkEachMatchingInput([&](const ZString &candidateText) {
                return functionPasses(
                    replaceCompilerPlaceholders(output, candidateText, ZString(), QuotingNone));
            });
            if (!passed)
                return false;
        }
        return true;
    }

    // The command arrives as a list of words and is put back together with single blanks before
    // its placeholders are filled in.
    const ZString command = project->values(key(compiler, Var::Member::commands)).join(ZChar(' '));
    if (combine) {
        // The combined command is expanded with no input file, so its text is the same whichever
        // file was asked about. It is still run again on each call.
        const ZString expanded
            = replaceCompilerPlaceholders(command, ZString(), output, QuotingShell);
        return runVerifyCommand(expanded);
    }
    return checkEachMatchingInput([&](const ZString &candidateText) {
        // The output's name is built from the value as listed, whereas the command below receives
        // the file in its fixed form.
        const ZString outputName
            = replaceCompilerPlaceholders(output, candidateText, ZString(), QuotingNone);
        return runVerifyCommand(
            replaceCompilerPlaceholders(command, file, outputName, QuotingShell));
    });
}

// Fills in the "${...}" placeholders of a template from left to right. Each name is tried as a
// project variable, then against the inputs, then against the outputs, then as a general function,
// and a later group is tried only if the earlier ones gave no values. A placeholder nobody answers
// stays in the text, so a template can be expanded in stages: once with its input for the output's
// name, and again when that name is known.
ZString MakefileGenerator::replaceCompilerPlaceholders(const ZString &text,
    const ZStringList &inputs, const ZStringList &outputs, PlaceholderQuoting quoting)
{
    // The key holds the four arguments but no variable values. A text that was expanded once keeps
    // its result even if a project variable it names changes later.
    const ReplacementCacheKey key(text, inputs, outputs, quoting);
    if (!replacementCache.isEmpty()) {
        const auto cached = replacementCache.constFind(key);
        // A null result is not taken from the cache: it counts as a miss and is worked out again.
        if (cached != replacementCache.constEnd() && !cached.value().isNull())
            return cached.value();
    }

    static const ZRegExp placeholder = [] {
        ZRegExp rx(latin1("\\$\\{.*\\}"), Zu::CaseSensitive, ZRegExp::RegExp);
        // Minimal matching stops at the first closing brace. In "${A}.${B}" a greedy match would
        // take the whole text as one placeholder.
        rx.setMinimal(true);
        return rx;
    }();
    // The information of each input and output as the file rows read it. The
    // "$(...)" of a file vorn found is part of its name, and of the names made
    // from it.
    auto fileInfos = [this](const ZStringList &files) {
        ZList<ZFileInfo> infos;
        for (const ZString &file : files)
            infos.append(cachedFileInfo(fixedFileName(file, normalForm)));
        return infos;
    };
    auto baseName = [](const ZFileInfo &info) {
        const ZString base = info.completeBaseName();
        return base.isNull() ? info.fileName() : base;
    };

    ZString result = text;
    int from = 0;
    for (;;) {
        // The match length is read back from the expression object, so each round works on its own
        // copy and leaves the shared static one untouched.
        ZRegExp rx = placeholder;
        const int at = rx.indexIn(result, from);
        if (at < 0)
            break;
        const int length = rx.matchedLength();
        // Cuts off "${" in front and "}" behind: "${VORN_FILE_IN}" is 15 characters long, and the
        // 12 from position 2 are the name.
        const ZString name = result.mid(at + 2, length - 3);
        ZStringList replacements;
        bool filePlaceholder = false;

        if (name.startsWith(ZLatin1String("VORN_VAR_")))
            replacements = project->valuesRef(ProKey(name.mid(9))).toZStringList();
        // Reached when the test above found nothing: "VORN_VAR_FIRST_X" is first looked up as a
        // variable called FIRST_X and only then as the first value of X. One entry is appended
        // even if that value is empty, so this placeholder disappears from the text, whereas
        // "VORN_VAR_X" with an empty X is left standing.
        if (replacements.isEmpty() && name.startsWith(ZLatin1String("VORN_VAR_FIRST_")))
            replacements.append(project->first(ProKey(name.mid(15))).toZString());

        if (replacements.isEmpty() && !inputs.isEmpty()) {
            if (name.startsWith(ZLatin1String("VORN_FUNC_FILE_IN_"))) {
                filePlaceholder = true;
                // The function gets the whole list of inputs as its single argument. If it returns
                // nothing, the search goes on with the cases below.
                ProFunctionArgs args;
                args.append(ProStringList(inputs));
                replacements = project->expand(ProKey(name.mid(18)), args);
            } else if (name == ZLatin1String("VORN_FILE_BASE")
                || name == ZLatin1String("VORN_FILE_IN_BASE")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(inputs))
                    replacements.append(baseName(info));
            } else if (name == ZLatin1String("VORN_FILE_EXT")
                || name == ZLatin1String("VORN_FILE_IN_EXT")) {
                filePlaceholder = true;
                // The extension is what follows the complete base name, dot included: for
                // "main.cpp" with the base "main" it is ".cpp".
                for (const ZFileInfo &info : fileInfos(inputs))
                    replacements.append(info.fileName().mid(info.completeBaseName().size()));
            } else if (name == ZLatin1String("VORN_FILE_IN_NAME")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(inputs))
                    replacements.append(info.fileName());
            } else if (name == ZLatin1String("VORN_FILE_PATH")
                || name == ZLatin1String("VORN_FILE_IN_PATH")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(inputs))
                    replacements.append(info.path());
            } else if (name == ZLatin1String("VORN_FILE_NAME")
                || name == ZLatin1String("VORN_FILE_IN")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(inputs))
                    replacements.append(info.filePath());
            }
        }

        // Without outputs the VORN_FILE_OUT names are not looked at, and they stay in the text for
        // a later expansion.
        if (replacements.isEmpty() && !outputs.isEmpty()) {
            if (name.startsWith(ZLatin1String("VORN_FUNC_FILE_OUT_"))) {
                filePlaceholder = true;
                ProFunctionArgs args;
                args.append(ProStringList(outputs));
                replacements = project->expand(ProKey(name.mid(19)), args);
            } else if (name == ZLatin1String("VORN_FILE_OUT_PATH")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(outputs))
                    replacements.append(info.path());
            } else if (name == ZLatin1String("VORN_FILE_OUT")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(outputs))
                    replacements.append(info.filePath());
            } else if (name == ZLatin1String("VORN_FILE_OUT_BASE")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(outputs))
                    replacements.append(baseName(info));
            }
        }

        // The VORN_FUNC_FILE_IN_ and VORN_FUNC_FILE_OUT_ names start with this prefix too, so they
        // have to be tried first. The function here takes two arguments, the inputs and the
        // outputs, and its result is not marked as file names, so it goes in unquoted.
        if (replacements.isEmpty() && name.startsWith(ZLatin1String("VORN_FUNC_"))) {
            ProFunctionArgs args;
            args.append(ProStringList(inputs));
            args.append(ProStringList(outputs));
            replacements = project->expand(ProKey(name.mid(10)), args);
        }

        if (replacements.isEmpty()) {
            // Moving past the unanswered placeholder keeps the loop from finding it again without
            // end.
            from = at + length;
            continue;
        }
        ZString inserted;
        // Only file names are quoted, one by one, so that a name with a blank stays one word.
        // Variable values go in as they are, because they may hold several words of a command.
        if (quoting != QuotingNone && filePlaceholder) {
            for (const ZString &replacement : replacements) {
                if (!inserted.isEmpty())
                    inserted += ZChar(' ');
                // Shell quoting is for the commands this program runs itself while generating; the
                // other kind is for text written into the makefile, which needs the target's
                // separators and escapes.
                if (quoting == QuotingShell) {
                    inserted += IoUtils::shellQuoteUnix(Option::fixPathString(
                        replacement, Option::FixPathClean | Option::FixPathToLocalSeparators));
                } else {
                    inserted += escapeFilePath(Option::fixPathString(
                        replacement, Option::FixPathClean | Option::FixPathToTargetSeparators));
                }
            }
        } else {
            inserted = replacements.join(ZChar(' '));
        }
        // With the base "main", "${VORN_FILE_BASE}.o" becomes "main.o" and the search goes on at
        // position 4. A value that itself contains "${...}" therefore cannot make the loop run
        // forever.
        result.replace(at, length, inserted);
        // Inserted text is never searched again.
        from = at + inserted.size();
    }

    replacementCache.insert(key, result);
    return result;
}

// --- Rules ---

namespace {

const int maxCommandLength = 2048;

// Whether the template still holds a placeholder of the VORN_ family.
bool hasPlaceholder(const ZString &text)
{
    // Looks for the opening characters only. A make variable such as "$(VORN_X)", written with
    // parentheses, does not count.
    return text.indexOf(ZLatin1String("${VORN_")) >= 0;
}

// The deletion entries grouped into command lines that stay below the shell's
// limit; with CONFIG no_delete_multiple_files one entry per line.
ZStringList groupDeletions(const ZStringList &entries, bool onePerLine)
{
    ZStringList groups;
    if (onePerLine) {
        for (const ZString &entry : entries) {
            if (!entry.isEmpty())
                groups.append(entry);
        }
        return groups;
    }
    static const int deleteLength = int(strlen("-$(DEL_FILE)"));
    ZString running;
    for (const ZString &entry : entries) {
        // The longer of the written and the environment-expanded form is taken, so a short
        // variable reference that stands for a long path is not underestimated.
        const int length = std::max(
            entry.size(), Option::fixPathString(entry, Option::FixPathExpandEnvVars).size());
        // With 1900 characters collected and an entry of 140, 1900 + 12 + 140 is 2052, which
        // reaches 2048, so the group is closed and the entry starts the next one. An entry too
        // long by itself still gets a line of its own, and the test for an empty group keeps a
        // bare deletion command from being written before it.
        if (running.size() + deleteLength + length >= maxCommandLength) {
            if (!running.isEmpty())
                groups.append(running);
            running.clear();
        }
        // No separator is added because the entries bring their own leading blank from
        // writeExtraCompilerClean.
        running += entry;
    }
    if (!running.isEmpty())
        groups.append(running);
    return groups;
}

} // namespace

// Handles the entries one after another: collects the inputs the entry accepts, writes its
// make_all target, then its clean target, then its build rules. The names of the clean targets are
// gathered on the way for the common compiler_clean target at the end.
void MakefileGenerator::writeExtraCompilerRules(ZTextStream &t)
{
    ZString cleanList;
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &name : compilers) {
        ExtraCompiler compiler;
        const ZString output = fixifyPath(
            project->first(key(name, Var::Member::output)).toZString(), FixifyFromBuildDir, true);
        if (!compiler.read(*project, name, output))
            continue;
        const ProStringList inputVariables = project->valuesRef(key(name, Var::Member::input));
        for (const ProString &variable : inputVariables) {
            // The lists are copied, not referenced: extraCompilerAccepts can append to REFLCABLES
            // while this loop runs, and that variable may be the very one being read.
            const ProStringList files = project->valuesRef(ProKey(variable));
            for (const ProString &file : files) {
                const ZString input = file.toZString();
                if (extraCompilerAccepts(name, input))
                    compiler.addInput(input);
            }
        }

        // The target that builds every output.
        t << "compiler_" << name << "_make_all:";
        // A combined entry names one output however many inputs it has; the other kind names one
        // output for each accepted input.
        if (compiler.combines()) {
            const ZString combinedOutput = replaceCompilerPlaceholders(compiler.output(),
                project->first(key(name, Var::Member::output)).toZString(), ZString(), QuotingNone);
            t << ' ' << escapeDependencyPath(fixedFileName(combinedOutput, targetForm));
        } else {
            for (const ZString &input : compiler.inputs()) {
                const ZString inputOutput
                    = replaceCompilerPlaceholders(compiler.output(), input, ZString(), QuotingNone);
                t << ' ' << escapeDependencyPath(fixedFileName(inputOutput, targetForm));
            }
        }
        t << endl;

        if (!compiler.noClean()) {
            // An entry without inputs still gets its own clean target, but compiler_clean does not
            // call it. An entry that opts out of cleaning gets neither.
            if (!compiler.inputs().isEmpty()) {
                cleanList += latin1("compiler_") + name.toZString() + latin1("_clean ");
            }
            writeExtraCompilerClean(t, compiler);
        }

        if (compiler.combines())
            writeCombinedCompilerRule(t, compiler);
        else
            writeExtraCompilerInputRules(t, compiler);
    }
    t << "compiler_clean: " << cleanList << endl << endl;
}

// Writes the clean target in two independent halves, the entry's own commands and the deletion of
// files. Each half is written once if its text has no placeholder, and expanded for each input if
// it has one.
void MakefileGenerator::writeExtraCompilerClean(ZTextStream &t, const ExtraCompiler &compiler)
{
    ZStringList cleanFiles
        = project->valuesRef(key(compiler.name(), Var::Member::clean)).toZStringList();
    // An entry that names no files to clean has its output deleted instead.
    if (cleanFiles.isEmpty())
        cleanFiles.append(compiler.output());
    ZString plainClean;
    for (const ZString &file : cleanFiles) {
        plainClean += ZChar(' ');
        plainClean += escapeFilePath(fixedFileName(file, targetForm));
    }
    const ZString cleanCommands
        = project->valuesRef(key(compiler.name(), Var::Member::clean_commands)).join(ZChar(' '));

    t << "compiler_" << compiler.name() << "_clean:";
    if (!cleanCommands.isEmpty() && !hasPlaceholder(cleanCommands))
        t << "\n\t" << cleanCommands;

    if (!hasPlaceholder(plainClean)) {
        t << "\n\t-$(DEL_FILE)" << plainClean;
    } else {
        // The files depend on the input: one deletion entry per input and file.
        ZStringList entries;
        // One placeholder among the files sends the whole list through this loop: three inputs and
        // two files give six entries, and a file without a placeholder is repeated for each input.
        // With no inputs no deletion line is written.
        for (const ZString &input : compiler.inputs()) {
            const ZString output
                = replaceCompilerPlaceholders(compiler.output(), input, ZString(), QuotingNone);
            for (const ZString &file : cleanFiles) {
                const ZString expanded
                    = replaceCompilerPlaceholders(file, input, output, QuotingNone);
                entries.append(
                    ZChar(' ') + escapeFilePath(Option::fixPathString(expanded, cleanTargetForm)));
            }
        }
        const bool onePerLine = configActive("no_delete_multiple_files");
        for (const ZString &group : groupDeletions(entries, onePerLine))
            t << "\n\t-$(DEL_FILE)" << group;
    }

    if (hasPlaceholder(cleanCommands)) {
        for (const ZString &input : compiler.inputs()) {
            const ZString output
                = replaceCompilerPlaceholders(compiler.output(), input, ZString(), QuotingNone);
            t << "\n\t"
              << replaceCompilerPlaceholders(cleanCommands, input, output, QuotingMakefile);
        }
    }
    t << endl;
}

// Writes one rule for each accepted input. The output's name has to be worked out before the
// dependencies and the command, because both may refer to it.
void MakefileGenerator::writeExtraCompilerInputRules(ZTextStream &t, const ExtraCompiler &compiler)
{
    const bool runDependCommand = !compiler.dependCommand().isEmpty() && wantsDependencies();
    const ZStringList depends
        = fixifyPaths(compiler.depends().toZStringList(), FixifyFromBuildDir, true);
    // The extensions of the files handed to the scanner, C first, then C++, then
    // headers.
    ZStringList sourceExtensions;
    if (runDependCommand) {
        static const char *const extensionVariables[]
            = { Var::VORN_EXT_C, Var::VORN_EXT_CPP, Var::VORN_EXT_H };
        for (const char *variable : extensionVariables)
            sourceExtensions += project->values(key(variable)).toZStringList();
    }

    for (const ZString &input : compiler.inputs()) {
        // 1. The input's scanned dependencies and the input itself.
        ZStringList prerequisites = sourceDependencies(input);
        // prerequisites is a copy of the list that sourceDependencies returns by reference from
        // its cache. Appending through a reference would leave this rule's additions in the cached
        // list.
        prerequisites.append(Option::fixPathString(input, cleanTargetForm));

        // 2. The output for this input.
        const ZString output = fixedFileName(
            replaceCompilerPlaceholders(compiler.output(), input, ZString(), QuotingNone),
            targetForm);

        // 3. The entry's further dependencies, expanded for this input.
        for (const ZString &depend : depends)
            prerequisites.append(replaceCompilerPlaceholders(depend, input, output, QuotingNone));

        // 4. The command, its variables renamed to the VORN_COMP_ ones.
        const ZString command = compiler.withCompilerVariables(
            replaceCompilerPlaceholders(compiler.command(), input, output, QuotingMakefile));

        // 5. What the dependency command prints, and what the source files among
        //    the prerequisites include.
        if (runDependCommand) {
            prerequisites += extraCompilerCommandDependencies(compiler, input, output);
            ZStringList included;
            // What the files include is collected in a separate list, because appending to
            // prerequisites would change the list this loop is walking through.
            for (const ZString &prerequisite : prerequisites) {
                // A prerequisite that does not exist yet, such as one another rule will make, has
                // nothing to scan. It remains a prerequisite.
                if (!ZFile::exists(prerequisite))
                    continue;
                if (!endsWithAny(prerequisite, sourceExtensions))
                    continue;
                // The scanner has to know the file before its dependencies are asked for below; a
                // file already registered is not added again.
                if (!hasSourceFile(prerequisite, TypeC))
                    addSourceFile(prerequisite, SeekIncludes, TypeC);
                included += dependencies(prerequisite);
            }
            prerequisites += included;
        }

        // 6. Every prerequisite in the clean target form, the output itself left out.
        ZStringList cleaned;
        cleaned.reserve(prerequisites.size());
        for (const ZString &prerequisite : prerequisites) {
            const ZString file = Option::fixPathString(prerequisite, cleanTargetForm);
            // A target that lists itself is a circular dependency to make. The comparison works on
            // cleaned names, so the output must be in its target form by now.
            if (file != output)
                cleaned.append(file);
        }

        // 7. The rule: the output, its prerequisites and the command.
        t << escapeTargetPath(output) << ": " << stringBlock(escapeDependencyPaths(cleaned))
          << "\n\t" << command << endl
          << endl;
    }
}

// Writes a single rule that turns all inputs into one output. The caller has already written the
// make_all and clean targets, so an early return here leaves out only the build rule.
void MakefileGenerator::writeCombinedCompilerRule(ZTextStream &t, const ExtraCompiler &compiler)
{
    // An output that varies with the input would need several rules, which contradicts combining,
    // so the entry is reported and skipped.
    if (compiler.hasVariableOutput()) {
        warnMessage(WarnLogic, "VORN_EXTRA_COMPILERS(%s) with combine has variable output.",
            compiler.name().toLatin1().constData());
        return;
    }

    const bool runDependCommand = !compiler.dependCommand().isEmpty() && wantsDependencies();
    const ZStringList depends
        = fixifyPaths(compiler.depends().toZStringList(), FixifyFromBuildDir, true);
    ZStringList inputs;
    ZStringList prerequisites = depends;
    for (const ZString &input : compiler.inputs()) {
        prerequisites += sourceDependencies(input);
        inputs.append(Option::fixPathString(input, cleanTargetForm));
        if (runDependCommand)
            prerequisites += extraCompilerCommandDependencies(compiler, input, compiler.output());
    }
    // An output that is also an input is neither its own input nor prerequisite.
    inputs.removeAll(compiler.output());
    prerequisites.removeAll(compiler.output());
    // Tested after the removal above: an entry whose only input is its own output gets no rule.
    if (inputs.isEmpty())
        return;

    const ZString output
        = replaceCompilerPlaceholders(compiler.output(), ZString(), ZString(), QuotingNone);
    // The command receives the complete list, so "${VORN_FILE_IN}" with two inputs expands to both
    // names separated by a blank.
    const ZString command = replaceCompilerPlaceholders(
        compiler.command(), inputs, ZStringList(output), QuotingMakefile);

    t << escapeTargetPath(fixedFileName(output, targetForm)) << ':';
    // With explicit dependencies the rule lists only the entry's depends. The inputs and what was
    // scanned or printed for them are left out, so a change to an input alone does not make the
    // output out of date.
    if (!compiler.explicitDependencies()) {
        t << ' ' << stringBlock(escapeDependencyPaths(inputs)) << ' '
          << stringBlock(escapeDependencyPaths(prerequisites));
    } else {
        t << ' ' << stringBlock(escapeDependencyPaths(depends));
    }
    t << "\n\t" << command << endl << endl;
}

// Runs a command and returns what it prints, cut off at the size limit. The prefix is used for
// running but left out of the warning, which shows the command itself.
ZByteArray MakefileGenerator::dependCommandBytes(
    const ZString &command, const char *label, const ZString &runPrefix)
{
    bool tooLarge = false;
    const ZByteArray bytes = IoUtils::commandOutput(
        (runPrefix + command).toLatin1(), nullptr, VornLimits::MaxValueSize, &tooLarge);
    if (tooLarge)
        warnMessage(WarnLogic, "%s %s printed more than %d bytes; only they are read", label,
            command.toLatin1().constData(), int(VornLimits::MaxValueSize));
    return bytes;
}

// Runs the entry's dependency command for one input and turns the printed names into existing
// files. A name that is found nowhere is dropped without a message.
ZStringList MakefileGenerator::extraCompilerCommandDependencies(
    const ExtraCompiler &compiler, const ZString &input, const ZString &output)
{
    const ZString command = compiler.dependCommandLine(
        replaceCompilerPlaceholders(compiler.dependCommand(), input, output, QuotingShell));
    const ZByteArray bytes = dependCommandBytes(command);

    // Decoded whole, so that no character is split between reads.
    ZString text = ZString::fromUtf8(bytes);
    if (text.isEmpty())
        return ZStringList();
    // Line breaks count as blanks, so the names may be printed one per line or side by side. The
    // split at blanks means that a printed name must not contain one.
    text.replace(ZChar('\n'), ZChar(' '));
    // A line of blanks names no file (and not the output directory either).
    const ZStringList printed = text.simplified().split(ZChar(' '), ZString::SkipEmptyParts);

    const ZDir outputDir(Option::outputDir);
    ZStringList resolved;
    for (ZString file : printed) {
        // The places are tried in order: the output directory, the search directories, then the
        // name as printed. The first hit wins, so a file in the output directory hides one of the
        // same name elsewhere.
        const ZString inOutputDir = outputDir.absoluteFilePath(file);
        if (fileExists(inOutputDir)) {
            file = inOutputDir;
        } else {
            bool found = false;
            for (const DepFileName &directory : dependencySearchDirs()) {
                // A relative search directory is resolved against the output directory: "defs.h"
                // with the search directory "inc" is looked for as inc/defs.h below it.
                const ZString candidate
                    = outputDir.absoluteFilePath(directory.local() + ZChar('/') + file);
                if (fileExists(candidate)) {
                    file = candidate;
                    found = true;
                    break;
                }
            }
            if (!found) {
                // The last resort accepts the name as printed if it exists that way, but warns,
                // since printed paths are expected to be relative to the output directory.
                if (!fileExists(file))
                    continue;
                warnMessage(WarnDeprecated,
                    ".depend_command for extra compiler %s prints paths relative to source "
                    "directory",
                    compiler.name().toLatin1().constData());
            }
        }
        resolved.append(fixifyPath(file, FixifyDefault, true));
    }
    return resolved;
}

// Writes the variables named by the entries under the VORN_COMP_ prefix, the names the commands of
// the per-input rules refer to. A variable named by two entries is written twice, with the same
// value.
void MakefileGenerator::writeCompilerVariables(ZTextStream &t)
{
    bool written = false;
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compiler : compilers) {
        const ProStringList variables = project->valuesRef(key(compiler, Var::Member::variables));
        for (const ProString &variable : variables) {
            // The heading waits for the first variable, so a project whose entries name none gets
            // neither the heading nor the closing blank line.
            if (!written) {
                t << "\n####### Custom Compiler Variables\n";
                written = true;
            }
            t << "VORN_COMP_" << variable << " = " << valueBlock(project->values(ProKey(variable)))
              << endl;
        }
    }
    if (written)
        t << endl;
}
