#pragma once
// A folder of results as years on a disk may leave them: intact, damaged in each part a check
// tells apart, and JXL files that carry no record. Made with the engine's own compression.

#include <string>
#include <vector>

#include "model/check_verdict.h"

namespace tavrin::test {

struct SampleResult {
  std::string name;  // a file in the folder
  CheckVerdict verdict;
  CheckFinding finding;
};

// Writes the samples into `folder` (and nothing else: their sources are gone) and says what a
// check of each must find. Fails the running test when one cannot be made.
std::vector<SampleResult> makeSampleResults(const std::string& folder);

// A result as earlier versions wrote it: our boxes after the codestream, and without the record
// of the original when withRecord is false, as before results carried one.
std::string olderLayout(const std::string& result, bool withRecord);

}  // namespace tavrin::test
