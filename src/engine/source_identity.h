#pragma once
// What a proof was made against, so that a source is only removed while it is still that file:
// a sync client or an editor may save a new version under the same name at any moment.

#include <sys/stat.h>
#include <time.h>

#include <string>

#include "model/error.h"

namespace tavrin {

struct SourceIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};
};

SourceIdentity IdentityOf(const struct stat& st);

// The identity of the regular file at path, read from a descriptor of it.
Result<SourceIdentity> IdentifySource(const std::string& path);

// OK while path names that very file, unchanged; otherwise fails with
// "changed after it was proven", and the source is to be kept.
Status RequireUnchanged(const std::string& path, const SourceIdentity& proven);

}  // namespace tavrin
