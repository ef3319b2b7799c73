#pragma once
// Why a step failed, as a code the interface turns into one sentence in the user's language;
// the failing step's own text stays beside it as details.

namespace tavrin {

enum class FailureReason : int {
  Unknown = 0,        // nothing more is known than the details say
  NotAnImage,         // not a picture of a kind that can be converted
  CmykJpeg,           // a CMYK JPEG, which cannot be transcoded without loss
  Damaged,            // cut short or damaged
  SourceMissing,      // gone since it was added
  SourceUnreadable,   // no permission to read it
  FolderNotWritable,  // the result cannot be written beside the source
  DiskFull,           // no room for the result
  DiskSpaceLow,       // less free space than a result may need, checked before starting
  TooLarge,           // larger than can be converted safely
  Unproven,           // the result could not be proven to give the source back
  ChangedAfterProof,  // the source or result changed after the proof
};

}  // namespace tavrin
