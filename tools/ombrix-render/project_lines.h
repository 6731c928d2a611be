// The value lines of a project file with their line numbers, for messages
// that point at the line a user wrote. The effect host's reader has
// already accepted the text; this reads it again the same way (lines end
// at a newline, a carriage return before it dropped, values separated by
// blanks) and keeps where each value came from.
#pragma once

#include <string>
#include <vector>

namespace ombrix_render {

struct ProjectLine {
    int line = 0;             // counted from 1, as the host's messages count
    bool keyframe = false;    // "key INDEX SECONDS VALUE"; else "set INDEX VALUE"
    int index = 0;            // the parameter's host index
    double seconds = 0;       // keyframes only
    std::string value;        // the value's words, joined by one blank
    std::string text;         // the line as written, without blanks around it
};

// Every set and key line inside an effect block, in file order.
std::vector<ProjectLine> ProjectValueLines(const std::string& project_text);

// The number a value gives a numeric parameter, read as the host reads it
// (a project's values are not checked against the control's range).
double ProjectNumber(const ProjectLine& line);

}  // namespace ombrix_render
