#pragma once
// One JXL as its bytes arrive, judged as early as they allow, and the picture they make.

#include <optional>
#include <string>
#include <string_view>

#include "engine/picture_size.h"
#include "model/error.h"
#include "pixbuf_loader/jxl_header.h"
#include "pixbuf_loader/pixbuf.h"

namespace tavrin {

class JxlLoad {
 public:
  // Bytes of memory the picture may take; the engine's budget for one job by default.
  JxlLoad() : JxlLoad(JobMemoryBudget(1)) {}
  explicit JxlLoad(std::uint64_t budgetBytes) : budget_(budgetBytes) {}

  // Takes the next bytes of the file. Fails as soon as they cannot be a picture we may decode:
  // not a JXL, a broken header, or more pixels or bytes than the budget allows.
  Status Add(std::string_view more);
  // The header, once the bytes hold it.
  const std::optional<JxlHeader>& Header() const { return header_; }

  // Every byte is there: fails unless the header is now known.
  Status Close();

  // The first frame, after Close. A file that carries a JPEG gives that JPEG's pixels, shrunk by
  // the DCT to no less than `wanted` (full size when empty); any other, or one whose JPEG cannot
  // be rebuilt, gives libjxl's pixels at full size.
  Result<PixbufPtr> Decode(PictureSize wanted) const;

 private:
  Status readHeader(bool complete);
  Result<PixbufPtr> rebuiltJpeg(PictureSize wanted) const;

  std::uint64_t budget_;
  std::string bytes_;
  std::optional<JxlHeader> header_;
  // The header is looked for again only once the bytes have doubled, so a header that never
  // completes costs no more than reading the file twice.
  std::size_t nextHeaderTry_ = 0;
};

}  // namespace tavrin
