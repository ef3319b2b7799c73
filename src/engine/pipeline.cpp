/*
 * Takes a photo to a JXL, or a JXL back to a JPEG or PNG, and then deals with the source.
 * processSingleItem runs the checks both ways share, settles a task whose result already exists,
 * and otherwise hands a filled SourceInfo to compressItem or restoreItem. Both write a temporary
 * file in the source's folder and end in putInPlace, which commits it before applyDeleteBehavior
 * may touch the source. Outcome turns each ending into a posted change, and a stop noticed during
 * the long steps puts the task back to pending rather than failed.
 */
#include "engine/pipeline.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "engine/disk_guard.h"
#include "engine/failure_cause.h"
#include "engine/jxl_boxes.h"
#include "engine/jxl_container.h"
#include "engine/jxl_encoder.h"
#include "engine/jxl_restore.h"
#include "engine/memory_share.h"
#include "engine/output_files.h"
#include "engine/path_names.h"
#include "engine/photo_encoding.h"
#include "engine/picture_size.h"
#include "engine/regular_file.h"
#include "engine/source_identity.h"
#include "engine/source_name.h"
#include "engine/source_records.h"
#include "engine/temp_file.h"
#include "engine/user_attributes.h"
#include "engine/verifier.h"
#include "model/sys_error.h"

namespace tavrin {

namespace {

// Where a result went, and why its source stayed when the options asked to remove it.
struct Placed {
  std::string path;
  KeptReason kept = KeptReason::None;
  std::string keptDetails = {};
  bool sourceRemoved = false;  // trashed or deleted, as the options asked

  void keep(KeptReason reason, std::string details) {
    kept = reason;
    keptDetails = std::move(details);
  }
};

// Why applyDeleteBehavior left the source in place.
KeptReason keptBecause(const Error& error, DeleteBehavior behavior, const MoveToTrashFunc& trash) {
  if (error.reason == FailureReason::ChangedAfterProof) return KeptReason::ChangedAfterProof;
  if (behavior != MoveToTrash) return KeptReason::DeleteFailed;
  // An empty function means there is no trash to move to; a filled one was called and failed.
  return trash ? KeptReason::TrashFailed : KeptReason::NoTrash;
}

// The outcomes a task can end in; each posts one change of the record, which runs on the thread
// that owns the records. Records hold codes, put into words when drawn.
class Outcome {
 public:
  Outcome(const TaskRef& item, const BatchCallbacks& callbacks)
      : item_(item), callbacks_(callbacks) {}

  // Clears the note as well, so that a failure during the proof does not leave NoteVerifying on
  // the record.
  void failed(Error error) const {
    post([error = std::move(error)](TaskItem& t) {
      t.Status = StatusFailed;
      t.Note = NoteNone;
      t.Failure = error.reason;
      t.ErrorMessage = error.message;
    });
  }
  void pending() const {
    post([](TaskItem& t) {
      t.Status = StatusPending;
      t.Note = NoteNone;
    });
  }
  void skipped(TaskNote note, std::optional<std::int64_t> compressedSize) const {
    post([note, compressedSize](TaskItem& t) {
      t.Status = StatusSkipped;
      t.Note = note;
      if (compressedSize) t.CompressedSize = *compressedSize;
    });
  }
  void verifying() const {
    post([](TaskItem& t) { t.Note = NoteVerifying; });
  }
  // note: NoteAlreadyConverted when an earlier run's result is the one.
  void completed(std::int64_t original, std::int64_t produced, Placed placed, bool recordStat,
                 TaskNote note = NoteNone) const {
    // Copied out here, because the posted change may run after this object and its callbacks
    // reference are out of reach. Empty when no saving is to be counted, as for restores and
    // earlier results.
    auto onStat = recordStat ? callbacks_.OnRecordSavedStat : nullptr;
    post([original, produced, placed = std::move(placed), onStat, note](TaskItem& t) {
      t.Status = StatusCompleted;
      t.Note = note;
      t.OriginalSize = original;
      t.CompressedSize = produced;
      t.OutputPath = placed.path;
      t.SourceKept = placed.kept;
      t.SourceKeptReason = placed.keptDetails;
      // Called inside the posted change, so that t.FileName is read on the thread that owns the
      // record.
      if (onStat) onStat(t.FileName, original, produced, placed.sourceRemoved);
    });
  }

 private:
  void post(std::function<void(TaskItem&)> change) const {
    // Captures its own copy of the task reference and the change, not this object, since Dispatch
    // may run it after the Outcome is gone.
    callbacks_.Dispatch([item = item_, change = std::move(change)] { change(*item); });
  }

  TaskRef item_;
  const BatchCallbacks& callbacks_;
};

// Gives 0 when the file cannot be looked at, the same as for an empty file.
std::int64_t sizeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Reading the source failed after it was looked at: gone meanwhile, or not readable.
Error sourceReadError(const std::string& path, Error error) {
  struct stat st;
  // A second stat tells the two cases apart: ENOENT or ENOTDIR means the path no longer leads to a
  // file, while any other result, success included, counts as unreadable.
  const bool gone = ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
  return Because(gone ? FailureReason::SourceMissing : FailureReason::SourceUnreadable,
                 std::move(error));
}

// Call it straight after the failed stat: it takes the cause from errno, which a call in between
// could overwrite.
Error sourceStatError(const std::string& path) {
  const int err = errno;
  const FailureReason reason = err == ENOENT || err == ENOTDIR ? FailureReason::SourceMissing
                               : err == EACCES                 ? FailureReason::SourceUnreadable
                                                               : FailureReason::Unknown;
  return Because(reason, SysError("stat", path, err));
}

struct SourceInfo {
  std::string path, folder, stem;
  struct stat st;
  SourceIdentity identity;  // what is proven, and alone may be removed
};

// Moves a proven temporary file into place with the source's permissions and times, then deals
// with the source. The source is only removed once the result is durably on disk, and never
// when keepReason says the result cannot give all of it back.
Result<Placed> putInPlace(TempFile& temporary, const std::string& proposed, const SourceInfo& src,
                          const BatchOptions& options, const BatchCallbacks& callbacks,
                          const std::string& keepReason = {}) {
  // Done before the Commit, so the file has these by the time it appears under its final name.
  temporary.CopyAttributes(src.st);
  // Tags, ratings and comments go with the picture; where they cannot, the source stays.
  Result<UserAttributes> tags = readUserAttributes(src.path);
  // A failure here is only remembered: the result is still committed, and it matters later just
  // when the source was to be removed.
  const Status tagged = tags ? writeUserAttributes(temporary.fd(), *tags) : Status(tags.error());
  Result<std::string> final = temporary.Commit(std::string(BaseName(proposed)));
  if (!final) return final.error();
  // From here on the result is in place, so later trouble becomes a reason for keeping the source
  // and no longer fails the task.
  Placed placed{*final};
  if (options.source != MoveToTrash && options.source != DeleteImmediately) {
    return placed;
  }
  if (!keepReason.empty()) {
    // A PNG whose chunks cannot travel, or a JPEG stored as its pixels.
    placed.keep(HasPngExtension(src.path) ? KeptReason::DataNotCarried : KeptReason::PixelsOnly,
                keepReason);
    return placed;
  }
  if (!tagged) {
    placed.keep(KeptReason::AttributesNotCarried, tagged.error().message);
    return placed;
  }
  // Sync comes before the removal: after a power cut the source could otherwise be gone and the
  // result not yet written out.
  if (Status synced = temporary.Sync(); !synced) {
    placed.keep(KeptReason::Other, synced.error().message);
    return placed;
  }
  const Status removed =
      applyDeleteBehavior(src.path, src.identity, options.source, callbacks.MoveToTrash);
  if (!removed) {
    placed.keep(keptBecause(removed.error(), options.source, callbacks.MoveToTrash),
                removed.error().message);
  }
  placed.sourceRemoved = removed.ok();
  return placed;
}

void restoreItem(const std::stop_token& token, const SourceInfo& src, const Outcome& outcome,
                 const BatchOptions& options, const BatchCallbacks& callbacks) {
  const JxlKind kind = InspectJxl(src.path);
  if (kind == JxlNative) {
    // Merely named .jxl: not a JXL of its own to pass over, but no JXL at all.
    if (!StartsAsJxl(src.path)) {
      return outcome.failed(Fail("not a JPEG XL file", FailureReason::NotAnImage));
    }
    return outcome.skipped(NoteNativeJxl, std::nullopt);
  }
  const std::string name = RestoredName(src.path, kind);
  const std::string proposed = uniqueOutputPath(JoinPath(src.folder, name), src.path);
  // Temporary names keep the extensions a clean-up knows.
  Result<TempFile> temporary = TempFile::Create(src.folder, std::string(StemOf(name)),
                                                kind == JxlFromJpeg ? ".jpg" : ".png");
  if (!temporary)
    return outcome.failed(Because(FailureReason::FolderNotWritable, temporary.error()));

  const Result<std::int64_t> restored = RestoreJxl(
      token, src.path, kind, {temporary->fd(), temporary->path()}, JobMemoryBudget(options.jobs));
  if (!restored) {
    // A stop can also make RestoreJxl give up with an error, so it is ruled out before the file is
    // blamed.
    if (token.stop_requested()) return outcome.pending();
    const char* step = kind == JxlFromJpeg ? "rebuilding the JPEG" : "restoring the PNG";
    return outcome.failed(explainDecodeFailure(src.path, step, restored.error()));
  }
  Result<Placed> placed = putInPlace(*temporary, proposed, src, options, callbacks);
  if (!placed) return outcome.failed(Because(FailureReason::FolderNotWritable, placed.error()));
  outcome.completed(src.st.st_size, *restored, std::move(*placed), false);
}

void compressItem(const std::stop_token& token, const SourceInfo& src, const Outcome& outcome,
                  const BatchOptions& options, const BatchCallbacks& callbacks) {
  const std::string proposed = uniqueOutputPath(JoinPath(src.folder, src.stem + ".jxl"), src.path);
  // Created before the source is read, so that a folder that cannot be written to fails the task
  // before any costly encoding.
  Result<TempFile> temporary = TempFile::Create(src.folder, src.stem, ".jxl");
  if (!temporary)
    return outcome.failed(Because(FailureReason::FolderNotWritable, temporary.error()));

  // A crafted header must be refused before any encoder or decoder sees the file: one larger
  // than all the memory the jobs share. A picture larger than its even part of it waits until
  // the other jobs leave it room.
  MemoryShare& memory = ProcessMemoryShare();
  // The picture is judged against the whole shared memory, but the file's own bytes are read below
  // under the per-job budget.
  const std::uint64_t budget = memory.total();
  Result<std::string> sourceBytes =
      readRegularFile(src.path, JobMemoryBudget(options.jobs));
  if (!sourceBytes) return outcome.failed(sourceReadError(src.path, sourceBytes.error()));
  Result<PictureSize> declared = ReadDeclaredSize(*sourceBytes);
  if (!declared) return outcome.failed(Because(photoFault(*sourceBytes), declared.error()));
  const bool png = HasPngExtension(src.path);
  const PictureWork work = png ? PictureWork::Pixels : PictureWork::Transcode;
  if (Status fits = RequirePictureFits(*declared, work, budget); !fits) {
    return outcome.failed(Because(FailureReason::TooLarge, fits.error()));
  }
  // Take may wait for room, and gives nothing when the stop request ends the wait. The hold is a
  // local of the whole function, so it covers the encoding and the proof alike.
  const std::optional<MemoryShare::Hold> held = memory.Take(PictureMemory(*declared, work), token);
  if (!held) return outcome.pending();
  JxlEncoderWorker& encoder = ThreadEncoder(EncoderThreads(options.jobs));
  Result<EncodedPhoto> encoded =
      EncodePhoto(token, src.path, *sourceBytes, options.effort, encoder, budget);
  // Asked before the result is looked at, because an encoder that was stopped may report an error
  // of its own.
  if (token.stop_requested()) return outcome.pending();
  if (!encoded) {
    return outcome.failed(explainEncodeFailure(*sourceBytes, "encoding", encoded.error()));
  }
  // A reference into encoded, so that the boxes inserted below become part of the bytes that are
  // measured, written and proven.
  std::string& result = encoded->jxl;
  Result<SourceRecords> made =
      sourceRecords(*sourceBytes, BaseName(src.path), png, result, encoded->pixelDigest);
  if (!made) return outcome.failed(made.error());
  SourceRecords& records = *made;
  if (Status s = insertJxlBoxes(result, records.boxes); !s) return outcome.failed(s.error());
  const std::int64_t written = static_cast<std::int64_t>(result.size());
  // Measured with the metadata boxes inside. An equal size counts as no gain: for a source of
  // 500000 bytes a JXL of 499999 goes on, and one of 500000 is skipped.
  if (written >= src.st.st_size) {
    // "Optimal" would praise a file that is only cut short.
    const bool damaged = photoFault(*sourceBytes) == FailureReason::Damaged;
    return outcome.skipped(damaged ? NoteDamagedSource : NoteAlreadyOptimal, written);
  }
  if (Status s = temporary->Replace(result); !s) {
    return outcome.failed(Because(FailureReason::FolderNotWritable, s.error()));
  }

  outcome.verifying();
  // Compares with the source bytes read at the start, not with the file as it is now; a file
  // changed since then is left to the identity check made before a removal.
  const Status verified = VerifyCompression(token, *sourceBytes, result, budget);
  if (token.stop_requested()) return outcome.pending();
  if (!verified) {
    return outcome.failed(explainEncodeFailure(*sourceBytes, "proving the JXL gives it back",
                                               Because(FailureReason::Unproven, verified.error())));
  }
  Result<Placed> placed =
      putInPlace(*temporary, proposed, src, options, callbacks, records.keepReason);
  if (!placed) return outcome.failed(Because(FailureReason::FolderNotWritable, placed.error()));
  outcome.completed(src.st.st_size, written, std::move(*placed), true);
}

}  // namespace

Status applyDeleteBehavior(const std::string& source, const SourceIdentity& proven,
                           DeleteBehavior behavior, const MoveToTrashFunc& moveToTrash) {
  if (behavior != MoveToTrash && behavior != DeleteImmediately) return {};
  // The last check before the removal: the encoding may have taken long enough for someone to save
  // over the source.
  if (Status same = RequireUnchanged(source, proven); !same) return same;
  if (behavior == MoveToTrash) {
    if (!moveToTrash) return Fail("no desktop trash is available");
    return moveToTrash(source, proven);
  }
  if (::unlink(source.c_str()) != 0) return SysError("delete", source, errno);
  return {};
}

void SettleAlreadyConverted(const TaskRef& item, const EarlierResult& earlier,
                            const Result<SourceIdentity>& identity, const BatchOptions& options,
                            const BatchCallbacks& callbacks, bool lookOnly) {
  const std::string& source = item->FilePath;
  // earlier.proven must hold a path: it is used without a test, so callers check it first, as
  // processSingleItem does.
  const std::string& result = *earlier.proven;
  const bool removesSource = options.source == MoveToTrash || options.source == DeleteImmediately;
  // Both sizes are taken before the source may go, since sizeOf would give 0 for a removed file.
  const std::int64_t sourceBytes = sizeOf(source), resultBytes = sizeOf(result);
  Placed placed{result};
  if (!lookOnly && removesSource) {
    // Declared ahead of the chain so that a branch can set it. The first obstacle found ends the
    // chain and becomes the reason; the removal is tried only when identity, earlier result and
    // sync all pass.
    Status synced;
    if (!identity) {
      placed.keep(KeptReason::Other, identity.error().message);
    } else if (earlier.keep != KeptReason::None) {
      placed.keep(earlier.keep, earlier.keepDetails);
    } else if (synced = syncFileAndFolder(result); !synced) {
      placed.keep(KeptReason::Other, synced.error().message);
    } else if (Status removed =
                   applyDeleteBehavior(source, *identity, options.source, callbacks.MoveToTrash);
               !removed) {
      placed.keep(keptBecause(removed.error(), options.source, callbacks.MoveToTrash),
                  removed.error().message);
    }
  }
  Outcome(item, callbacks)
      .completed(sourceBytes, resultBytes, std::move(placed), false, NoteAlreadyConverted);
}

void processSingleItem(const std::stop_token& token, const TaskRef& item,
                       const BatchCallbacks& callbacks, const BatchOptions& options,
                       EarlierResults earlier) {
  const Outcome outcome(item, callbacks);
  SourceInfo src;
  src.path = item->FilePath;
  if (!HasEnoughDiskSpace(src.path)) {
    return outcome.failed(Fail("less than 500 MB free on the drive of " + FolderOf(src.path),
                               FailureReason::DiskSpaceLow));
  }
  if (::stat(src.path.c_str(), &src.st) != 0) return outcome.failed(sourceStatError(src.path));
  // A pipe or a device named like a photo would hold the encoder, and so the batch, forever.
  if (Status regular = requireRegularFile(src.path, src.st); !regular) {
    return outcome.failed(Because(FailureReason::NotAnImage, regular.error()));
  }
  // Taken before the contents are read for the conversion, so that a change made while it runs no
  // longer matches when the source is to be removed.
  Result<SourceIdentity> identity = IdentifySource(src.path);
  if (!identity) return outcome.failed(identity.error());
  src.identity = *identity;
  if (earlier == EarlierResults::Trust) {
    const EarlierResult found =
        FindProvenResult(token, src.path, item->Mode, JobMemoryBudget(options.jobs));
    // A search cut short may have found nothing, which must not be taken for an unconverted
    // source.
    if (token.stop_requested()) return outcome.pending();
    if (found.proven) {
      return SettleAlreadyConverted(item, found, identity, options, callbacks, false);
    }
  }
  src.folder = FolderOf(src.path);
  src.stem = std::string(StemOf(src.path));
  if (item->Mode == ModeRestore) {
    restoreItem(token, src, outcome, options, callbacks);
  } else {
    compressItem(token, src, outcome, options, callbacks);
  }
}

}  // namespace tavrin
