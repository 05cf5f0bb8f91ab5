// What sinebar writes in a run, for the tests of the program: its prompts, its result
// line and the line of a fault of a standard stream.
#pragma once

#include <string>

const std::string PROMPTS =
    "SINEBARS MADE WITH TWO CYLINDERS\r\n\r\n"
    "Diameter of larger cylinder [0.75 in] ? Desired angle [1.5 deg] ? ";

const std::string FIRST_PROMPT = PROMPTS.substr(0, PROMPTS.find('?') + 2);

inline std::string result(const char* d) {
    return std::string("\r\nDIAMETER OF SMALLER CYLINDER = ") + d + " in\r\n\r\n";
}

inline std::string cannot(const char* what, const char* reason) {
    return std::string("sinebar: cannot ") + what + ": " + reason + "\r\n";
}
