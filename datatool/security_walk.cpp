/*
 * Walks the snapshot's securities and lets a caller's routine decide, file by file, which bars
 * stay. Each record ends in one counter of the report or in a queued replacement, and queued files
 * are counted when their group is committed. Until then the disk still holds the old file.
 */
#include "datatool/security_walk.h"

#include <unordered_set>

#include "datatool/security_files.h"
#include "platform/events.h"
#include "platform/record_file.h"
#include "platform/record_image.h"

namespace velmo::datatool {

WalkReport WalkSecurityBarFiles(ToolEnv& env, store::BarFileKind kind, const BarFileRewrite& rewrite) {
  WalkReport rep;
  auto securities = ReadSnapshotSecurities(env.root);
  if (!securities) {
    rep.status = securities.status();
    return rep;
  }
  std::unordered_set<std::string> handled;
  EventPace pace;  // the file in work and the event loop (the stop button) every 50 ms
  // The files replaced in groups that share their syncs, and what each of
  // the group in work drops.
  RewriteBatch batch;
  struct Dropped {
    std::int64_t bars;
    bool partRecord;
  };
  std::vector<Dropped> pending;
  // Results are matched to pending by position, so an entry may be added to pending only after
  // batch.Add succeeded, and both must be emptied together.
  const auto commit = [&] {
    const std::vector<Status> done = batch.Commit();
    for (std::size_t i = 0; i < done.size(); ++i) {
      if (!done[i]) {
        ++rep.FilesFailed;
        continue;
      }
      ++rep.FilesRewritten;
      rep.BarsDropped += pending[i].bars;
      if (pending[i].partRecord) ++rep.PartRecordsDropped;
    }
    pending.clear();
  };
  for (const SnapshotSecurity& s : securities.value()) {
    if (env.tool.StopFlag == 1) {
      rep.Stopped = true;
      break;
    }
    ++rep.Securities;
    const std::optional<std::string> sys = ToolBarFilePath(kind, s.Market, s.Code);
    if (!sys) {
      ++rep.NoFileName;
      if (pace.Due()) DoEvents();
      continue;
    }
    const fs::path path = env.root.Resolve(*sys);
    if (pace.Due()) {
      env.labels.SetLabel2(path.string());
      DoEvents();
    }
    // Keyed by path because market codes 17 and 18 with one code share a file. The path is entered
    // before reading, so a missing or failed file is not tried again.
    if (!handled.insert(path.string()).second) {
      ++rep.Repeats;
      continue;
    }
    if (!FileExists(path)) {
      ++rep.FilesMissing;
      continue;
    }
    auto data = store::ReadBarFile(path);
    if (!data) {
      ++rep.FilesFailed;
      continue;
    }
    const std::vector<store::BarRec>& bars = data->Records;
    std::optional<std::vector<store::BarRec>> kept = rewrite(bars);
    const bool partRecord = data->Scan.SkippedBytes > 0;
    // Equal counts are taken as equal contents: a routine that altered a bar without dropping any
    // would have its change ignored.
    if (!kept || (!partRecord && kept->size() == bars.size())) {
      ++rep.FilesUntouched;
      continue;
    }
    if (!batch.Add(path, EncodeRecordImage<store::BarRec, store::kBarRecSize>(*kept, store::encodeBarRec))) {
      ++rep.FilesFailed;
      continue;
    }
    pending.push_back({static_cast<std::int64_t>(bars.size()) - static_cast<std::int64_t>(kept->size()), partRecord});
    if (batch.size() >= kRewriteBatchFiles) commit();
  }
  commit();  // the group in work, also when the walk was stopped
  if (rep.Stopped) rep.NotReached = static_cast<int>(securities->size()) - rep.Securities;
  return rep;
}

}  // namespace velmo::datatool
