#pragma once
// A file system that keeps no extended attributes, which those of this machine never are: while a
// NoUserAttributes is alive, setting a "user." attribute on an open file fails as such a file
// system fails it (ENOTSUP).

namespace tavrin::test {

class NoUserAttributes {
 public:
  NoUserAttributes();
  ~NoUserAttributes();
  NoUserAttributes(const NoUserAttributes&) = delete;
  NoUserAttributes& operator=(const NoUserAttributes&) = delete;
};

}  // namespace tavrin::test
