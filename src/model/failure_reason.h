#pragma once
// Why a step failed, as a code the interface turns into one sentence in the user's language;
// the failing step's own text stays beside it as details.

#include <string_view>

namespace tavrin {

enum class FailureReason : int {
  Unknown = 0,          // nothing more is known than the details say
  NotAnImage,           // not a picture of a kind that can be converted
  CmykJpeg,             // a CMYK JPEG, which cannot be transcoded without loss
  Damaged,              // cut short or damaged
  SourceMissing,        // gone since it was added
  SourceUnreadable,     // no permission to read it
  FolderNotWritable,    // the result cannot be written beside the source
  DiskFull,             // no room for the result
  DiskSpaceLow,         // less free space than a result may need, checked before starting
  TooLarge,             // larger than can be converted safely
  Unproven,             // the result could not be proven to give the source back
  ChangedAfterProof,    // the source or result changed after the proof
  JpegNotTranscodable,  // a JPEG coded in a way the transcoder cannot keep (arithmetic coding…)
};

// Whether trying again can end otherwise: the file, its folder or the disk may have changed
// since. A picture of a kind that cannot be converted, a damaged one, one too large, or one
// whose result cannot be proven fails the same way each time.
constexpr bool RetryCanHelp(FailureReason reason) {
  switch (reason) {
    case FailureReason::NotAnImage:
    case FailureReason::CmykJpeg:
    case FailureReason::JpegNotTranscodable:
    case FailureReason::Damaged:
    case FailureReason::TooLarge:
    case FailureReason::Unproven:
      return false;
    default:
      return true;
  }
}

// The reason as a code that scripts can match on: the same in every language and version.
constexpr std::string_view FailureCode(FailureReason reason) {
  switch (reason) {
    case FailureReason::Unknown:
      break;
    case FailureReason::NotAnImage:
      return "not-an-image";
    case FailureReason::CmykJpeg:
      return "cmyk-jpeg";
    case FailureReason::JpegNotTranscodable:
      return "jpeg-not-transcodable";
    case FailureReason::Damaged:
      return "damaged";
    case FailureReason::SourceMissing:
      return "source-missing";
    case FailureReason::SourceUnreadable:
      return "source-unreadable";
    case FailureReason::FolderNotWritable:
      return "folder-not-writable";
    case FailureReason::DiskFull:
      return "disk-full";
    case FailureReason::DiskSpaceLow:
      return "disk-space-low";
    case FailureReason::TooLarge:
      return "too-large";
    case FailureReason::Unproven:
      return "unproven";
    case FailureReason::ChangedAfterProof:
      return "changed-after-proof";
  }
  return "unknown";
}

}  // namespace tavrin
