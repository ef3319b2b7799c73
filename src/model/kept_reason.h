#pragma once
// Why a converted task's source is still in place although the settings asked to trash or delete
// it, as a code the interface turns into one sentence in the user's language; the failing step's
// own text stays beside it as details.

namespace tavrin {

enum class KeptReason : int {
  None = 0,              // the source went as asked, or was to stay anyway
  DataNotCarried,        // some of its data cannot travel into the result
  PixelsOnly,            // its result holds the pixels only, not the JPEG's own bytes
  AttributesNotCarried,  // its result cannot hold its extended attributes (tags, rating, ...)
  ChangedAfterProof,     // it changed after its result was proven
  NoTrash,               // the desktop has no trash
  TrashFailed,           // moving it to the trash failed
  DeleteFailed,          // deleting it failed
  Other,                 // nothing more is known than the details say
};

}  // namespace tavrin
