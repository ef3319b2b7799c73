/*
 * Checks the words shown for tasks and for file checks, in English and in Chinese. A task stores
 * codes (status, note, failure and kept reason), and the functions under test turn them into text
 * with the translator given at that moment, so a language switch needs no change to the task. Each
 * table pairs codes with the full expected text in both languages, which makes any rewording of a
 * message a change here too. Failure codes for scripts are checked apart from the sentences, and
 * retrying is decided from the same reasons.
 */
#include "model/task_text.h"

#include <gtest/gtest.h>

#include <set>

#include "model/check_text.h"

namespace tavrin {
namespace {

// Each call returns a translator of its own, so the English and the Chinese one can be held side
// by side without switching.
Translator inLanguage(const char* code) {
  Translator tr;
  tr.SetLanguage(code);
  return tr;
}

// A failure is one sentence in each language, and a code for scripts that never changes; it says
// which file was kept: the photo when compressing, the JXL when restoring.
TEST(TaskText, EveryFailureReasonIsOneSentenceInEachLanguage) {
  // The failure sentences take the mode as well as the language, so each reason is tried in four
  // combinations.
  const Translator en = inLanguage("en-US"), zh = inLanguage("zh-CN");
  const struct {
    FailureReason reason;
    // Does not depend on the language or the mode: FailureCode takes the reason alone.
    const char* code;
    const char* english;
    const char* chinese;
    // False for a source that is missing or cannot be read: no promise is then made that the file
    // was kept. The default spares the other rows from naming it.
    bool keeps = true;
  } cases[] = {
      {FailureReason::Unknown, "unknown", "Couldn't be converted.", "无法处理。"},
      {FailureReason::NotAnImage, "not-an-image",
       "This file isn't a picture that can be converted.", "此文件不是可转换的图片。"},
      {FailureReason::CmykJpeg, "cmyk-jpeg", "CMYK JPEGs can't be converted without loss.",
       "CMYK 色彩的 JPEG 无法无损转换。"},
      {FailureReason::JpegNotTranscodable, "jpeg-not-transcodable",
       "This JPEG is coded in a way JPEG XL can't keep byte for byte (such as arithmetic coding).",
       "此 JPEG 的编码方式（如算术编码）无法逐字节保存在 JPEG XL 中。"},
      {FailureReason::Damaged, "damaged", "The file is cut short or damaged.",
       "文件不完整或已损坏。"},
      {FailureReason::SourceMissing, "source-missing",
       "The file is no longer there; it was moved or deleted after adding.",
       "文件已不在原处，添加后被移动或删除了。", false},
      {FailureReason::SourceUnreadable, "source-unreadable",
       "The file can't be read; check its permissions and retry.",
       "无法读取此文件，请检查权限后重试。", false},
      {FailureReason::FolderNotWritable, "folder-not-writable",
       "Cannot write to the folder /photos/2024; check its permissions and retry.",
       "无法写入文件夹 /photos/2024，请检查权限后重试。"},
      {FailureReason::DiskFull, "disk-full", "The disk is full; free some space and retry.",
       "磁盘已满，请释放空间后重试。"},
      {FailureReason::DiskSpaceLow, "disk-space-low",
       "The drive has less than 500 MB free; free some space and retry.",
       "磁盘剩余空间不足 500 MB，请释放空间后重试。"},
      {FailureReason::TooLarge, "too-large", "The picture is too large to convert safely.",
       "图片过大，无法安全转换。"},
      {FailureReason::Unproven, "unproven",
       "The result could not be proven to give back the original, so it was discarded.",
       "无法证明转换结果能完整还原原文件，结果已丢弃。"},
      {FailureReason::ChangedAfterProof, "changed-after-proof",
       "The file changed while it was being converted; retry to convert it again.",
       "文件在转换过程中发生了变化，请重试。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reason));
    const std::string english = c.english, chinese = c.chinese;
    // The folder is passed for every reason but appears in one sentence, that of a folder that
    // cannot be written. The closing sentence follows a space in English and none in Chinese.
    EXPECT_EQ(FailureSentence(c.reason, "/photos/2024", ModeCompress, en),
              c.keeps ? english + " The original was kept." : english);
    EXPECT_EQ(FailureSentence(c.reason, "/photos/2024", ModeCompress, zh),
              c.keeps ? chinese + "原文件已保留。" : chinese);
    // The mode changes just the closing sentence: a restore starts from the JXL, so that is the
    // file kept.
    EXPECT_EQ(FailureSentence(c.reason, "/photos/2024", ModeRestore, en),
              c.keeps ? english + " The JXL file was kept." : english);
    EXPECT_EQ(FailureSentence(c.reason, "/photos/2024", ModeRestore, zh),
              c.keeps ? chinese + "JXL 文件已保留。" : chinese);
    EXPECT_EQ(FailureCode(c.reason), c.code);
  }
}

// Retry is offered only where it may end otherwise.
TEST(TaskText, OnlyFailuresThatMayEndOtherwiseAreRetried) {
  const struct {
    FailureReason reason;
    // True where the cause lies outside the file's content and can pass, such as permissions, a
    // full disk or a file that changed midway. A CMYK or damaged file would fail the same way
    // again. An unknown cause gets the benefit of the doubt.
    bool retry;
  } cases[] = {{FailureReason::Unknown, true},
               {FailureReason::NotAnImage, false},
               {FailureReason::CmykJpeg, false},
               {FailureReason::Damaged, false},
               {FailureReason::JpegNotTranscodable, false},
               {FailureReason::SourceMissing, true},
               {FailureReason::SourceUnreadable, true},
               {FailureReason::FolderNotWritable, true},
               {FailureReason::DiskFull, true},
               {FailureReason::DiskSpaceLow, true},
               {FailureReason::TooLarge, false},
               {FailureReason::Unproven, false},
               {FailureReason::ChangedAfterProof, true}};
  for (const auto& c : cases) {
    TaskItem task;
    task.Failure = c.reason;
    task.Status = StatusFailed;
    EXPECT_EQ(task.Retryable(), c.retry) << FailureCode(c.reason);
    // The failure reason is still set here. The status has to say failed as well, so a reason left
    // from an earlier attempt cannot offer a retry on a finished task.
    task.Status = StatusCompleted;
    EXPECT_FALSE(task.Retryable());
  }
}

TEST(TaskText, StatusesFollowTheLanguageOfTheMomentNotOfTheirSetting) {
  const struct {
    TaskStatus status;
    // The note refines the status: a pending task reads "Waiting", or "Stopped" with NoteStopped.
    // Without a note the plain word for the status is used.
    TaskNote note;
    const char* english;
    const char* chinese;
    // Most failures share the label "Failed"; damage is the one in this table with a label of its
    // own, the same as for a skipped damaged source.
    FailureReason failure = FailureReason::Unknown;
  } cases[] = {
      {StatusPending, NoteNone, "Waiting", "等待中"},
      {StatusPending, NoteStopped, "Stopped", "已停止"},
      {StatusProcessing, NoteNone, "Processing…", "处理中…"},
      {StatusProcessing, NoteVerifying, "Verifying…", "正在校验…"},
      {StatusCompleted, NoteNone, "Done", "已完成"},
      {StatusCompleted, NoteAlreadyConverted, "Already converted", "已转换过"},
      {StatusFailed, NoteNone, "Failed", "失败"},
      {StatusSkipped, NoteNone, "Skipped", "已跳过"},
      {StatusSkipped, NoteAlreadyOptimal, "Optimal", "已最优"},
      {StatusSkipped, NoteNativeJxl, "Not made by Tavrin", "非 Tavrin 生成"},
      {StatusSkipped, NoteDamagedSource, "Damaged file", "文件已损坏"},
      // A cut JXL fails its restore; it is as damaged as a cut JPEG and says so alike.
      {StatusFailed, NoteNone, "Damaged file", "文件已损坏", FailureReason::Damaged},
  };
  // One translator serves all rows and is switched twice in each, so a label remembered from the
  // previous language would be caught.
  Translator tr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    TaskItem task;
    task.Status = c.status;
    task.Note = c.note;
    task.Failure = c.failure;
    tr.SetLanguage("zh-CN");
    EXPECT_EQ(StatusLabel(task, tr), c.chinese);
    tr.SetLanguage("en-US");  // the same record, drawn again after a switch
    EXPECT_EQ(StatusLabel(task, tr), c.english);
  }
}

// A failed or skipped row explains itself; a result that was not kept is named with its size.
TEST(TaskText, FailedAndSkippedTasksSayWhyInOneSentence) {
  const struct {
    TaskStatus status;
    TaskNote note;
    // Used by the already-optimal sentence, where 250,675 bytes read as 250.7 kB. The damaged row
    // carries the same size to show that its sentence leaves it out.
    std::int64_t resultSize;
    const char* english;
    const char* chinese;
    // Set on skipped and completed rows too, where it must have no effect: the skipped damaged
    // file speaks of damage and not of the folder. An unknown failure gets a further sentence that
    // points to the error details, which FailureSentence alone does not add.
    FailureReason failure = FailureReason::FolderNotWritable;
  } cases[] = {
      {StatusFailed, NoteNone, 0,
       "Couldn't be converted. The original was kept. Copy the error details from the row's menu.",
       "无法处理。原文件已保留。可在此行的右键菜单中复制错误详情。", FailureReason::Unknown},
      {StatusSkipped, NoteAlreadyOptimal, 250'675,
       "The result (250.7\u00a0kB) was not smaller; the original was kept.",
       "转换结果（250.7\u00a0kB）并未更小，原文件已保留。"},
      {StatusSkipped, NoteDamagedSource, 250'675,
       "The file is cut short or damaged. The original was kept.",
       "文件不完整或已损坏。原文件已保留。"},
      {StatusFailed, NoteNone, 0,
       "Cannot write to the folder /photos; check its permissions and retry. The original was "
       "kept.",
       "无法写入文件夹 /photos，请检查权限后重试。原文件已保留。"},
      {StatusSkipped, NoteNativeJxl, 0, "", ""},
      {StatusCompleted, NoteNone, 1000, "", ""},
  };
  const Translator en = inLanguage("en-US"), zh = inLanguage("zh-CN");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    // The folder named in the sentence, /photos, comes from this path, and the compress mode makes
    // it say that the original was kept.
    TaskRef task = NewTaskItem("/photos/a.jpg", 100'000, ModeCompress);
    task->Status = c.status;
    task->Note = c.note;
    task->CompressedSize = c.resultSize;
    task->Failure = c.failure;
    EXPECT_EQ(StatusSentence(*task, en), c.english);
    EXPECT_EQ(StatusSentence(*task, zh), c.chinese);
  }
}

// A converted row whose original stayed, though it was to go, says why.
TEST(TaskText, AConvertedTaskWhoseOriginalStayedSaysWhy) {
  const struct {
    // None gives an empty sentence: a completed task explains itself just when its original stayed
    // against the plan.
    KeptReason reason;
    const char* english;
    const char* chinese;
  } cases[] = {
      {KeptReason::None, "", ""},
      {KeptReason::DataNotCarried,
       "The original was kept: some of the data its PNG holds beside the pixels (such as a colour "
       "profile or text) cannot be carried into the result.",
       "原文件已保留：PNG 中像素以外的部分数据（如颜色配置文件或文字信息）无法随转换结果保存。"},
      {KeptReason::PixelsOnly,
       "The original was kept: its JXL holds the pixels only, so the JPEG's own bytes cannot be "
       "rebuilt.",
       "原文件已保留：其 JXL 只保存了像素，无法还原出原 JPEG 的字节。"},
      {KeptReason::AttributesNotCarried,
       "The original was kept: its result cannot hold its tags, rating or comment (extended "
       "attributes).",
       "原文件已保留：转换结果无法保存它的标签、评分或备注（扩展属性）。"},
      {KeptReason::ChangedAfterProof,
       "The original was kept: it changed after its result was proven.",
       "原文件已保留：它在转换结果校验之后发生了变化。"},
      {KeptReason::NoTrash, "The original was kept: this desktop has no trash.",
       "原文件已保留：此桌面没有回收站。"},
      {KeptReason::TrashFailed, "The original was kept: it could not be moved to the trash.",
       "原文件已保留：无法将其移到回收站。"},
      {KeptReason::DeleteFailed, "The original was kept: it could not be deleted.",
       "原文件已保留：无法删除它。"},
      {KeptReason::Other, "The original was kept; copy the details from the row's menu.",
       "原文件已保留，可在此行的右键菜单中复制详情。"},
  };
  const Translator en = inLanguage("en-US"), zh = inLanguage("zh-CN");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    TaskRef task = NewTaskItem("/photos/a.jpg", 100'000, ModeCompress);
    task->Status = StatusCompleted;
    // Smaller than the 100,000 bytes of the source, so the conversion itself succeeded and the
    // sentence is about the original alone.
    task->CompressedSize = 60'000;
    task->SourceKept = c.reason;
    task->SourceKeptReason = "trash: not supported";  // details, never the sentence
    EXPECT_EQ(StatusSentence(*task, en), c.english);
    EXPECT_EQ(StatusSentence(*task, zh), c.chinese);
  }
}

// Every outcome of a check has its own words in each language, a damaged one saying what differs.
TEST(TaskText, EveryCheckOutcomeHasItsWordsInEachLanguage) {
  // A finding goes with a damaged verdict and tells what differs; the other verdicts carry none.
  // The four damaged reports share a verdict, so their sentences can differ through the finding
  // alone.
  const CheckReport reports[] = {
      {CheckVerdict::Intact, CheckFinding::None, {}},
      {CheckVerdict::Damaged, CheckFinding::JpegBytes, {}},
      {CheckVerdict::Damaged, CheckFinding::Pixels, {}},
      {CheckVerdict::Damaged, CheckFinding::Chunks, {}},
      {CheckVerdict::Damaged, CheckFinding::Undecodable, {}},
      {CheckVerdict::Unchecked, CheckFinding::None, {}},
      {CheckVerdict::Failed, CheckFinding::None, {}},
  };
  const Translator en = inLanguage("en-US"), zh = inLanguage("zh-CN");
  // Shared by all reports and both languages. Seven reports in two languages must give fourteen
  // different sentences, so two findings with the same words fail, and so does a sentence left the
  // same in both languages.
  std::set<std::string> sentences;
  for (const CheckReport& r : reports) {
    // Pointers, so that the list does not copy the translators.
    for (const Translator* tr : {&en, &zh}) {
      // A label with this prefix would be a message key shown in place of its text.
      EXPECT_FALSE(CheckLabel(r.verdict, *tr).starts_with("Check_"));
      EXPECT_TRUE(sentences.insert(CheckSentence(r, *tr)).second) << CheckSentence(r, *tr);
    }
    // Labels depend on the verdict alone and repeat among the damaged reports, so they are
    // compared between languages and kept out of the set.
    EXPECT_NE(CheckLabel(r.verdict, en), CheckLabel(r.verdict, zh));
  }
}

}  // namespace
}  // namespace tavrin
