#include "app/option_table.h"

#include "app/version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

namespace {

constexpr std::size_t UsageWidth = 79;
constexpr std::size_t OptionIndent = 2;
// An option column wider than this puts its help on the next line.
constexpr std::size_t WidestOptionColumn = 22;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Looks at the first name only, so an option needs at least one name and that name must not be
// empty.
bool IsOperand(const TOption& option) { return option.Names.front().front() != '-'; }

// An operand also has an empty Value, so it has to be ruled out before the empty Value can mean a
// flag.
bool IsFlag(const TOption& option) { return !IsOperand(option) && option.Value.empty(); }

const TOption& HelpOption()
{
    // Static, so the returned reference stays valid. AnswerAsked recognizes the option by
    // comparing its Names with these.
    static const TOption help{{"-h", "--help"}, "", "print this help and exit", "", {}};
    return help;
}

const TOption& VersionOption()
{
    static const TOption version{{"--version"}, "", "print the version and exit", "", {}};
    return version;
}

// The command's options with the ones every program has: --help, and for
// a program (not a verb) --version.
std::vector<TOption> AllOptions(const TCommand& command, bool isVerb)
{
    // A copy, since the caller's table is const. The added options go last, which leaves the
    // indexes of the command's own options unchanged.
    std::vector<TOption> options = command.Options;
    options.push_back(HelpOption());
    if (!isVerb)
        options.push_back(VersionOption());
    return options;
}

// ---- the usage text ----

// Appends `units` separated by blanks, starting at column `used` of the
// current line and breaking lines before a unit that would pass the width;
// continued lines start at column `indent`.
void AppendWrapped(std::string& text, const std::vector<std::string>& units, std::size_t used, std::size_t indent)
{
    // True while nothing stands on the line yet. A unit wider than the line is then written whole
    // where it is, instead of causing one break after another.
    bool lineStart = true;
    for (const std::string& unit : units) {
        // The 1 is the blank before the unit. At column 70 a unit of 8 characters ends at 79 and
        // stays; one of 9 goes to the next line.
        if (!lineStart && used + 1 + unit.size() > UsageWidth) {
            text += "\n" + std::string(indent, ' ');
            used = indent;
            lineStart = true;
        }
        if (!lineStart) {
            text += ' ';
            ++used;
        }
        text += unit;
        used += unit.size();
        lineStart = false;
    }
    text += '\n';
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    // The blank added at the end closes the last word, so the loop needs no extra step after it.
    // Runs of blanks and newlines give no empty words.
    for (char c : text + ' ') {
        if (c != ' ' && c != '\n') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// "-C DIR", "FOLDER", "FOLDER..." for an operand that repeats.
std::string NameWithValue(const TOption& option, const std::string& name)
{
    return name + (option.Value.empty() ? "" : " " + option.Value) + (option.Repeats ? "..." : "");
}

std::string OptionColumn(const TOption& option)
{
    std::string column;
    for (const std::string& name : option.Names)
        column += (column.empty() ? "" : ", ") + NameWithValue(option, name);
    return column;
}

std::string SynopsisItem(const TOption& option)
{
    std::string item;
    for (const std::string& name : option.Names)
        item += (item.empty() ? "" : " | ") + NameWithValue(option, name);
    // The names joined with " | " form one unit for AppendWrapped, so "[-C DIR | --folder DIR]" is
    // never split between two lines.
    return option.Required ? item : "[" + item + "]";
}

void AppendSynopsis(std::string& text, const std::string& program, const std::vector<TOption>& options,
                    const TCommand& command)
{
    const std::string start = "Usage: " + program;
    std::vector<std::string> items;
    for (const TOption& option : options)
        items.push_back(SynopsisItem(option));
    if (!command.Verbs.empty()) {
        const bool optional = command.VerbOptional;
        // Two units, so a line may break between them. The outer bracket opened in the first is
        // closed at the end of the second.
        items.push_back(optional ? "[VERB" : "VERB");
        items.push_back(optional ? "[OPTION...]]" : "[OPTION...]");
    }
    text += start + " ";
    // The indent equals the starting column, so continued lines align under the first item: column
    // 19 after "Usage: axismap-run ".
    AppendWrapped(text, items, start.size() + 1, start.size() + 1);
}

void AppendOptionList(std::string& text, const std::vector<TOption>& options)
{
    // Only columns within the limit set the width, so one long option does not push all help texts
    // to the right. If none is within it, widest stays 0 and the help starts at column 4.
    std::size_t widest = 0;
    for (const TOption& option : options)
        if (const std::size_t width = OptionColumn(option).size(); width <= WidestOptionColumn)
            widest = std::max(widest, width);
    const std::size_t helpColumn = OptionIndent + widest + 2;
    for (const TOption& option : options) {
        const std::string column = std::string(OptionIndent, ' ') + OptionColumn(option);
        text += column;
        // At least two blanks must separate the option from its help. "-C DIR, --folder DIR" has
        // 20 characters; if it is the widest, helpColumn is 24, and with its indent it ends at 22
        // and just fits. A column over the limit always fails this test, because helpColumn is 26
        // at most.
        if (column.size() + 2 > helpColumn) {
            text += "\n" + std::string(helpColumn, ' ');
        } else {
            text += std::string(helpColumn - column.size(), ' ');
        }
        AppendWrapped(text, Words(option.Help), helpColumn, helpColumn);
    }
}

// "Options with a value also take the form --option=value, and -C DIR the
// form -CDIR.", for a command with options that take values.
void AppendValueForms(std::string& text, const std::vector<TOption>& options)
{
    std::string shortForms;
    bool anyValue = false;
    for (const TOption& option : options) {
        if (IsOperand(option) || option.Value.empty())
            continue;
        anyValue = true;
        // Two characters mean a dash and a letter, the only names whose value may follow without a
        // blank.
        for (const std::string& name : option.Names)
            if (name.size() == 2)
                shortForms += ", and " + name + " " + option.Value + " the form " + name + option.Value;
    }
    if (anyValue)
        AppendWrapped(text, Words("Options with a value also take the form --option=value" + shortForms + "."), 0, 0);
}

std::string UsageOf(const TCommand& command, const std::string& program, bool isVerb)
{
    const std::vector<TOption> options = AllOptions(command, isVerb);
    std::string text;
    AppendSynopsis(text, program, options, command);
    text += command.About;
    AppendOptionList(text, options);
    if (!command.Verbs.empty()) {
        text += "Verbs (" + program + " VERB --help tells more):\n";
        // Verbs are shown as options without a value. Their names have no dash, so the column is
        // the bare name, and the same layout code serves both lists.
        std::vector<TOption> verbs;
        for (const TCommand& verb : command.Verbs)
            verbs.push_back({{verb.Name}, "", verb.Brief, "", {}});
        AppendOptionList(text, verbs);
    }
    AppendValueForms(text, options);
    text += command.Notes;
    return text;
}

// ---- parsing ----

// One command's options as registered with CLI11: each name is an option
// of its own, so that the name a user gave can be told in a message.
struct TParser {
    const TCommand* Command = nullptr;
    std::string Program;  // "axismap-run", "axismap-plan score"
    std::vector<TOption> Options;
    CLI::App* App = nullptr;
    std::map<const CLI::Option*, std::pair<std::size_t, std::string>> Names;  // option, name given
};

// One use of an option on the command line.
struct TUse {
    // Index into TParser::Options, the same for all names of one option.
    std::size_t Option;
    std::string Name;
    std::string Value;
};

void Register(TParser& parser, const TCommand& command, const std::string& program, bool isVerb, CLI::App& app)
{
    parser.Command = &command;
    parser.Program = program;
    parser.Options = AllOptions(command, isVerb);
    parser.App = &app;
    // Without a name this removes CLI11's own help flag. Otherwise the -h and --help registered
    // below would clash with it.
    app.set_help_flag();
    // Unknown options are told in this system's words, below.
    app.allow_extras();
    for (std::size_t o = 0; o < parser.Options.size(); ++o) {
        for (const std::string& name : parser.Options[o].Names) {
            CLI::Option* option = app.add_option(name);
            // A flag takes no value; "--check=yes" still reaches the
            // result, to be refused.
            if (IsFlag(parser.Options[o]))
                option->expected(0, 0);
            // A second use is refused here, not kept or dropped by CLI11.
            option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
            // At least one value and no upper limit, so an operand such as "FOLDER..." takes each
            // further argument too.
            if (parser.Options[o].Repeats)
                option->expected(1, -1)->allow_extra_args();
            // UsesInOrder finds its way back from CLI11's option to the table through this entry.
            parser.Names[option] = {o, name};
        }
    }
}

std::vector<TUse> UsesInOrder(const TParser& parser)
{
    // How many results of each option have been handed out. CLI11 keeps the order of uses and the
    // values of an option apart; for "-C a --check -C b" the first -C is paired with result 0 and
    // the second with result 1.
    std::map<const CLI::Option*, std::size_t> taken;
    std::vector<TUse> uses;
    for (const CLI::Option* option : parser.App->parse_order()) {
        const auto found = parser.Names.find(option);
        if (found == parser.Names.end())
            continue;
        const std::vector<std::string>& results = option->results();
        std::size_t& next = taken[option];
        // A use without a result of its own gets an empty value, which is what a flag's reader
        // expects.
        uses.push_back({found->second.first, found->second.second, next < results.size() ? results[next] : ""});
        ++next;
    }
    return uses;
}

std::string VerbList(const TCommand& command)
{
    std::string list;
    // Two verbs give "a or b", three give "a, b or c".
    for (std::size_t v = 0; v < command.Verbs.size(); ++v)
        list += (v == 0 ? "" : v + 1 == command.Verbs.size() ? " or " : ", ") + command.Verbs[v].Name;
    return list;
}

// What is wrong with the shape of the command line: arguments no option
// took, an option given twice, a flag given a value.
std::string ShapeProblem(const TParser& parser, const std::vector<TUse>& uses)
{
    bool operandsOnly = false;
    // The first argument left over, other than the "--" itself, decides the message and ends the
    // function. The uses are counted only when nothing is left over.
    for (const std::string& extra : parser.App->remaining()) {
        // After "--" nothing is an option, whatever it starts with.
        if (extra == "--" && !operandsOnly) {
            operandsOnly = true;
            continue;
        }
        // A lone "-" is not treated as an option, hence the size test.
        if (!operandsOnly && extra.size() > 1 && extra.front() == '-')
            return "unknown option " + Quoted(extra);
        // A command with a single operand says that it takes one.
        const auto operands = std::count_if(parser.Options.begin(), parser.Options.end(), IsOperand);
        for (const TUse& use : uses)
            if (IsOperand(parser.Options[use.Option]) && operands == 1) {
                // The noun comes from the operand's name in the table: with FOLDER given as a and
                // then b, the message is "one folder at most, not both a and b".
                std::string noun = parser.Options[use.Option].Names.front();
                std::transform(noun.begin(), noun.end(), noun.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                return "one " + noun + " at most, not both " + use.Value + " and " + extra;
            }
        if (!parser.Command->Verbs.empty())
            return "unknown verb " + Quoted(extra) + " (" + VerbList(*parser.Command) + ")";
        return "unexpected argument " + Quoted(extra);
    }
    std::vector<int> count(parser.Options.size());
    for (const TUse& use : uses) {
        // Counted by table index, not by spelling, so "-C a --folder b" is refused as well, naming
        // '--folder', the second one used.
        if (++count[use.Option] == 2 && !parser.Options[use.Option].Repeats)
            return Quoted(use.Name) + " is given twice";
        if (IsFlag(parser.Options[use.Option]) && !use.Value.empty())
            return Quoted(use.Name) + " takes no value";
    }
    return {};
}

// The program's own parser, then that of the verb given (also while CLI11
// is still in the verb's arguments).
std::vector<const TParser*> GivenParsers(const CLI::App& app, const std::vector<TParser>& parsers)
{
    // The program always comes first and the verb, if given, second; callers rely on this order.
    // The pointers refer to elements of `parsers`, so the vector must not grow while they are in
    // use.
    std::vector<const TParser*> given = {&parsers[0]};
    for (const CLI::App* sub : app.get_subcommands())
        for (const TParser& parser : parsers)
            if (parser.App == sub)
                given.push_back(&parser);
    return given;
}

// The option a missing value belongs to: CLI11 runs out of arguments only
// on the last one, "--name", "--name=" or "-abC" (flags before the C).
TCommandLineEnd MissingValue(const std::vector<const TParser*>& given, const std::vector<std::string>& arguments)
{
    // There is at least one argument here, since CLI11 can only miss a value after an option was
    // given.
    const std::string& last = arguments.back();
    // "--folder=" and "--folder" both give "--folder", and "-qC" gives "-C".
    const std::string name =
        last.starts_with("--") ? last.substr(0, last.find('=')) : "-" + last.substr(last.size() - 1);
    // The verb's option before the program's own, of the same name; never
    // another verb's.
    for (auto parser = given.rbegin(); parser != given.rend(); ++parser)
        for (const TOption& option : (*parser)->Options)
            if (std::find(option.Names.begin(), option.Names.end(), name) != option.Names.end())
                return BadOption((*parser)->Program,
                                 Quoted(name) + " needs " + (option.Needs.empty() ? "a value" : option.Needs));
    // No option of the given parsers has that name, so the argument is quoted as it was typed.
    return BadOption(given.back()->Program, Quoted(last) + " needs a value");
}

// The first "--name=" with nothing after the '=' before a "--", or the
// number of arguments.
std::size_t EmptyValueAt(const std::vector<std::string>& arguments)
{
    for (std::size_t a = 0; a < arguments.size(); ++a) {
        const std::string& argument = arguments[a];
        if (argument == "--")
            break;
        if (argument.size() > 3 && argument.starts_with("--") && argument.find('=') == argument.size() - 1)
            return a;
    }
    return arguments.size();
}

// --help or --version, whichever comes first.
std::optional<TCommandLineEnd> AnswerAsked(const TParser& parser, const std::vector<TUse>& uses,
                                           const TCommand& root, const std::string& verb)
{
    // The uses are in command line order, so the first of the two options found decides.
    for (const TUse& use : uses) {
        const TOption& option = parser.Options[use.Option];
        if (option.Names == HelpOption().Names)
            return TCommandLineEnd{ExitSucceeded, UsageText(root, verb), "", verb};
        if (option.Names == VersionOption().Names)
            return TCommandLineEnd{ExitSucceeded, parser.Program + " " + AxismapVersion + "\n", "", verb};
    }
    return std::nullopt;
}

std::string ReadValues(const TParser& parser, const std::vector<TUse>& uses)
{
    // Stops at the first refusal. Readers called before it have already stored their values, so
    // the caller should use them only if the command line was accepted.
    for (const TUse& use : uses) {
        const TOption& option = parser.Options[use.Option];
        if (!option.Read)
            continue;
        // A named option puts its quoted name before the reader's words; an operand's message
        // consists of those words alone.
        if (const TOutcome<void> read = option.Read(use.Value); !read)
            return IsOperand(option) ? read.Why() : Quoted(use.Name) + " " + read.Why();
    }
    return {};
}

}  // namespace

int Finish(const TCommandLineEnd& end)
{
    std::fputs(end.Output.c_str(), stdout);
    std::fputs(end.Errors.c_str(), stderr);
    return end.Exit;
}

int WithStandardOutputWritten(const std::string& program, int status)
{
    // fflush reports only what was still buffered; ferror also catches a write that failed
    // earlier.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    // Saved at once, before another library call can change it.
    const int error = errno;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program.c_str(), std::strerror(error));
    // A status that already tells of a failure is kept; only success is turned into ExitFailed.
    return status == ExitSucceeded ? ExitFailed : status;
}

TCommandLineEnd BadOption(const std::string& program, const std::string& problem)
{
    // For a verb, `program` holds both names, so the hint reads "Try 'axismap-plan score --help'".
    return {ExitBadOption, "", program + ": " + problem + "\nTry '" + program + " --help' for the options.\n", ""};
}

TCommandLineEnd ReadCommandLine(const TCommand& command, const std::vector<std::string>& arguments)
{
    CLI::App app(command.About, command.Name);
    std::vector<TParser> parsers(1);
    Register(parsers[0], command, command.Name, false, app);
    if (!command.Verbs.empty())
        app.require_subcommand(0, 1);
    for (const TCommand& verb : command.Verbs) {
        parsers.emplace_back();
        Register(parsers.back(), verb, command.Name + " " + verb.Name, true,
                 *app.add_subcommand(verb.Name, verb.Brief));
    }

    // "--name=" gives no value, but CLI11 would take the next argument
    // for it (--write=$OUT with OUT unset would write over the operand
    // after it): the arguments end there, so that it is refused as the
    // last one is.
    const std::size_t empty = EmptyValueAt(arguments);
    const std::vector<std::string> read(arguments.begin(),
                                        arguments.begin() + std::ptrdiff_t(std::min(empty + 1, arguments.size())));
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(read.rbegin(), read.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch&) {
        return MissingValue(GivenParsers(app, parsers), read);
    } catch (const CLI::ParseError& error) {
        return BadOption(command.Name, error.what());
    }
    if (empty < arguments.size())
        return BadOption(command.Name, Quoted(arguments[empty]) + " gives no value");

    // The program's own options, then those of the verb given.
    const std::vector<const TParser*> given = GivenParsers(app, parsers);
    const std::string verb = given.size() > 1 ? given.back()->Command->Name : "";

    std::vector<std::vector<TUse>> uses;
    for (const TParser* parser : given) {
        uses.push_back(UsesInOrder(*parser));
        if (std::string problem = ShapeProblem(*parser, uses.back()); !problem.empty())
            return BadOption(parser->Program, problem);
    }
    for (std::size_t p = given.size(); p-- > 0;)
        if (std::optional<TCommandLineEnd> answer = AnswerAsked(*given[p], uses[p], command, p > 0 ? verb : ""))
            return *answer;
    if (!command.Verbs.empty() && verb.empty() && !command.VerbOptional)
        return BadOption(command.Name, "needs a verb: " + VerbList(command));
    for (std::size_t p = 0; p < given.size(); ++p)
        if (std::string problem = ReadValues(*given[p], uses[p]); !problem.empty())
            return BadOption(given[p]->Program, problem);
    TCommandLineEnd end;
    end.Verb = verb;
    return end;
}

std::string UsageText(const TCommand& command, const std::string& verb)
{
    // A name that matches no verb, such as the default empty one, gives the program's own usage.
    for (const TCommand& each : command.Verbs)
        if (each.Name == verb)
            return UsageOf(each, command.Name + " " + each.Name, true);
    return UsageOf(command, command.Name, false);
}

std::vector<std::string> OptionColumns(const TCommand& command, bool isVerb)
{
    std::vector<std::string> columns;
    for (const TOption& option : AllOptions(command, isVerb))
        columns.push_back(OptionColumn(option));
    return columns;
}

TValueReader FlagInto(bool& flag)
{
    // Holds a reference, so the flag must outlive the table that stores this reader.
    return [&flag](const std::string&) -> TOutcome<void> {
        flag = true;
        return {};
    };
}

TValueReader NameInto(std::string& name, const char* needs)
{
    return [&name, needs](const std::string& value) -> TOutcome<void> {
        // A value that starts with '-' is an option given too early, unless
        // a file of that name is there, which is then named another way.
        if (value.empty() || value.front() == '-') {
            std::error_code unknown;
            const bool there = !value.empty() && std::filesystem::exists(value, unknown);
            return Problem(std::string("needs ") + needs + ", not " + Quoted(value) +
                           (there ? " (a name that starts with '-' is given as ./" + value + ")" : ""));
        }
        name = value;
        return {};
    };
}

std::optional<double> PositiveNumber(const std::string& value)
{
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars skips no blanks and may stop early, so the end is compared: "1.5x" is refused.
    // "inf" parses but is not finite, and "1e999" is reported as out of range.
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number) || !(number > 0))
        return std::nullopt;
    return number;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv)
{
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program's name; an argc of 0 gives an empty list.
    for (int a = 1; a < argc; ++a)
        arguments.emplace_back(argv[a]);
    return arguments;
}
