#pragma once
// Other programs run by tests: the reference codec tools, cjpeg, jpegtran, a shell.

#include <string>
#include <vector>

namespace tavrin::test {

// Runs args[0] (looked up on PATH) with the rest as its arguments, no shell between, its output
// dropped; true when it exits 0.
bool runProgram(const std::vector<std::string>& args);

}  // namespace tavrin::test
