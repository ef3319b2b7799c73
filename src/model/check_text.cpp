/*
 * Maps the verdict and finding of a check to text in two forms. People get catalogue messages
 * looked up through a translator, while scripts get fixed tokens that no language setting changes.
 * The verdict alone decides, except for the sentence about a damaged result, which goes on to the
 * finding.
 */
#include "model/check_text.h"

namespace tavrin {

const std::string& CheckLabel(CheckVerdict verdict, const Translator& tr) {
  switch (verdict) {
    case CheckVerdict::Intact:
      return tr.T("Check_Intact");
    case CheckVerdict::Damaged:
      return tr.T("Check_Damaged");
    case CheckVerdict::Unchecked:
      return tr.T("Check_Unchecked");
    case CheckVerdict::Failed:
      break;
  }
  // Failed breaks out to here, so a value outside the enum is labelled as failed too.
  return tr.T("Check_Failed");
}

const std::string& CheckSentence(const CheckReport& report, const Translator& tr) {
  switch (report.verdict) {
    case CheckVerdict::Intact:
      return tr.T("Check_IntactSentence");
    case CheckVerdict::Unchecked:
      return tr.T("Check_NoRecord");
    case CheckVerdict::Failed:
      return tr.T("Check_CannotRead");
    case CheckVerdict::Damaged:
      break;
  }
  switch (report.finding) {
    case CheckFinding::JpegBytes:
      return tr.T("Check_JpegBytes");
    case CheckFinding::Pixels:
      return tr.T("Check_Pixels");
    case CheckFinding::Chunks:
      return tr.T("Check_Chunks");
    // None lands here as well: a damaged report without a finding reads as undecodable.
    default:
      return tr.T("Check_Undecodable");
  }
}

const char* VerdictToken(CheckVerdict verdict) {
  switch (verdict) {
    case CheckVerdict::Intact:
      return "intact";
    case CheckVerdict::Damaged:
      return "damaged";
    case CheckVerdict::Unchecked:
      return "unchecked";
    case CheckVerdict::Failed:
      break;
  }
  return "failed";
}

const char* FindingToken(CheckFinding finding) {
  switch (finding) {
    case CheckFinding::JpegBytes:
      return "jpeg";
    case CheckFinding::Pixels:
      return "pixels";
    case CheckFinding::Chunks:
      return "chunk";
    default:
      return "decode";
  }
}

}  // namespace tavrin
