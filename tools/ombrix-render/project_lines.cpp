/*
 * Picks the set and key lines out of a project's text, skipping its first two lines, and records
 * for each one its line number, parameter index, keyframe time, remaining words as the value, and
 * trimmed text.
 */
#include "project_lines.h"

#include <cstdlib>
#include <sstream>

namespace ombrix_render {

std::vector<ProjectLine> ProjectValueLines(const std::string& project_text)
{
    std::vector<ProjectLine> lines;
    std::istringstream file(project_text);
    std::string text;
    // The first two lines name the format and the plug-in.
    for (int line_no = 1; std::getline(file, text); ++line_no) {
        if (line_no <= 2) continue;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream in(text);
        std::string word, index;
        if (!(in >> word) || (word != "set" && word != "key") || !(in >> index)) continue;
        ProjectLine line;
        line.line = line_no;
        line.keyframe = word == "key";
        // strtod followed by truncation takes the leading number, so "3.7" gives 3 and a
        // non-number gives 0, which the checks skip.
        line.index = int(std::strtod(index.c_str(), nullptr));
        if (line.keyframe) {
            std::string seconds;
            in >> seconds;
            line.seconds = std::strtod(seconds.c_str(), nullptr);
        }
        // Words are rejoined with single spaces, so runs of blanks inside a value collapse.
        for (std::string part; in >> part;) line.value += (line.value.empty() ? "" : " ") + part;
        const size_t first = text.find_first_not_of(" \t");
        line.text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

double ProjectNumber(const ProjectLine& line) { return std::strtod(line.value.c_str(), nullptr); }

}  // namespace ombrix_render
