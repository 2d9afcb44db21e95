// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The command line, any arguments: its one reading, and what must hold of it whatever it is.
#include "command_line.h"
#include "fuzz.h"

#include <string>
#include <vector>

namespace {
constexpr std::size_t mostArguments = 64;

// The reading's display points into the arguments, which must outlive it.
CommandLine read(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv{"spirelle"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::vector<std::string> with(std::vector<std::string> arguments, std::vector<std::string> before,
                              std::vector<std::string> after)
{
    before.insert(before.end(), arguments.begin(), arguments.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

bool same(const char* one, const char* other)
{
    return one == nullptr ? other == nullptr : other != nullptr && std::string(one) == other;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Arguments separated by bytes of 0; an extra one chosen from GLUT's and the viewer's words.
    Bytes bytes(data, size);
    std::vector<std::string> arguments;
    while (!bytes.empty() && arguments.size() < mostArguments) {
        arguments.emplace_back(bytes.text());
    }
    const CommandLine line = read(arguments);

    // The answer is one of the viewer's words, given; the display one of the arguments, the
    // value of a -display.
    if (line.answer != CommandLineAnswer::none) {
        const std::string word = line.answer == CommandLineAnswer::help ? "--help" : "--version";
        bool given = false;
        for (const std::string& argument : arguments) {
            given = given || argument == word;
        }
        require(given, "an answer is to a word on the command line");
    }
    if (line.display != nullptr) {
        bool follows = false;
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            follows = follows || (arguments[i - 1] == "-display" && arguments[i] == line.display);
        }
        require(follows, "the display is the value of a -display");
    }
    // The first answer wins: nothing after it changes it.
    const auto answered = with(arguments, {}, {"--help", "--version"});
    if (line.answer != CommandLineAnswer::none) {
        require(read(answered).answer == line.answer, "arguments after an answer change nothing");
    }
    // After "--" the viewer has no options, while GLUT reads on.
    const auto dashed = with(arguments, {"--"}, {});
    const CommandLine afterDashes = read(dashed);
    require(afterDashes.answer == CommandLineAnswer::none, "after -- nothing is answered");
    require(same(afterDashes.display, line.display), "-- hides no display from GLUT");
    // GLUT's options with their values before the rest change neither, but the display a later
    // -display names.
    const auto optioned = with(arguments, {"-geometry", "--help", "-display", ":9"}, {});
    const CommandLine afterOptions = read(optioned);
    require(afterOptions.answer == line.answer, "an option's value is no answer");
    require(same(afterOptions.display, line.display == nullptr ? ":9" : line.display),
            "the last -display names the display");
    // A reading is the same each time.
    const CommandLine again = read(arguments);
    require(again.answer == line.answer && same(again.display, line.display),
            "the reading is a function of the arguments");
    return 0;
}
