/*
 * Holds the interface texts in English and Chinese as constant arrays and, on the first call of
 * MessageCatalogue, copies them into one Catalogue. addMessages splits each row into an English
 * and a Chinese entry under the same key. The base, adding and batch-end arrays share one pair of
 * tables, while the platform's own wording goes into a separate override pair. Nothing is looked
 * up here: choosing the language, and an override before its base text, is left to whoever reads
 * the catalogue.
 */
#include "model/catalogue.h"

#include <span>

namespace tavrin {

namespace {
// One row: a key with its text in both languages. The rows are filled by position, so the order of
// these fields is part of every array below; swapping two of them would still compile and mix up
// the languages. The pointers refer to string literals, which live as long as the program, so the
// arrays can be constexpr and own nothing. Neighbouring literals without a comma join into one,
// which is how long texts span several lines, but a comma forgotten between two fields would join
// those as well.
struct Message {
  // Shared by both languages, so it must not change with the wording. The ending "Fmt" is no
  // complete guide to which texts take arguments: Settings_UpdateAvailBadge holds a %s without it.
  // Look at the text itself before using one as a format.
  const char* key;
  // Conversions follow printf: "Saved %s (−%.1f%%)" with "1.2 MB" and 23.4 gives "Saved 1.2 MB
  // (−23.4%)". A plain text such as "100% Lossless" carries a single percent sign and must be
  // shown as it is, never passed through a formatter. Some counts are %d and take an int, as in
  // "Processing %d / %d…", while others are %s and take a number already turned into text, as in
  // "Adding %s photos…".
  const char* english;
  // Must hold the same conversions as the English text, of the same types and in the same order,
  // because the arguments cannot depend on the language: Settings_CpuDetectedFmt takes a string
  // and then an int in both. Separate rows for one and for many are filled here too, although the
  // Chinese wording barely differs, since both languages share their keys. Settings_LangZhCN and
  // Settings_LangEnUS read the same in both languages, so users can recognise their own whichever
  // is active.
  const char* chinese;
};

// Every text of the interface; "%%" is a literal percent sign in texts used as formats.
constexpr Message kBaseMessages[] = {
    {"App_Title", "Tavrin", "Tavrin"},
    {"App_WindowTitle", "Tavrin", "Tavrin"},
    {"App_FullName", "Tavrin", "Tavrin"},
    {"Caption_Minimize", "Minimize", "最小化"},
    {"Caption_Maximize", "Maximize", "最大化"},
    {"Caption_Restore", "Restore Down", "向下还原"},
    {"Caption_Close", "Close", "关闭"},
    {"Common_OK", "OK", "好"},
    {"Common_Cancel", "Cancel", "取消"},
    {"Common_Done", "Done", "完成"},
    {"Common_Open", "Open File", "打开文件"},
    {"Common_Yes", "Confirm", "确定"},
    {"Toolbar_Add", "Add", "添加"},
    {"Toolbar_AddTooltip", "Select photos or folders…", "选择照片或文件夹…"},
    {"Toolbar_AddBusyTooltip", "Adding waits until the batch has finished or is stopped",
     "处理进行中，完成或停止后才能添加"},
    {"Toolbar_SelectPhotos", "Select Photos…", "选择照片…"},
    {"Toolbar_SelectFolder", "Select Folder…", "选择文件夹…"},
    {"Toolbar_CompressSegment", "Compress JPG/PNG → JXL", "压缩照片"},
    {"Toolbar_RestoreSegment", "Restore JXL → JPG/PNG", "还原照片"},
    {"Toolbar_CompressTooltip", "Losslessly compress JPG / PNG to JXL (20%+ smaller)",
     "压缩照片\n将 JPG / PNG 无损转换为 JXL"},
    {"Toolbar_RestoreTooltip",
     "Restore JXL back to original JPG / PNG (JPEG byte for byte, PNG pixel for pixel)",
     "还原照片\n将 JXL 自动无损还原为 JPG / PNG（JPEG 逐字节一致，PNG 逐像素一致）"},
    {"Toolbar_StatsButton", "Storage Overview", "储存空间概览"},
    {"Toolbar_StatsTooltip", "Storage Overview (Ctrl+I)", "储存空间概览 (Ctrl+I)"},
    {"Toolbar_SettingsButton", "Settings", "设置"},
    {"Toolbar_SettingsTooltip", "Settings (Ctrl+,)", "设置 (Ctrl+,)"},
    {"Empty_DropRelease", "Release to add photos", "松开以添加照片"},
    {"Empty_DropCompressTitle", "Drop JPG / PNG photos or folders", "拖放照片或文件夹到此处"},
    {"Empty_DropCompressSub",
     "Batch lossless compression, saving 20%~30% space with full EXIF preserved",
     "省下 20% 以上空间，画质与拍摄信息完好如初"},
    {"Empty_DropRestoreTitle", "Drop JXL photos or folders", "拖放 JXL 照片或文件夹到此处"},
    {"Empty_DropRestoreSub", "Restore Tavrin JXL images 100% pixel-losslessly back to JPG / PNG",
     "100% 无损逆向还原为原始 JPG / PNG，画质分毫不差"},
    {"Empty_ButtonPhotos", "Select Photos…", "选择照片…"},
    {"Empty_ButtonFolder", "Select Folder…", "选择文件夹…"},
    {"Table_ColName", "Name", "名称"},
    {"Table_ColOriginal", "Original", "原始大小"},
    {"Table_ColCompressed", "Compressed", "压缩后大小"},
    {"Table_ColRestored", "Restored", "还原后大小"},
    {"Table_ColSavings", "Savings", "节省幅度"},
    {"Table_ColRestoreResult", "Result", "还原效果"},
    {"Table_ColStatus", "Status", "状态"},
    {"Table_LosslessBadge", "100% Lossless", "100% 无损还原"},
    {"Table_AlreadyOptimal", "Optimal", "已最优"},
    {"Table_RevealInExplorer", "Show in File Explorer", "在文件资源管理器中显示"},
    {"Context_ShowInExplorer", "Show in File Explorer", "在文件资源管理器中显示"},
    {"Context_OpenFile", "Open File", "打开文件"},
    {"Context_CopyPath", "Copy File Path", "复制文件路径"},
    {"Context_RemoveItem", "Remove from List", "从列表中移除"},
    {"Context_RetryItem", "Retry Item", "重试此项"},
    {"Context_CopyErrorDetails", "Copy Error Details", "复制错误详情"},
    {"Status_Pending", "Waiting", "等待中"},
    {"Status_Processing", "Processing…", "处理中…"},
    {"Status_Verifying", "Verifying…", "正在校验…"},
    {"Status_Completed", "Done", "已完成"},
    {"Status_Failed", "Failed", "失败"},
    {"Status_Skipped", "Skipped", "已跳过"},
    {"Status_Cancelled", "Stopped", "已停止"},
    {"Status_NativeJxl", "Native JXL, skipped", "原生 JXL，无需还原"},
    {"Status_AlreadyConverted", "Already converted", "已转换过"},
    {"Island_ProcessingFmt", "Processing %d / %d…", "正在处理 %d / %d…"},
    {"Island_ItemsOriginalFmt", "%d items · Original %s", "%d 项 · 原始 %s"},
    {"Island_OneItemOriginalFmt", "1 item · Original %s", "1 项 · 原始 %s"},
    {"Island_SavedBadgeFmt", "Saved %s (−%.1f%%)", "已省 %s (−%.1f%%)"},
    {"Island_RetryFailedFmt", "Retry Failed (%d)", "重试失败项 (%d)"},
    {"Island_Clear", "Clear", "清空"},
    {"Island_ClearTooltip", "Clear List (Ctrl+K)", "清空列表 (Ctrl+K)"},
    {"Island_StartCompress", "Start (Ctrl+Enter)", "开始处理 (Ctrl+Enter)"},
    {"Island_StartRestore", "Restore (Ctrl+Enter)", "开始还原 (Ctrl+Enter)"},
    {"Island_Stop", "Stop (Ctrl+.)", "停止 (Ctrl+.)"},
    {"Island_DeletePermanentlyHint", "Originals will be deleted permanently", "原文件将被永久删除"},
    {"Settings_Title", "Settings", "设置"},
    {"Settings_General", "General", "常规"},
    {"Settings_LanguageLabel", "Interface Language", "界面语言"},
    {"Settings_LanguageDesc", "Switch between Simplified Chinese and English",
     "切换简体中文或英文界面"},
    {"Settings_LangZhCN", "简体中文", "简体中文"},
    {"Settings_LangEnUS", "English", "English"},
    {"Settings_DeleteStrategyTitle", "Original File Handling", "原文件删除策略"},
    {"Settings_DeleteStrategyDesc", "Action taken on original files after processing",
     "处理完成后对原始照片的处理方式"},
    {"Settings_StrategyKeep", "Keep Original", "保留原文件"},
    {"Settings_StrategyTrash", "Move to Recycle Bin", "移入回收站"},
    {"Settings_StrategyDelete", "Delete Permanently", "立即彻底删除"},
    {"Settings_DeleteConfirmTitle", "Enable Permanent Deletion?", "确认启用立即彻底删除？"},
    {"Settings_DeleteConfirmMsg",
     "Original files will be permanently deleted right after verification without going to the "
     "Recycle Bin. This cannot be undone. Are you sure?",
     "开启后，照片压缩或还原成功后将直接从磁盘永久删除原文件，不经过回收站且无法恢复。确定要启用吗"
     "？"},
    {"Settings_DeleteConfirmYes", "Enable Anyway", "确认启用"},
    {"Settings_Performance", "Performance & Hardware", "性能与硬件"},
    {"Settings_CpuDetectedFmt", "CPU: %s (%d cores)", "CPU: %s (%d 核心)"},
    {"Settings_CpuOneCoreFmt", "CPU: %s (1 core)", "CPU: %s (1 核心)"},
    {"Settings_ConcurrencyTitle", "Worker Threads", "并行处理线程数"},
    {"Settings_ConcurrencyDesc",
     "Control parallel encoders to balance speed and system responsiveness",
     "控制同时编码的照片数量，平衡 CPU 占用与处理速度"},
    {"Settings_ThreadsFmt", "%d threads", "%d 线程"},
    {"Settings_OneThread", "1 thread", "1 线程"},
    {"Settings_EffortTitle", "Compression Effort", "压缩精细度 Effort"},
    {"Settings_EffortDesc",
     "Higher effort saves slightly more space at slower speed (all levels are 100% lossless)",
     "数值越大压缩率越高，但耗时更长（全档位均为 100% 无损）"},
    {"Settings_EffortFast", "Fast", "极速"},
    {"Settings_EffortBalanced", "Balanced", "均衡"},
    {"Settings_EffortRecommended", "Recommended", "推荐"},
    {"Settings_EffortUltra", "Maximum", "极限"},
    {"Settings_AboutUpdates", "About & Updates", "关于与更新"},
    {"Settings_VersionFmt", "Version %s", "版本 %s"},
    {"Settings_CheckStoreUpdates", "Check Updates", "检测更新"},
    {"Settings_CheckingUpdates", "Checking...", "正在检查..."},
    {"Settings_DownloadUpdateFmt", "Download v%s", "下载 v%s"},
    {"Settings_UpdateAvailBadge", "v%s available", "有新版本 v%s"},
    {"Settings_OpenWebsite", "Official Website", "访问官网"},
    {"Settings_Subtitle", "Manage compression, hardware acceleration, and Explorer integration",
     "管理压缩偏好、硬件加速及系统集成"},
    {"Settings_BackTooltip", "Back to Workspace (Alt+Left / Esc)", "返回主界面 (Alt+Left / Esc)"},
    {"Stats_Title", "Storage Overview", "储存空间概览"},
    {"Stats_Subtitle", "Track space savings and lossless quality across your library",
     "全方位追踪照片体积瘦身成果与画质保障"},
    {"Stats_HeroLabel", "Cumulative Storage Saved", "已节省储存空间"},
    {"Stats_RawQualityBadge", "100% Original Quality", "100% 原始画质"},
    {"Stats_OccupiedFmt", "Used %s", "现占用 %s"},
    {"Stats_FreedFmt", "Freed %s", "已释放 %s"},
    {"Stats_EquivEmpty", "Compress photos to free up storage space", "压缩照片即可释放储存空间"},
    {"Stats_EquivSavedSome", "Space freed for more high-res photos",
     "已为您释放可观的高清照片存储空间"},
    {"Stats_CompressedOccupancy", "Compressed", "压缩后占用"},
    {"Stats_FreedSpace", "Freed Space", "已释放空间"},
    {"Stats_EquivPhotosFmt", "Enough space freed for ~%d more high-res photos",
     "相当于为您多腾出约 %d 张高清照片的拍摄空间"},
    {"Stats_EquivOnePhoto", "Enough space freed for ~1 more high-res photo",
     "相当于为您多腾出约 1 张高清照片的拍摄空间"},
    {"Stats_ProcessedPhotos", "Processed Photos", "已处理照片"},
    {"Stats_HistoryLabel", "Lifetime total", "历史累计处理"},
    {"Stats_PhotosFmt", "%d", "%d 张"},
    {"Stats_AvgSavings", "Average Savings", "平均缩减率"},
    {"Stats_AvgRatioSub", "Total size reduction", "总体积缩减比例"},
    {"Stats_AvgPerPhoto", "Avg Freed / Photo", "单张平均释放"},
    {"Stats_AvgPerPhotoSub", "Saved per photo", "每张节省空间"},
    {"Menu_Compress", "Compress to JXL with Tavrin", "用Tavrin瘦身为 JXL"},
    {"Menu_Restore", "Restore with Tavrin", "用Tavrin还原照片"},
    {"Error_DiskSpaceLow",
     "The drive has less than 500 MB free; free some space and retry. The original was kept.",
     "磁盘剩余空间不足 500 MB，请释放空间后重试。原文件已保留。"},
    {"Failure_Unknown",
     "Couldn't be converted; the original was kept. Copy the error details from the row's menu.",
     "无法处理，原文件已保留。可在此行的右键菜单中复制错误详情。"},
    {"Failure_NotAnImage", "This file isn't a picture that can be converted; it was kept.",
     "此文件不是可转换的图片，已保留原样。"},
    {"Failure_CmykJpeg", "CMYK JPEGs can't be converted without loss; the original was kept.",
     "CMYK 色彩的 JPEG 无法无损转换，原文件已保留。"},
    {"Failure_Damaged", "The file is cut short or damaged; the original was kept.",
     "文件不完整或已损坏，原文件已保留。"},
    {"Failure_SourceMissing", "The file is no longer there; it was moved or deleted after adding.",
     "文件已不在原处，添加后被移动或删除了。"},
    {"Failure_SourceUnreadable", "The file can't be read; check its permissions and retry.",
     "无法读取此文件，请检查权限后重试。"},
    {"Failure_FolderNotWritableFmt",
     "Cannot write to the folder %s; check its permissions and retry. The original was kept.",
     "无法写入文件夹 %s，请检查权限后重试。原文件已保留。"},
    {"Failure_DiskFull", "The disk is full; free some space and retry. The original was kept.",
     "磁盘已满，请释放空间后重试。原文件已保留。"},
    {"Failure_TooLarge", "The picture is too large to convert safely; the original was kept.",
     "图片过大，无法安全转换，原文件已保留。"},
    {"Failure_Unproven",
     "The result could not be proven to give back the original, so it was discarded; the "
     "original was kept.",
     "无法证明转换结果能完整还原原文件，结果已丢弃，原文件已保留。"},
    {"Failure_ChangedAfterProof",
     "The file changed while it was being converted; retry to convert it again. The original "
     "was kept.",
     "文件在转换过程中发生了变化，请重试。原文件已保留。"},
    {"Failure_ToolMissing",
     "The JPEG XL encoder (cjxl) is missing; install libjxl-tools and retry.",
     "缺少 JPEG XL 编码器（cjxl），请安装 libjxl-tools 后重试。"},
    {"Error_ToolNotFoundFmt", "%s tool not found", "未找到 %s 引擎"},
    {"Error_OpenFileFailedFmt", "Failed to open file: %s", "无法打开文件：%s"},
    {"Toast_MenuInstalled", "Context menu installed", "右键菜单安装成功"},
    {"Toast_MenuClassicOnly", "Classic context menu installed (Win11 top-level not registered)",
     "经典右键菜单已安装（Win11 第一层菜单未注册）"},
    {"Toast_MenuUninstalled", "Context menu uninstalled", "右键菜单已卸载"},
    {"Toast_UpdateUpToDateFmt", "You're up to date (v%s)", "当前已是最新版本 (v%s)"},
    {"Toast_UpdateAvailableFmt", "New version v%s available — click to download",
     "发现新版本 v%s，点击按钮前往下载"},
    {"Toast_UpdateCheckFailed", "Update check failed. Visit website to check.",
     "检查更新失败，请访问官网查看"},
};

// This desktop's words (file manager, trash) where the base texts use another platform's.
constexpr Message kPlatformOverrides[] = {
    {"Table_RevealInExplorer", "Show in File Manager", "在文件管理器中显示"},
    {"Context_ShowInExplorer", "Show in File Manager", "在文件管理器中显示"},
    {"Settings_StrategyTrash", "Move to Trash", "移入废纸篓"},
    {"Settings_DeleteConfirmMsg",
     "Original files will be permanently deleted right after verification without going to the "
     "Trash. This cannot be undone. Are you sure?",
     "开启后，照片压缩或还原成功后将直接从磁盘永久删除原文件，不经过废纸篓且无法恢复。确定要启用吗"
     "？"},
    {"Settings_Subtitle", "Manage compression preferences and hardware concurrency",
     "管理压缩偏好与硬件并发设置"},
};

// Adding files: the island while a folder is walked, and the toast that sums up each add.
constexpr Message kAddingMessages[] = {
    {"Island_AddingFmt", "Adding %s photos…", "正在添加 %s 张照片…"},
    {"Island_AddingOne", "Adding 1 photo…", "正在添加 1 张照片…"},
    {"Island_StopAdding", "Stop Adding", "停止添加"},
    {"Toast_AddedFmt", "%s added", "已添加 %s 项"},
    {"Toast_AddedSkippedFmt", "%s added, %s skipped (%s)", "已添加 %s 项，跳过 %s 项（%s）"},
    {"Toast_AddStoppedFmt", "Adding stopped: %s added", "已停止添加：已添加 %s 项"},
    {"Toast_NothingFound", "No photos found", "未找到照片"},
    {"Skip_TypeUnsupportedFmt", "%s is not supported", "不支持 %s"},
    {"Skip_TypesUnsupportedFmt", "%s are not supported", "不支持 %s"},
    {"Skip_NoExtension", "files without an extension", "无扩展名的文件"},
    {"Skip_ListSeparator", ", ", "、"},
    {"Skip_ReasonSeparator", "; ", "；"},
    {"Skip_JxlOnCompress", "JPEG XL files go in the Restore list",
     "JPEG XL 文件请在还原模式下添加"},
    {"Skip_PhotoOnRestore", "JPEG and PNG files go in the Compress list",
     "JPEG 和 PNG 文件请在压缩模式下添加"},
    {"Skip_AlreadyListed", "already in the list", "已在列表中"},
};

// The desktop notification at the end of a batch that ran while the window was in the back.
constexpr Message kBatchEndMessages[] = {
    {"Notify_CompressTitle", "Compression finished", "压缩完成"},
    {"Notify_RestoreTitle", "Restoring finished", "还原完成"},
    {"Notify_CompressedFmt", "%s photos compressed, %s saved", "已压缩 %s 张照片，节省 %s"},
    {"Notify_CompressedOneFmt", "1 photo compressed, %s saved", "已压缩 1 张照片，节省 %s"},
    {"Notify_RestoredFmt", "%s photos restored", "已还原 %s 张照片"},
    {"Notify_RestoredOne", "1 photo restored", "已还原 1 张照片"},
    {"Notify_SkippedFmt", "%s skipped", "%s 张已跳过"},
    {"Notify_FailedFmt", "%s failed", "%s 张失败"},
};

// Adds to the two tables passed in without clearing them, so several arrays can be gathered in one
// pair. The span takes its length from the array, so a new row needs no count updated anywhere.
// Both tables receive every row, which keeps their sets of keys equal.
void addMessages(MessageTable& english, MessageTable& chinese, std::span<const Message> messages) {
  for (const Message& m : messages) {
    // Keys must stay unique across the arrays that share a table: in a standard map, emplace
    // leaves an entry already there untouched, so a second row with the same key would not replace
    // the first. Different wording for this platform belongs in kPlatformOverrides instead.
    english.emplace(m.key, m.english);
    chinese.emplace(m.key, m.chinese);
  }
}
}  // namespace

// Returns the same object on every call, so callers can keep the reference instead of copying the
// tables. It is const: texts cannot be changed at run time.
const Catalogue& MessageCatalogue() {
  // The lambda lets a const object be filled in several steps. A local static is initialised once,
  // on the first call, and threads arriving meanwhile wait until it is complete; later calls skip
  // the work.
  static const Catalogue catalogue = [] {
    Catalogue c;
    // Each array needs its own call here: the keys of one that is declared but not added never
    // reach the catalogue. The order of these three calls doesn't matter as long as no key is
    // repeated among them.
    addMessages(c.english, c.chinese, kBaseMessages);
    // The separators in this group are messages as well, because punctuation differs: English uses
    // a comma and a space where Chinese uses "、". Toast_AddedSkippedFmt filled with "12", "3" and
    // "already in the list" reads "12 added, 3 skipped (already in the list)".
    addMessages(c.english, c.chinese, kAddingMessages);
    // Rows for one and for many differ in their arguments too. Notify_CompressedFmt takes the
    // count and the amount, so "12" and "34 MB" give "12 photos compressed, 34 MB saved", while
    // Notify_CompressedOneFmt takes the amount alone; given both, it would print the count as the
    // amount saved.
    addMessages(c.english, c.chinese, kBatchEndMessages);
    // Kept apart from the base tables, so both wordings remain available: Settings_StrategyTrash
    // is "Move to Recycle Bin" in english and "Move to Trash" in englishOverride. Every key
    // overridden here also exists in kBaseMessages. A changed conversion in a base text has to be
    // repeated in its override, since the same arguments must fit either one.
    addMessages(c.englishOverride, c.chineseOverride, kPlatformOverrides);
    return c;
  }();
  return catalogue;
}

}  // namespace tavrin
