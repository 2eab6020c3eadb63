// Every program's command line read one way: the program lists its options
// in a table, and the parsing (CLI11), the refusals with their exit status,
// --help, --version and the usage text all come from that table. The manual
// pages' option lists are checked against it too.
//
// A program declares, for example:
//
//     TCommand command{.Name = "axismap-run", .About = "...", .Options = {
//         {{"-C", "--folder"}, "DIR", "read Input.txt from DIR", "a folder",
//          [&](const std::string& value) -> TOutcome<void> {
//              if (value.starts_with('-'))
//                  return Problem("needs a folder, not '" + value + "'");
//              options.Folder = value;
//              return {};
//          }},
//         {{"--check"}, "", "read Input.txt only", "", [&](const std::string&) -> TOutcome<void> {
//              options.Check = true;
//              return {};
//          }},
//     }};
//     const TCommandLineEnd end = ReadCommandLine(command, ArgumentsOf(argc, argv));
//     if (end.Ends())
//         return Finish(end);
//
// and a program with verbs (axismap-plan score ...) lists each verb as a
// TCommand of its own in Verbs; end.Verb names the one given.
#pragma once

#include "core/outcome.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a value's reader says: that it took the value, or what is wrong with
// it as the words that follow the option's quoted name, quoting the value:
// Problem("takes a slice from 0 to 99, not '-1'").
using TValueReader = std::function<TOutcome<void>(const std::string& value)>;

// One option, or the operand a program takes without a name.
struct TOption {
    // "-C", "--folder": each works alike; an operand has one name in
    // capitals ("FOLDER"), and may be given once.
    std::vector<std::string> Names{};
    // The value's name in the usage ("DIR", "X|Y|Z"); empty for a flag,
    // which takes no value.
    std::string Value{};
    // What the option does, for the usage; wrapped to fit.
    std::string Help{};
    // What a missing value should have been: "a folder" gives
    // "'-C' needs a folder".
    std::string Needs{};
    // Takes the value given (a flag: ""); called once, in the order of the
    // command line, and only when the whole command line parses.
    TValueReader Read{};
    // An operand that may be given any number of times ("FOLDER..."); its
    // reader is called once for each.
    bool Repeats = false;
    // Shown without brackets in the synopsis: what must be given. The
    // program checks that it was (the table cannot tell its rule).
    bool Required = false;
};

struct TCommand {
    std::string Name{};  // "axismap-run", or a verb: "score"
    std::string Brief{};  // one line: what a verb does, in its program's list of verbs
    std::string About{};  // the usage's lines between the synopsis and the options
    std::vector<TOption> Options{};  // in the usage's order; -h/--help and --version are added
    std::string Notes{};  // the usage's lines after the options
    std::vector<TCommand> Verbs{};  // a program's verbs, each with its own options and --help
    // A program whose verbs may be left out: without one it goes on with
    // an empty Verb instead of refusing the command line.
    bool VerbOptional = false;
};

// The exit statuses every program shares.
inline constexpr int ExitSucceeded = 0;
inline constexpr int ExitFailed = 1;  // an unusable folder, a failed run
inline constexpr int ExitBadOption = 2;

// How reading a command line ends. Exit -1: the program goes on (Verb names
// the verb given, for a program with verbs). Otherwise print Output on
// standard output and Errors on standard error and exit with Exit: 0 after
// --help or --version, 2 for a bad option.
struct TCommandLineEnd {
    int Exit = -1;
    std::string Output, Errors;
    std::string Verb;

    bool Ends() const { return Exit >= 0; }
};

// Parses `arguments` (those after the program's name) against the table and
// calls each option's reader. Refuses, with exit status 2 and a message that
// quotes what was given: an unknown option, a missing value, a value a
// reader refuses, a flag given a value, any option given twice, a second
// operand. A value is taken as given even when it starts with '-'
// (--slice -1); "--opt=value", "--opt value", "-C DIR" and "-CDIR" are
// alike; "--" ends the options. Reads no file and needs no display.
TCommandLineEnd ReadCommandLine(const TCommand& command, const std::vector<std::string>& arguments);

// Prints Output on standard output and Errors on standard error; returns
// Exit.
int Finish(const TCommandLineEnd& end);

// The exit status once standard output is flushed: an answer that could not
// be written (a full disk, a closed output) is told on standard error and
// fails the program instead of passing for success.
int WithStandardOutputWritten(const std::string& program, int status);

// A refusal found after the table's readers, in the same form (exit status
// 2): "PROGRAM: problem" and where to find the options.
TCommandLineEnd BadOption(const std::string& program, const std::string& problem);

// The --help text of a program, or of one of its verbs.
std::string UsageText(const TCommand& command, const std::string& verb = "");

// The options of a command as its usage lists them, -h/--help and
// --version included: "-C DIR, --folder DIR", "FOLDER", "--check". For
// the manual pages' check.
std::vector<std::string> OptionColumns(const TCommand& command, bool isVerb = false);

// The arguments after the program's name.
std::vector<std::string> ArgumentsOf(int argc, char** argv);

// Readers that many tables share. A flag's sets `flag`.
TValueReader FlagInto(bool& flag);
// A name of a file or folder: one that starts with '-' is taken for a
// forgotten name, never for a file ("needs a file name, not '-q'").
TValueReader NameInto(std::string& name, const char* needs);
// The whole value as a finite number above 0; nothing otherwise.
std::optional<double> PositiveNumber(const std::string& value);
