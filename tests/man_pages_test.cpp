// Each manual page lists in its OPTIONS section exactly the options of its
// program's table (and of its verbs'), each written as the usage writes it
// ("-C DIR, --folder DIR"): an option added to a program and not to its page,
// or left in a page after it went, fails here, without an install.
#include "app/command_line.h"
#include "planner/plan_command.h"
#include "runner/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The arguments of a roff macro line, quoted ones whole.
std::vector<std::string> MacroArguments(const std::string& rest)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, inArgument = false;
    for (char c : rest) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (c == ' ' && !quoted) {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

// A tag line of the page as a reader sees it: ".BI \-C " DIR\fR, " \-\-folder " DIR""
// gives "-C DIR, --folder DIR".
std::string TagText(const std::string& line)
{
    std::string text = line;
    if (!line.empty() && line[0] == '.') {
        const std::size_t space = line.find(' ');
        text.clear();
        if (space != std::string::npos)
            for (const std::string& argument : MacroArguments(line.substr(space + 1)))
                text += argument;
    }
    for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP", "\\c", "\\&"})
        text = Replaced(text, font, "");
    text = Replaced(Replaced(text, "\\-", "-"), "\\~", " ");
    const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The tags of the OPTIONS section: the line after each .TP or .TQ.
std::set<std::string> PageOptions(const std::string& page)
{
    std::ifstream in(std::string(AXISMAP_SOURCE_DIR) + "/packaging/man/" + page);
    EXPECT_TRUE(in) << page;
    std::set<std::string> tags;
    bool inOptions = false, tagNext = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH")) {
            inOptions = line == ".SH OPTIONS";
            continue;
        }
        if (!inOptions)
            continue;
        if (tagNext)
            tags.insert(TagText(line));
        tagNext = line == ".TP" || line == ".TQ";
    }
    return tags;
}

// A program's options and those of its verbs, as its usage lists them.
std::set<std::string> TableOptions(const TCommand& command)
{
    std::vector<std::string> columns = OptionColumns(command);
    for (const TCommand& verb : command.Verbs) {
        const std::vector<std::string> verbColumns = OptionColumns(verb, true);
        columns.insert(columns.end(), verbColumns.begin(), verbColumns.end());
    }
    return {columns.begin(), columns.end()};
}

TEST(ManPagesTest, TagTextReadsTheFontMacros)
{
    EXPECT_EQ(TagText(".BI \\-C \" DIR\\fR, \" \\-\\-folder \" DIR\""), "-C DIR, --folder DIR");
    EXPECT_EQ(TagText(".BR \\-h \", \" \\-\\-help"), "-h, --help");
    EXPECT_EQ(TagText(".I FOLDER"), "FOLDER");
    EXPECT_EQ(TagText(".B \\-\\-check"), "--check");
}

TEST(ManPagesTest, EachPageListsTheOptionsOfItsProgram)
{
    TFolderChoice windowChoice, viewerChoice;
    TViewerCommandLine viewerLine;
    TRunnerOptions runnerOptions;
    TPlanCommandLine planLine;
    const struct {
        const char* Page;
        TCommand Command;
    } programs[] = {
        {"axismap.1.in", WindowCommand(windowChoice)},
        {"axismap-view.1.in", ViewerCommand(viewerChoice, viewerLine)},
        {"axismap-run.1.in", RunnerCommand(runnerOptions)},
        {"axismap-plan.1.in", PlanCommand(planLine)},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.Page);
        EXPECT_EQ(PageOptions(program.Page), TableOptions(program.Command));
    }
}

// Every usage, the verbs' too, fits a terminal of 80 columns: the option
// lists wrap by themselves, the texts around them are written by hand.
TEST(ManPagesTest, EveryUsageFitsEightyColumns)
{
    TFolderChoice windowChoice, viewerChoice;
    TViewerCommandLine viewerLine;
    TRunnerOptions runnerOptions;
    TPlanCommandLine planLine;
    const TCommand commands[] = {WindowCommand(windowChoice), ViewerCommand(viewerChoice, viewerLine),
                                 RunnerCommand(runnerOptions), PlanCommand(planLine)};
    for (const TCommand& command : commands) {
        std::vector<std::string> usages = {UsageText(command)};
        for (const TCommand& verb : command.Verbs)
            usages.push_back(UsageText(command, verb.Name));
        for (const std::string& usage : usages) {
            std::istringstream lines(usage);
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(line.size(), 79u) << command.Name << ": " << line;
        }
    }
}

}  // namespace
