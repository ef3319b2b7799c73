#pragma once
// The words for what a check of a result found, looked up when shown.

#include <string>

#include "model/check_verdict.h"
#include "model/i18n.h"

namespace tavrin {

// "Intact", "Damaged", "Unchecked", "Not checked".
const std::string& CheckLabel(CheckVerdict verdict, const Translator& tr);

// One sentence: what differs in a damaged result, or why a file was not checked.
const std::string& CheckSentence(const CheckReport& report, const Translator& tr);

// The words scripts read (JSON): "intact", "damaged", "unchecked", "failed".
const char* VerdictToken(CheckVerdict verdict);
// What differs in a damaged file: "jpeg", "pixels", "chunk", "decode".
const char* FindingToken(CheckFinding finding);

}  // namespace tavrin
