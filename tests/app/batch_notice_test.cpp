// The words of the notification that tells of a batch's end, in both languages.

#include "app/batch_notice.h"

#include <gtest/gtest.h>

namespace tavrin::app::test {
namespace {

struct Row {
  TaskStatus status;
  std::int64_t original = 0, compressed = 0;
};

// The rows share one path, since only status and sizes differ between the cases.
std::vector<TaskRef> tasks(const std::vector<Row>& rows) {
  std::vector<TaskRef> out;
  for (const Row& row : rows) {
    TaskRef task = NewTaskItem("/p/x.jpg", row.original, ModeCompress);
    task->Status = row.status;
    task->CompressedSize = row.compressed;
    out.push_back(task);
  }
  return out;
}

TEST(BatchNotice, SaysWhatEndedInTheUserLanguage) {
  // The saving is 2 * 1048576 = 2097152 bytes, which is 2.1 in decimal megabytes; two such rows
  // give 4194304 bytes, or 4.2.
  const Row done{StatusCompleted, 3 * 1048576, 1048576};  // 2.1\u00a0MB saved
  // Counted as a compressed photo all the same: two done rows and this one read as 3 photos, with
  // the saving still at 4.2.
  const Row larger{StatusCompleted, 1000, 0};             // no result size: nothing saved
  // Their sizes must not enter the saving: the case with one failed row alone expects 0 bytes and
  // not 5000.
  const Row skipped{StatusSkipped, 5000, 0}, failed{StatusFailed, 5000, 0};
  struct Case {
    const char* language;
    WorkflowMode mode;
    std::vector<Row> rows;
    const char* title;
    // A line for skipped or failed photos appears only when there are some, skipped first, and
    // restoring names no size.
    const char* body;
  } cases[] = {
      {"en",
       ModeCompress,
       {done, done, larger},
       "Compression finished",
       "3 photos compressed, 4.2\u00a0MB saved"},
      {"en",
       ModeCompress,
       {done, skipped, failed, failed},
       "Compression finished",
       "1 photo compressed, 2.1\u00a0MB saved\n1 skipped\n2 failed"},
      {"en",
       ModeCompress,
       {failed},
       "Compression finished",
       "0 photos compressed, 0 bytes saved\n1 failed"},
      {"en", ModeRestore, {done}, "Restoring finished", "1 photo restored"},
      {"en",
       ModeRestore,
       {done, done, failed},
       "Restoring finished",
       "2 photos restored\n1 failed"},
      {"zh-CN",
       ModeCompress,
       {done, done, failed},
       "压缩完成",
       "已压缩 2 张照片，节省 4.2\u00a0MB\n1 张失败"},
      {"zh-CN", ModeRestore, {done, skipped}, "还原完成", "已还原 1 张照片\n1 张已跳过"},
  };
  for (const Case& c : cases) {
    Translator tr;
    tr.SetLanguage(c.language);
    const BatchNotice notice = SummarizeBatch(tr, c.mode, tasks(c.rows));
    EXPECT_EQ(notice.title, c.title) << c.language << " " << c.body;
    EXPECT_EQ(notice.body, c.body) << c.language;
  }
}

}  // namespace
}  // namespace tavrin::app::test
