/*
 * Runs small project texts through the evaluator and compares the variables and messages they
 * leave with expected strings. The language rules are rows of one table, and a single
 * parameterized test gives each row its own harness. The nesting tests send their texts to a child
 * process and get back an exit code and a printed report. The last test builds values at the
 * length bound within the test process itself. Expected strings hold exact wording and line
 * numbers, so a reworded message or an added newline in a text changes the outcome.
 */
#include "evaltesttools.h"

#include "../childprocess.h"
#include "vornbuiltins.h"
#include "vornevaluator_p.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

// The rows pin down rules that are easy to upset. Conditions, for one, are read from left to
// right: with CONFIG = a c, the condition a|b:d means (a|b):d, which is false as d is not set, so
// R gets no 3. If the colon bound tighter it would mean a|(b:d), and 3 would be appended.
struct EvalCase
{
    // Ends up in the test's name, so it must be unique in the table and consist of letters, digits
    // and underscores.
    const char *name;
    // The newlines count: the number after @ in a message is a line of this text. A continued
    // statement reports the line its failing word is on, so $$nosuch() after a backslash gives @2.
    const char *text;
    // Sets the order of the dump. Listing a loop variable shows what the loop left in it: in "L x
    // M y", x has its old value back and y is empty.
    const char *vars; // blank-separated names to dump
    // A list's elements are joined with |, which keeps their borders visible: xa|by is two
    // elements, "xa by" is one that holds a blank. An unset variable and an empty one look the
    // same, with nothing after the equals sign.
    const char *dump;
    // The messages in the order they came, each ended by a newline; an empty string demands that
    // there are none. A text that fails still has its earlier effects checked:
    // error_ends_evaluation expects L=1|2 beside "stop 2", and an empty x because the loop
    // variable is restored even then.
    const char *messages;
};

// Each fixture runs in a fresh evaluator; R collects what the branches saw.
const EvalCase evalCases[] = {
    // --- Conditions ---
    { "and_or_left_to_right", "CONFIG = a c\na:b|c: R += 1\nb|a:c: R += 2\na|b:d: R += 3\n", "R",
        "R=1|2", "" },
    { "not_applies_to_next_only",
        "CONFIG = a\n!a: R += 1\n!b: R += 2\n!b:a: R += 3\n!a|a: R += 4\n", "R", "R=2|3|4", "" },
    { "true_false_and_host_build",
        "CONFIG = false\ntrue: R += t\nfalse: R += f\nhost_build: R += h\n", "R", "R=t", "" },
    { "wildcard_condition", "CONFIG = debug_and_release\ndebug*: R += w\ndeb?g: R += q\n", "R",
        "R=w", "" },
    { "separate_lines_each_decide", "CONFIG = a\nb\na: R = taken\n", "R", "R=taken", "" },
    { "condition_of_two_words", "X = a b\nCONFIG = a\n$$X: R += 1\n!$$X: R += 2\nelse: R += 3\n",
        "R", "R=3",
        "310@3 Conditional must expand to exactly one word.\n"
        "310@4 Conditional must expand to exactly one word.\n" },
    { "skipped_condition_word_still_evaluated", "false:$$nosuch(): R = 1\n", "R",
        "R=", "310@1 'nosuch' is not a recognized replace function.\n" },
    // --- Branches ---
    { "then_and_else_blocks",
        "CONFIG = a\na { R += then } else { R += else }\nb { R += then2 } else { R += else2 }\n",
        "R", "R=then|else2", "" },
    { "else_chain", "CONFIG = b\na: R = 1\nelse:b: R = 2\nelse: R = 3\n", "R", "R=2", "" },
    { "nested_branches", "CONFIG = a b\na {\n  b { R = ab }\n  c { R = ac }\n}\n", "R", "R=ab",
        "" },
    // --- Loops ---
    { "range_up_and_down",
        "for(x, 1..3): U += $$x\nfor(x, 3..1): D += $$x\nfor(x, -1..1): N += $$x\n", "U D N",
        "U=1|2|3; D=3|2|1; N=-1|0|1", "" },
    { "range_of_non_numbers", "for(x, a..b): L += $$x\n", "L", "L=", "" },
    // A huge range is counted through, not built first: breaking out early is
    // quick, and the limits of int are reached without stepping past them.
    { "huge_range_counted_lazily",
        "for(x, 1..2000000000) {\n  contains(x, 4): break()\n  U += $$x\n}\n"
        "for(x, 0..-2147483647) {\n  contains(x, -2): break()\n  D += $$x\n}\n",
        "U D", "U=1|2|3; D=0|-1", "" },
    { "range_at_the_limits_of_int",
        "for(x, 2147483646..2147483647): H += $$x\nfor(x, -2147483647..-2147483648): L += $$x\n"
        "for(x, 5..5): S += $$x\n",
        "H L S", "H=2147483646|2147483647; L=-2147483647|-2147483648; S=5", "" },
    { "variable_wins_over_range", "1..3 = p q\nfor(x, 1..3): L += $$x\n", "L", "L=p|q", "" },
    { "loop_variable_restored",
        "x = before\nV = a $$quote() b\nfor(x, V): L += $$x\nfor(y, V): M += $$y\n", "L x M y",
        "L=a|b; x=before; M=a|b; y=", "" },
    { "forever_runs_1000_times", "for(x, forever) {\n  L = $$x\n  N += $$x\n}\nS = $$size(N)\n",
        "L S x", "L=999; S=1000; x=", "310@3 Ran into infinite loop (> 1000 iterations).\n" },
    { "for_ever_without_variable", "for(ever): N += 1\nS = $$size(N)\n", "S", "S=1000",
        "310@1 Ran into infinite loop (> 1000 iterations).\n" },
    { "invalid_loop_expression", "for(forever): N += 1\nfor(other): N += 1\n", "N",
        "N=", "310@1 Invalid loop expression.\n310@2 Invalid loop expression.\n" },
    { "break_and_next",
        "for(x, 1..5) {\n  contains(x, 3): break()\n  B += $$x\n}\n"
        "for(x, 1..5) {\n  contains(x, 3): next()\n  N += $$x\n}\n",
        "B N", "B=1|2; N=1|2|4|5", "" },
    { "break_leaves_inner_loop_only",
        "for(a, 1..2) {\n  for(b, 1..3) {\n    contains(b, 2): break()\n    L += $$a$$b\n  }\n}\n",
        "L", "L=11|21", "" },
    { "break_in_forever", "for(x, forever) {\n  contains(x, 4): break()\n  L += $$x\n}\n", "L",
        "L=0|1|2|3", "" },
    // --- Assignments ---
    { "assignment_operators",
        "V = a $$quote() b\nW = $$V\nW += c\nW *= a d\nW -= b x\nX = x\nX = \n", "V W X",
        "V=a|b; W=a|c|d; X=", "" },
    { "replace_first_case_sensitive", "V = Aa bA ca\nV ~= s/a/X/\n", "V", "V=AX|bA|ca", "" },
    { "replace_three_parts_ignores_case", "V = Aa bA ca\nV ~= s/a/X\n", "V", "V=XX|bA|ca", "" },
    { "replace_global", "V = Aa bA ca\nV ~= s/a/X/g\n", "V", "V=AX|bA|cX", "" },
    { "replace_global_ignoring_case", "V = Aa bA ca\nV ~= s/a/X/gi\n", "V", "V=XX|bX|cX", "" },
    { "replace_removes_emptied", "V = x a b\nV ~= s/a//\n", "V", "V=x|b", "" },
    { "replace_literal", "V = a.b axb\nV ~= s/./-/qg\n", "V", "V=a-b|axb", "" },
    { "replace_other_separator", "V = a/b\nV ~= s,/,:,\n", "V", "V=a:b", "" },
    { "replace_errors", "V = a\nV ~= x/a/b/\nV ~= s/a\nV ~= s/a/b/c/d\n", "V", "V=a",
        "310@2 The ~= operator can handle only the s/// function.\n"
        "310@3 The ~= operator can handle only the s/// function.\n"
        "310@4 The s/// function expects 3 or 4 arguments.\n" },
    { "replace_with_invalid_and_oversized_patterns",
        "V = ab\nV ~= s/a)/x/\nW = ab\nW ~= \"s/(a{1,1000}){1,1000}b/x/\"\nX = after\n", "V W X",
        "V=ab; W=ab; X=",
        "213@2 ~=: the pattern \"a)\" is invalid (missing left delim): it matches nothing.\n"
        "310@4 ~=: the pattern \"(a{1,1000}){1,1000}b\" exceeds a limit: it would build more "
        "than 16464 states and transitions.\n" },
    { "left_hand_side_of_two_words", "X = a b\n$$X = 1\n", "a b",
        "a=; b=", "310@2 Left hand side of assignment must expand to exactly one word.\n" },
    { "deprecated_name", "INCPATH = x\nINCPATH += y\nR = $$INCPATH\n", "INCLUDEPATH INCPATH R",
        "INCLUDEPATH=x|y; INCPATH=; R=x|y",
        "211@1 Variable INCPATH is deprecated; use INCLUDEPATH instead.\n"
        "211@2 Variable INCPATH is deprecated; use INCLUDEPATH instead.\n"
        "211@3 Variable INCPATH is deprecated; use INCLUDEPATH instead.\n" },
    // --- Words ---
    { "expansion_glues_to_neighbours", "V = a b\nR = x$${V}y\nQ = \"x$${V}y\"\n", "R Q",
        "R=xa|by; Q=xa by", "" },
    { "empty_first_element_and_empty_variable",
        "R = $$quote(, b)\nS = $${NONE}z\nT = x$$quote(, b)y\n", "R S T", "R=b; S=z; T=x|by", "" },
    { "joined_arguments", "V = a b\nR = $$quote(x  y, $$V)\n", "R", "R=x y|a b", "" },
    { "property_and_environment",
        "P = $$[VORN_T_PROP] $$[NONE]\nE = $$(VORN_T_ENV)x $$(VORN_T_NOENV)\n", "P E",
        "P=prop value; E=envx", "" },
    { "builtin_replace_wins", "defineReplace(size) { return(mine) }\nV = a b\nR = $$size(V)\n", "R",
        "R=2", "" },
    // --- Special variables ---
    { "template_first_word", "TEMPLATE = lib app\n", "TEMPLATE", "TEMPLATE=lib", "" },
    { "template_empty", "TEMPLATE =\n", "TEMPLATE", "TEMPLATE=app", "" },
    { "absolute_spec_names_a_condition",
        "VORNSPEC = /specs/linux-g++\nlinux-g++: R += 1\nVORNSPEC = rel/other\nother: R += 2\n"
        "linux-g++: R += 3\n",
        "R", "R=1|3", "" },
    { "requires", "CONFIG = a\nREQUIRES = a b !a|a nosuch(x)\n", "VORN_FAILED_REQUIREMENTS",
        "VORN_FAILED_REQUIREMENTS=b|nosuch(x)",
        "310@2 'nosuch' is not a recognized test function.\n" },
    { "requires_function", "requires(false, true)|true: R = t\n", "VORN_FAILED_REQUIREMENTS R",
        "VORN_FAILED_REQUIREMENTS=false; R=t", "" },
    // --- User-defined functions ---
    { "args_and_argc",
        "defineReplace(a) { return($$ARGC - $$ARGS - $$1 - $$2) }\n"
        "R = $$a(x y, z)\nE = $$a()\nO = $$a($$NONE)\n",
        "R E O", "R=2|-|x|y|z|-|x|y|-|z; E=0|-|-|-; O=1|-|-|-", "" },
    { "numbered_names_stay_in_their_frame",
        "1 = global\ndefineReplace(inner) { return($$1 in) }\n"
        "defineReplace(outer) { return($$inner() $$1 $$inner(b)) }\nR = $$outer(a)\n",
        "R", "R=in|a|b|in", "" },
    { "frames_read_through_and_write_locally",
        "G = g\ndefineReplace(f) {\n  G += more\n  L = local\n  return($$G)\n}\nR = $$f()\n",
        "R G L", "R=g|more; G=g; L=", "" },
    { "test_function_results",
        "defineTest(t) { return($$1) }\n"
        "t(true): R += 1\nt(false): R += 2\nt(0): R += 3\nt(-3): R += 4\nt(TRUE): R += 5\n"
        "t(x y): R += 6\n",
        "R", "R=1|4",
        "310@6 Unexpected return value from test 't': TRUE.\n"
        "310@7 Unexpected return value from test 't': x :: y.\n" },
    { "test_function_without_return",
        "defineTest(none) { }\ndefineTest(last) { false }\nnone(): R += 1\nlast(): R += 2\n", "R",
        "R=1", "" },
    { "skipped_return_keeps_value",
        "defineReplace(f) {\n  false: return(skipped)\n}\ndefineReplace(g) {\n  false: return(s)\n "
        " true\n}\n"
        "R = $$f()\nS = $$g()\n",
        "R S", "R=; S=s", "" },
    { "redefinition_keeps_second",
        "defineReplace(f) { return(1) }\ndefineReplace(f) { return(2) }\nR = $$f()\n", "R", "R=2",
        "" },
    { "recursion_limit",
        "defineTest(r) {\n  bypassNesting() { DEPTH += x }\n  r()\n}\nr(): R = true\nelse: R = "
        "false\n"
        "S = $$size(DEPTH)\n",
        "R S", "R=false; S=99", "310@3 Ran into infinite recursion (depth > 100).\n" },
    { "recursion_through_bypass_ends",
        "defineTest(b) {\n  bypassNesting() { N += x\n b() }\n}\nb()\nS = $$size(N)\n", "S", "S=99",
        "310@3 Ran into infinite recursion (depth > 100).\n" },
    { "bypass_writes_bottom_frame",
        "V = outer\ndefineTest(f) {\n  V = inner\n  bypassNesting() {\n    R = $$V\n    V = "
        "changed\n  }\n"
        "  IN = $$V\n  return(true)\n}\nf()\nS = $$V\n",
        "R S IN", "R=outer; S=changed; IN=", "" },
    // --- Unknown functions and built-ins ---
    { "unknown_functions", "nosuch(a, $$f(b)): R = 1\nR = $$nosuch($$other(x))\n", "R", "R=",
        "310@1 'nosuch' is not a recognized test function.\n"
        "310@2 'nosuch' is not a recognized replace function.\n" },
    { "message_warning_error",
        "message(hello $$(VORN_T_ENV))\nwarning(careful)\nerror()\nR = not reached\n", "R",
        "R=", "file100 Project MESSAGE: hello env\nfile200 Project WARNING: careful\n" },
    { "error_ends_evaluation", "for(x, 1..3) {\n  L += $$x\n  contains(x, 2): error(stop $$x)\n}\n",
        "L x", "L=1|2; x=", "file300 Project ERROR: stop 2\n" },
    { "if_condition", "CONFIG = a\nif(a:!b): R += 1\nif(b|c): R += 2\nif(a, b): R += 3\n", "R",
        "R=1", "310@4 if(condition) requires one argument.\n" },
    { "unset_and_clear",
        "A = 1\nB = 2\nunset(A)\nunset(A): R += again\nclear(B)\nclear(NONE): R += none\n"
        "defineTest(f) {\n  unset(G)\n  unset(G): R += twice\n  IN = $$G\n  return($$IN)\n}\n"
        "G = g\nf(): R += f\nH = $$G\n",
        "A B R H", "A=; B=; R=f; H=g", "" },
    { "contains_and_is_empty",
        "V = abc debug release\ncontains(V, a.c): R += pattern\ncontains(V, ab): R += exact\n"
        "contains(V, debug, debug|release): R += last\nisEmpty(NONE): R += empty\n"
        "contains(V): R += x\n",
        "R", "R=pattern|empty", "310@6 contains(var, val) requires two or three arguments.\n" },
    { "config_test",
        "CONFIG = debug release\nCONFIG(debug): R += 1\nCONFIG(debug, debug|release): R += 2\n"
        "isActiveConfig(release, debug|release): R += 3\n",
        "R", "R=1|3", "" },
    { "continued_line_names_its_line", "V = a \\\n  $$nosuch()\n", "V", "V=a",
        "310@2 'nosuch' is not a recognized replace function.\n" },
};

class EvalCaseTest : public ::testing::TestWithParam<EvalCase>
{
protected:
    // Called once before the first row, not once per row, so the rows share this environment.
    static void SetUpTestSuite()
    {
        setenv("VORN_T_ENV", "env", 1);
        // The shell that starts the tests might have set this name; property_and_environment needs
        // it unset, so that its expansion adds no element to E.
        unsetenv("VORN_T_NOENV");
    }
};

// Limits show up in the rows as counts. The forever loop yields 0 to 999, hence L=999 but S=1000,
// and a function that calls itself without end has run its body 99 times when the recursion limit
// of 100 stops it.
TEST_P(EvalCaseTest, DumpsVariablesAndMessages)
{
    const EvalCase &c = GetParam();
    EvalHarness harness;
    // The returned value is not compared. A text cut short shows it by what stays empty, such as R
    // in message_warning_error, whose assignment comes after error().
    harness.run(c.text);
    EXPECT_EQ(harness.dump(c.vars), c.dump);
    EXPECT_EQ(harness.messages(), c.messages);
}

// The rows are copied, but the copies still point to the string literals, which live as long as
// the program. Naming tests by row lets a filter pick one, which an index would make fragile.
INSTANTIATE_TEST_SUITE_P(Cases, EvalCaseTest, ::testing::ValuesIn(evalCases),
    [](const ::testing::TestParamInfo<EvalCase> &info) { return std::string(info.param.name); });

// --- The nesting limit ---

// What one evaluation in a child process left: a crash shows as the child's
// failure, not the test program's.
struct NestingOutcome
{
    int exitCode = -1; // the run's VisitReturn; -1 when the child crashed
    std::string report; // the variables named, the messages and the incomplete note
};

// Runs the texts in turn in one harness, so that messages and the incomplete mark of an earlier
// text are still there after a later one. Only the last text decides the exit code; the failure of
// an earlier one can be seen in the report alone.
NestingOutcome runNested(const std::vector<std::string> &texts, const std::string &names)
{
    // The property home is made here, so that this process removes it at its
    // exit: the child ends with _exit.
    TestPropertyHome::instance();
    const childtest::Outcome child = childtest::runInChild([&]() {
        EvalHarness harness;
        int result = 0;
        for (const std::string &text : texts)
            result = harness.run(text);
        // The harness is gone once the child ends, so whatever a test wants to see has to be
        // printed here: one line of variables, then the messages, then the incomplete note.
        printf("%s\n%s%s", harness.dump(names).c_str(), harness.messages().c_str(),
            harness.evaluator->incompleteEvaluation ? "incomplete\n" : "");
        return result;
    });
    return NestingOutcome { child.exitCode, child.out };
}

// A condition that if() reads takes two levels (the way in and its block), a
// block one: at the limit the evaluation still works, one level more is an error
// at the file and line that asked for it, and the evaluation ends there.
TEST(EvaluationNesting, ConditionsAtAndPastTheLimit)
{
    // The block and if() counts below are worked out for this limit. The test stops here if the
    // constant changes, as they would then no longer hit the edge.
    ASSERT_EQ(VornEvaluator::MaxEvaluationNesting, 1000);
    // The text's own block, the blocks around the if() and two levels per if().
    const auto nested = [](int blocks, int ifs) {
        // For nested(1, 499) this makes 1 level for the text, 1 for the block and 2 * 499 = 998
        // for the if() calls, 1000 in all. S is assigned outside the blocks and so tells whether
        // the evaluation went on after them.
        return repeated("true {\n", blocks) + repeated("if(", ifs) + "true" + repeated(")", ifs)
            + ": R = reached\n" + repeated("}\n", blocks) + "S = after\n";
    };
    const NestingOutcome atLimit = runNested({ nested(1, 499) }, "R S");
    EXPECT_EQ(atLimit.exitCode, VornEvaluator::ReturnTrue);
    EXPECT_EQ(atLimit.report, "R=reached; S=after\n");

    const NestingOutcome past = runNested({ nested(2, 499) }, "R S");
    EXPECT_EQ(past.exitCode, VornEvaluator::ReturnError);
    EXPECT_EQ(past.report,
        "R=; S=\n"
        "310@3 Evaluation nested more than 1000 deep.\n"
        "incomplete\n");
}

// Levels add up across function calls, whose own limit is far away here; after
// the failed evaluation has ended, the next one starts from nothing again.
TEST(EvaluationNesting, LevelsOfRecursiveCallsAddUp)
{
    // The nested join calls make each call of down() cost many levels, so that the 1000 levels run
    // out before the limit of 100 nested function calls. With too few of them the recursion limit
    // could come first, with another message.
    const std::string recursive = "defineReplace(down) {\n"
                                  "  N += x\n"
                                  "  return($$join($$join($$join($$join($$join($$join($$join("
                                  "$$join($$join($$down())))))))))))\n"
                                  "}\n"
                                  "R = $$down()\n";
    // The exit code is that of the second text, which succeeds because the levels of the first are
    // no longer counted. The message and the incomplete note stem from the first: a later
    // successful run does not clear them.
    const NestingOutcome outcome = runNested({ recursive, "AFTER = $$lower(FRESH)\n" }, "R AFTER");
    EXPECT_EQ(outcome.exitCode, VornEvaluator::ReturnTrue);
    EXPECT_EQ(outcome.report,
        "R=; AFTER=fresh\n"
        "310@3 Evaluation nested more than 1000 deep.\n"
        "incomplete\n");
}

// eval() succeeds whatever its text does, so a failure deep inside it does not
// end the evaluation there: the evaluation is marked incomplete, and no level is
// entered any more until the outermost one has ended (the assignment after it
// still runs, the call after that fails).
TEST(EvaluationNesting, FailureInsideEvalMarksTheEvaluationIncomplete)
{
    const int limit = VornEvaluator::MaxEvaluationNesting;
    // As many eval() calls as there are levels, plus the level of the text itself, go past the
    // limit, so the innermost assignment to R is not reached.
    const std::string text = repeated("eval(", limit) + "R = reached" + repeated(")", limit)
        + "\nS = after\nT = $$lower(X)\n";
    // The three variables mark three stages: R lies too deep, S needs no further level, and T
    // needs one and fails. That second failure adds no message of its own, but it does turn the
    // result into ReturnError.
    const NestingOutcome outcome = runNested({ text }, "R S T");
    EXPECT_EQ(outcome.exitCode, VornEvaluator::ReturnError);
    EXPECT_EQ(outcome.report,
        "R=; S=after; T=\n"
        "310@1 Evaluation nested more than 1000 deep.\n"
        "incomplete\n");
}

// A value of exactly the bound's length (16 Mi) goes everywhere a value goes:
// into a function's arguments too, joined with the blank before a following word
// counted only where there is one. One more character is refused there as in an
// assignment.
TEST(ValueBound, AValueAtTheBoundCanBePassedToAFunction)
{
    // Two characters doubled 23 times make 2 * 2^23 = 16777216, exactly the bound.
    const std::string atBound = "X = ab\nfor(i, 1..23): X = $$X$$X\n";
    EvalHarness harness;
    // X goes in bare, quoted and as another function's result, and keeps its length each time. C
    // passes it twice, and the only complaint is about the number of arguments: the bound applies
    // to each argument, not to their sum.
    harness.run(atBound
        + "A = $$str_size($$X)\nB = $$str_size(\"$$X\")\nC = $$str_size($$X, $$X)\n"
          "D = $$str_size($$take_first(X))\n");
    EXPECT_EQ(harness.dump("A B C D"), "A=16777216; B=16777216; C=; D=16777216");
    EXPECT_EQ(harness.messages(), "310@5 str_size(str) requires one argument.\n");

    EvalHarness past;
    // The joining blank alone brings the argument to 16777217 characters, before c is added. The
    // error also ends the evaluation, so B stays empty.
    past.run(atBound + "A = $$str_size($$X c)\nB = after\n");
    EXPECT_EQ(past.dump("A B"), "A=; B=");
    EXPECT_EQ(past.messages(),
        "310@3 Literal text: a value would be longer than 16777216 characters.\n");
}

} // namespace
