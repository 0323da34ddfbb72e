/*
 * Builds a completion notice's title and body from a claimed run and its result, with the labels
 * taken from one of three word sets chosen by code page. The body is one "Label: value" line per
 * field, each ending in a newline.
 */
#include "suite/appserver/NoticeTexts.h"

#include "platform/core/DateUtils.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobQueue.h"

namespace {

struct TWords {
  const char* Job;
  const char* Finished;
  const char* Failed;
  const char* Program;
  const char* Company;
  const char* Database;
  const char* SubmittedBy;
  const char* Run;
  const char* Started;
  const char* Ended;
  const char* Status;
  const char* Messages;
  const char* NextRun;
};

const TWords Simplified{"作业", "处理完毕", "处理失败", "程序", "公司", "数据库", "提交人", "运行编号",
                        "开始",  "结束",     "状态",     "信息", "下次运行"};
const TWords Traditional{"作業", "處理完畢", "處理失敗", "程式", "公司", "資料庫", "提交人", "執行編號",
                         "開始", "結束",     "狀態",     "訊息", "下次執行"};
const TWords English{"Job",   "finished", "failed", "Program", "Company",  "Database", "Submitted by", "Run",
                     "Started", "Ended",  "Status", "Messages", "Next run"};

// 936 and 950 pick the Chinese sets; any other code page, an empty one included, gets English.
const TWords& WordsFor(const std::string& CodePage) {
  if (CodePage == "936") return Simplified;
  if (CodePage == "950") return Traditional;
  return English;
}

}  // namespace

TNoticeText NoticeText(const TClaimedRun& Run, const TRunResult& Result, const std::string& CodePage) {
  const TWords& W = WordsFor(CodePage);
  // Only JobStatus::Done reads as finished; every other result status is reported as failed.
  const char* Outcome = Result.Status == JobStatus::Done ? W.Finished : W.Failed;
  TNoticeText Text;
  // For example job 42 of program X that failed gets the English title "Job 42 (X) failed".
  Text.Title = std::string(W.Job) + " " + Run.JobNumber + " (" + Run.ProgramID + ") " + Outcome;
  auto Line = [&](const char* Label, const std::string& Value) { Text.Body += std::string(Label) + ": " + Value + "\n"; };
  Line(W.Job, Run.JobNumber);
  Line(W.Program, Run.ProgramID);
  Line(W.Company, Run.CompanyCode);
  Line(W.Database, Run.DatabaseCode);
  Line(W.SubmittedBy, Run.UserCode);
  Line(W.Run, Run.RunNumber);
  Line(W.Started, FormatDateTime("yyyy/mm/dd hh:nn:ss", Result.Started));
  Line(W.Ended, FormatDateTime("yyyy/mm/dd hh:nn:ss", Result.Ended));
  Line(W.Status, Outcome);
  // The messages and next-run lines are added only when there is something to show; the next run
  // is given to the minute.
  if (!Result.ErrorText.empty()) Line(W.Messages, Result.ErrorText);
  if (Result.NextRun) Line(W.NextRun, FormatDateTime("yyyy/mm/dd hh:nn", *Result.NextRun));
  return Text;
}
