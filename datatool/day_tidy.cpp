#include "datatool/day_tidy.h"

#include <cmath>
#include <string>

#include "datatool/tool_prompts.h"
#include "platform/events.h"

namespace velmo::datatool {

namespace {

bool PriceInRange(float p) { return !std::isnan(p) && p >= 0.0f && p <= kMaxBarPrice; }

}  // namespace

bool DayBarPassesTidy(const store::BarRec& bar, std::int32_t deleteDate) {
  return bar.Date != deleteDate && bar.Date >= kTidyFirstDate && bar.Date <= kTidyLastDate &&
         PriceInRange(bar.High) && PriceInRange(bar.Low) && PriceInRange(bar.Close) && PriceInRange(bar.Open);
}

WalkReport TidyDayData(ToolEnv& env, std::int32_t deleteDate) {
  return WalkSecurityBarFiles(env, store::BarFileKind::Day, [deleteDate](const std::vector<store::BarRec>& bars) {
    std::vector<store::BarRec> kept;
    kept.reserve(bars.size());
    for (const store::BarRec& b : bars)
      if (DayBarPassesTidy(b, deleteDate)) kept.push_back(b);
    return std::optional<std::vector<store::BarRec>>(std::move(kept));
  });
}

std::string WalkProblemsText(const WalkReport& rep) {
  std::string text;
  if (!rep.status.ok()) text += "\r\n\r\n无法读取行情快照文件 \\nhq\\hqsnap.bin，没有处理任何文件";
  if (rep.FilesFailed > 0)
    text += "\r\n\r\n有 " + std::to_string(rep.FilesFailed) + " 个文件无法读出或写入，保持原样";
  // Stopped with the stop button: the closing notice says the run did not
  // get through, and how much is left for the next run.
  if (rep.Stopped && rep.NotReached > 0)
    text += "\r\n\r\n已中途退出，还有 " + std::to_string(rep.NotReached) + " 个证券的文件未处理";
  return text;
}

MaintenanceOutcome Command6_Click(ToolEnv& env) {
  const std::optional<std::int64_t> d = AskWholeNumber(env.dialogs, kDayTidyPrompt, kDayTidyPromptTitle);
  if (!d || *d < 0) return MaintenanceOutcome::Cancelled;
  env.tool.StopFlag = 0;
  env.ShowDataCnel(true);
  env.labels.SetLabel1(kDayTidyRunning);
  const WalkReport rep = TidyDayData(env, static_cast<std::int32_t>(*d));
  env.labels.SetLabel2("");
  env.labels.SetLabel3("");
  env.labels.SetLabel1("");
  env.dialogs.MsgBox(kDayTidyDone + WalkProblemsText(rep), MsgBoxButtons::OK, kDayTidyDoneTitle);
  env.tool.StopFlag = 0;
  env.ShowDataCnel(false);
  return rep.status.ok() && rep.FilesFailed == 0 ? MaintenanceOutcome::Done : MaintenanceOutcome::Failed;
}

}  // namespace velmo::datatool
