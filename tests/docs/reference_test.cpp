// The reference parts of the user's documentation against the program's own
// tables: the built-in functions that docs/functions.md describes, the options
// that docs/running.md and the manual page list; the links between the guide's
// pages; and the manual page itself as groff reads it.
#include "docstesttools.h"

#include "option.h"
#include "vornevaluator.h"
#include "vornevaluator_p.h"

#include "../vorn/generators/externaltools.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace {

std::set<std::string> tableNames(const ZHash<ProKey, int> &table)
{
    std::set<std::string> names;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        names.insert(fstest::str(it.key().toZString()));
    return names;
}

// The function names in the headings of one "## " section of a page: every
// "`name(" in a line that starts with "#### ".
std::set<std::string> documentedFunctions(const std::string &page, const std::string &section)
{
    std::set<std::string> names;
    bool inSection = false;
    const std::regex call("`([A-Za-z_][A-Za-z_0-9]*)\\(");
    for (const std::string &line : splitLines(fstest::readFile(docsDir() + "/" + page))) {
        if (line.compare(0, 3, "## ") == 0)
            inSection = line == "## " + section;
        if (!inSection || line.compare(0, 5, "#### ") != 0)
            continue;
        for (std::sregex_iterator it(line.begin(), line.end(), call), end; it != end; ++it)
            names.insert((*it)[1]);
    }
    return names;
}

std::string listed(const std::set<std::string> &names)
{
    std::string text;
    for (const std::string &name : names)
        text += " " + name;
    return text;
}

// What one set has that the other lacks, for a failure message.
std::string difference(const std::set<std::string> &of, const std::set<std::string> &without)
{
    std::set<std::string> rest;
    for (const std::string &name : of) {
        if (!without.count(name))
            rest.insert(name);
    }
    return listed(rest);
}

TEST(GuideReference, EveryBuiltinFunctionIsDescribed)
{
    VornEvaluator::initStatics();
    const std::set<std::string> replace = tableNames(vornEvaluatorStatics.replaceFunctionIds);
    const std::set<std::string> test = tableNames(vornEvaluatorStatics.testFunctionIds);
    ASSERT_EQ(replace.size(), 47u);
    ASSERT_EQ(test.size(), 35u);

    const std::set<std::string> documentedReplace
        = documentedFunctions("functions.md", "Replace functions");
    const std::set<std::string> documentedTest
        = documentedFunctions("functions.md", "Test functions");
    EXPECT_EQ(documentedReplace, replace)
        << "not described:" << difference(replace, documentedReplace)
        << "\nnot built in:" << difference(documentedReplace, replace);
    EXPECT_EQ(documentedTest, test) << "not described:" << difference(test, documentedTest)
                                    << "\nnot built in:" << difference(documentedTest, test);
}

std::set<std::string> programOptions()
{
    std::set<std::string> words;
    for (const ZString &word : Option::knownOptionWords())
        words.insert(fstest::str(word));
    return words;
}

// The option words of the tables of a page: the words in backticks that begin
// with "-" in the first cell of each row.
std::set<std::string> optionsOfTables(const std::string &page)
{
    std::set<std::string> words;
    const std::regex option("`(-[-A-Za-z_0-9]*)");
    for (const std::string &line : splitLines(fstest::readFile(docsDir() + "/" + page))) {
        if (line.compare(0, 2, "| ") != 0)
            continue;
        const std::string cell = line.substr(0, line.find(" |", 1));
        for (std::sregex_iterator it(cell.begin(), cell.end(), option), end; it != end; ++it)
            words.insert((*it)[1]);
    }
    return words;
}

// The option words of the manual page's OPTIONS and MODES sections: every "\-word"
// on the line that follows a ".TP", outside brackets.
std::set<std::string> optionsOfManualPage()
{
    std::set<std::string> words;
    const std::regex option("((\\\\-)+)([A-Za-z_0-9]*)");
    bool inSection = false;
    bool tagLine = false;
    for (const std::string &line : splitLines(fstest::readFile(docsDir() + "/vorn.1"))) {
        if (line.compare(0, 4, ".SH ") == 0)
            inSection = line == ".SH OPTIONS" || line == ".SH MODES";
        if (inSection && tagLine) {
            // What stands in brackets is an optional part of the item, not an option.
            const std::string tag = std::regex_replace(line, std::regex("\\[[^\\]]*\\]"), "");
            for (std::sregex_iterator it(tag.begin(), tag.end(), option), end; it != end; ++it) {
                const std::string dashes((*it)[1].length() / 2, '-');
                words.insert(dashes + std::string((*it)[3]));
            }
        }
        tagLine = line == ".TP";
    }
    return words;
}

TEST(GuideReference, EveryOptionIsListed)
{
    const std::set<std::string> program = programOptions();
    ASSERT_TRUE(program.count("-spec"));
    ASSERT_TRUE(program.count("-nodepend"));
    ASSERT_TRUE(program.count("-project"));

    const std::set<std::string> guide = optionsOfTables("running.md");
    EXPECT_EQ(guide, program) << "running.md lacks:" << difference(program, guide)
                              << "\nrunning.md has, but the program not:"
                              << difference(guide, program);
    const std::set<std::string> manual = optionsOfManualPage();
    EXPECT_EQ(manual, program) << "vorn.1 lacks:" << difference(program, manual)
                               << "\nvorn.1 has, but the program not:"
                               << difference(manual, program);
}

// The anchor a heading gets: lower case, blanks as "-", other punctuation dropped.
std::string headingAnchor(const std::string &heading)
{
    std::string anchor;
    for (char c : heading) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (isalnum(u) || c == '-' || c == '_')
            anchor += char(tolower(u));
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

std::set<std::string> anchorsOf(const std::string &page)
{
    std::set<std::string> anchors;
    bool inBlock = false;
    for (const std::string &line : splitLines(fstest::readFile(docsDir() + "/" + page))) {
        if (line.compare(0, 3, "```") == 0)
            inBlock = !inBlock;
        if (inBlock || line.empty() || line[0] != '#')
            continue;
        const size_t text = line.find_first_not_of('#');
        if (text != std::string::npos && line[text] == ' ')
            anchors.insert(headingAnchor(line.substr(text + 1)));
    }
    return anchors;
}

// Every link between the guide's pages leads to a page that exists and, when it
// names a heading, to a heading of that page.
TEST(GuidePages, LinksLeadToPagesAndHeadings)
{
    const std::vector<std::string> pages = guidePages();
    ASSERT_FALSE(pages.empty());
    const std::regex link("\\]\\(([^)#]*)(#([^)]*))?\\)");
    for (const std::string &page : pages) {
        bool inBlock = false;
        int lineNumber = 0;
        for (const std::string &line : splitLines(fstest::readFile(docsDir() + "/" + page))) {
            ++lineNumber;
            if (line.compare(0, 3, "```") == 0)
                inBlock = !inBlock;
            if (inBlock)
                continue;
            for (std::sregex_iterator it(line.begin(), line.end(), link), end; it != end; ++it) {
                const std::string target = (*it)[1].str().empty() ? page : (*it)[1].str();
                if (target.find("://") != std::string::npos)
                    continue;
                const std::string where = page + ":" + std::to_string(lineNumber) + ": ";
                if (std::find(pages.begin(), pages.end(), target) == pages.end()
                    && target != "vorn.1") {
                    ADD_FAILURE() << where << "no page " << target;
                    continue;
                }
                const std::string anchor = (*it)[3];
                if (!anchor.empty() && !anchorsOf(target).count(anchor))
                    ADD_FAILURE() << where << "no heading #" << anchor << " in " << target;
            }
        }
    }
}

// groff reads the manual page without a single complaint.
TEST(ManualPage, GroffReportsNothing)
{
    if (!haveTool("groff"))
        GTEST_SKIP() << "groff is not installed: the manual page is not checked";
    int status = 0;
    const std::string output
        = outputOf("groff -man -ww -z '" + docsDir() + "/vorn.1' 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "");
}

// The commands of a shell line, as the pieces between "&&" and "|", without
// blanks at their ends or the redirections of their output.
std::vector<std::string> commandPieces(const std::string &line)
{
    std::vector<std::string> pieces;
    const std::string text = std::regex_replace(line, std::regex("&&"), "|");
    std::istringstream parts(text);
    for (std::string piece; std::getline(parts, piece, '|');) {
        piece = std::regex_replace(piece, std::regex("\\s*[12]?>(&1|/dev/null)"), "");
        piece = std::regex_replace(piece, std::regex("^\\s+|\\s+$"), "");
        if (!piece.empty())
            pieces.push_back(piece);
    }
    return pieces;
}

// Every command of the manual page's EXAMPLES is one that a console session of
// the guide runs, so that the page shows only what the tests have seen work.
TEST(ManualPage, ExamplesAreRunByTheGuide)
{
    std::set<std::string> run;
    for (const std::string &page : guidePages()) {
        bool inConsole = false;
        for (const std::string &line : splitLines(fstest::readFile(docsDir() + "/" + page))) {
            if (line.compare(0, 3, "```") == 0) {
                inConsole = line == "```console";
                continue;
            }
            if (inConsole && line.compare(0, 2, "$ ") == 0) {
                for (const std::string &piece : commandPieces(line.substr(2)))
                    run.insert(piece);
            }
        }
    }

    int examples = 0;
    bool inSection = false;
    bool inExample = false;
    for (std::string line : splitLines(fstest::readFile(docsDir() + "/vorn.1"))) {
        if (line.compare(0, 4, ".SH ") == 0)
            inSection = line == ".SH EXAMPLES";
        if (!inSection)
            continue;
        if (line == ".nf" || line == ".fi") {
            inExample = line == ".nf";
            continue;
        }
        if (!inExample)
            continue;
        line = std::regex_replace(line, std::regex("\\\\-"), "-");
        for (const std::string &piece : commandPieces(line)) {
            ++examples;
            EXPECT_TRUE(run.count(piece))
                << "vorn.1's example \"" << piece << "\" is run by no console block of the guide";
        }
    }
    EXPECT_GT(examples, 0);
}

} // namespace
