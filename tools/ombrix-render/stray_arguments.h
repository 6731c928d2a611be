// Arguments the command line's parser could not place (an option nobody
// declares, words beyond the plug-in's name), explained as a user reads
// the command line: in the order typed, with what was probably meant.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace ombrix_render {

// ARGS are the arguments as the parser read them (ARGS[0] the command);
// EMPTIED marks the empty values split from a "--NAME=" that ends there.
// PLUGIN is the word taken as the plug-in. The message, ending in a line
// break, for a command line with arguments out of place.
std::string ExplainStrayArguments(const CLI::App& app, const std::vector<std::string>& args,
                                  const std::vector<bool>& emptied, const std::string& plugin);

// For a word that asks for the usage ("help") where a plug-in or another
// argument goes, the message that points to --help; empty for any other.
std::string HelpInstead(const std::string& word);

}  // namespace ombrix_render
