// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// Tests of the command line's one reading: which command lines --help and --version answer, and
// what, and which display GLUT will open.
#include "command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
CommandLine read(std::initializer_list<const char*> arguments)
{
    std::vector<const char*> argv{"spirelle"};
    argv.insert(argv.end(), arguments);
    return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

CommandLineAnswer answerTo(std::initializer_list<const char*> arguments)
{
    return read(arguments).answer;
}

std::string written(CommandLineAnswer answer)
{
    std::FILE* out = std::tmpfile();
    writeAnswer(out, answer, "1.2.3");
    std::rewind(out);
    std::string text;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        text += static_cast<char>(c);
    }
    std::fclose(out);
    return text;
}
}  // namespace

TEST(CommandLine, HelpOrVersionAnywhereIsAnsweredTheFirstWins)
{
    EXPECT_EQ(answerTo({"--help"}), CommandLineAnswer::help);
    EXPECT_EQ(answerTo({"--version"}), CommandLineAnswer::version);
    EXPECT_EQ(answerTo({"-iconic", "--version", "--help"}), CommandLineAnswer::version);
    EXPECT_EQ(answerTo({"-display", ":1", "plain", "--help"}), CommandLineAnswer::help);
}

TEST(CommandLine, EverythingElseIsLeftToGlut)
{
    EXPECT_EQ(answerTo({}), CommandLineAnswer::none);
    EXPECT_EQ(answerTo({"-geometry", "300x200+40+50", "-sync", "--frobnicate"}),
              CommandLineAnswer::none);
    // Near misses are GLUT's too: GLUT ignores what it does not know.
    EXPECT_EQ(answerTo({"-help", "--helpful", "--Version", "-h", "-v"}), CommandLineAnswer::none);
    // The value of GLUT's -display or -geometry, and whatever follows "--", is no option.
    EXPECT_EQ(answerTo({"-display", "--help"}), CommandLineAnswer::none);
    EXPECT_EQ(answerTo({"-geometry", "--version"}), CommandLineAnswer::none);
    EXPECT_EQ(answerTo({"--", "--help"}), CommandLineAnswer::none);
    // -display as the last argument: GLUT complains of its missing value, not the viewer.
    EXPECT_EQ(answerTo({"-display"}), CommandLineAnswer::none);
}

// GLUT reads its options on past "--", and the last -display wins.
TEST(CommandLine, TheDisplayIsTheOneGlutsOptionsName)
{
    EXPECT_EQ(read({}).display, nullptr);
    EXPECT_STREQ(read({"-display", ":3", "-iconic", "-display", "host:4.0"}).display, "host:4.0");
    EXPECT_STREQ(read({"--help", "--", "-display", ":7"}).display, ":7");
    EXPECT_STREQ(read({"-display", "--help"}).display, "--help");
    EXPECT_EQ(read({"-geometry", "-display", ":5"}).display, nullptr);  // a geometry, to GLUT
    EXPECT_EQ(read({"plain", "-display"}).display, nullptr);
    EXPECT_EQ(read({"--display", ":6"}).display, nullptr);
}

TEST(CommandLine, AnswersAreTheHelpTextAndTheNameWithVersion)
{
    EXPECT_EQ(written(CommandLineAnswer::version), "spirelle 1.2.3\n");
    EXPECT_EQ(written(CommandLineAnswer::help), helpText);
    EXPECT_EQ(written(CommandLineAnswer::none), "");
    const std::string help = helpText;
    EXPECT_EQ(help.rfind("Usage: spirelle ", 0), 0u);
    EXPECT_EQ(help.back(), '\n');
    // Every line fits an 80-column terminal.
    for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
        end = help.find('\n', start);
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    }
}
