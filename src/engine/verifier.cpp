/*
 * Hashes a file in chunks of 128 KiB, and passes a compression result on to ProveJxlBytes once it
 * is known not to be empty. The two functions are independent and share no state.
 */
#include "engine/verifier.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/regular_file.h"
#include "engine/result_proof.h"
#include "engine/sha256.h"
#include "model/sys_error.h"
#include "model/unique_fd.h"

namespace tavrin {

Result<std::string> fileSHA256(const std::string& path) {
  Result<UniqueFd> opened = openRegularFile(path);
  if (!opened) return opened.error();
  const UniqueFd& fd = *opened;
  Sha256 sha;
  std::vector<char> buf(1 << 17);
  while (true) {
    const ssize_t got = ::read(fd.get(), buf.data(), buf.size());
    // A signal can interrupt the read before any byte arrives; it is repeated, so the digest
    // misses nothing.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return SysError("read", path, errno);
    if (got == 0) break;
    // Only the bytes just read count: a short read leaves older data in the rest of the buffer.
    sha.add({buf.data(), static_cast<std::size_t>(got)});
  }
  Result<std::string> digest = sha.finish();
  if (!digest) return digest.error();
  return hexDigits(*digest);
}

Status VerifyCompression(const std::stop_token& token, std::string_view sourceBytes,
                         const std::string& compressedBytes, std::uint64_t budgetBytes) {
  if (compressedBytes.empty()) return Fail("compressed output is empty");
  return ProveJxlBytes(token, sourceBytes, compressedBytes, budgetBytes);
}

}  // namespace tavrin
