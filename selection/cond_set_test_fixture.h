#pragma once
// Test helpers of the condition-set store (header only): a data folder with
// the window's model over it, scripted dialogs, a chosen list made in code
// and a digest of what the store holds as an opening reads it.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/password_hash.h"
#include "selection/cond_set_talk.h"
#include "store/quote_test_fixture.h"

namespace velmo::selection::testing_support {

// Condition k of a made list: type k % 30, its number in P1.
inline store::CondRec MadeCond(int k) {
  store::CondRec c;
  c.Type = static_cast<std::int16_t>(k % 30);
  c.P = {static_cast<std::int16_t>(k), 5, 10, 3, 0};
  c.Options = {1, 1, 1};
  c.Join = 1;
  return c;
}

// What an opening of the store reads: every line, whether it has a check,
// and its set's records.
inline std::string StoreDigest(const DataRoot& root) {
  CondSetStore s(root, kLeastPasswordHashCost);
  s.Open();
  std::string d;
  for (const CondSetEntry& e : s.Sets()) {
    d += CondSetLine(e.Rec) + (e.Check.empty() ? "|-|" : "|c|");
    for (const store::CondRec& c : s.ReadSet(e.Rec.Number)) {
      d += std::to_string(c.Type) + "," + std::to_string(c.P[0]) + ";";
    }
    d += "\n";
  }
  return d;
}

struct TalkFixture {
  store::testing_support::TempRoot t;
  ScriptedDialogs dialogs;
  std::shared_ptr<PasswordRetryDelay> retry = std::make_shared<PasswordRetryDelay>();
  std::vector<std::chrono::milliseconds> waits;
  SelDialogState sel;
  std::unique_ptr<CondSetTalk> w;

  TalkFixture() {
    retry->Sleep = [this](std::chrono::milliseconds ms) { waits.push_back(ms); };
    Reopen();
  }
  // The window made anew (its lists read again).
  void Reopen() {
    w = std::make_unique<CondSetTalk>(t.root(), dialogs, retry, kLeastPasswordHashCost);
    w->Form_Create();
  }
  void Choose(int n, int first = 0) {
    sel.Chosen.ChosenCount = n;
    for (int k = 0; k < n; ++k) sel.Chosen.ChosenConds[static_cast<std::size_t>(k)] = MadeCond(first + k);
  }
  // "确认保存" in save mode with these boxes.
  bool Save(const std::string& number, const std::string& name, const std::string& password = {}) {
    w->Show(TalkMode::Save);
    w->TxtSavIdx = number;
    w->TxtSavName = name;
    w->ChkSav_Click(!password.empty());
    w->TxtSavMima = password;
    return w->CmdSavOk_Click(sel);
  }
  // The line of set `number` selected in LstLoad; false when it is not there.
  bool Select(int number) {
    w->Show(TalkMode::Load);
    char head[8];
    std::snprintf(head, sizeof head, "%05d", number);
    for (std::size_t i = 0; i < w->LstLoad.size(); ++i)
      if (w->LstLoad[i].rfind(head, 0) == 0) {
        w->LstLoadIndex = static_cast<int>(i);
        return true;
      }
    w->LstLoadIndex = -1;
    return false;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const DialogPrompt& p : dialogs.prompts()) out.push_back(p.text);
    return out;
  }
  std::string LastText() const { return dialogs.prompts().empty() ? "" : dialogs.prompts().back().text; }
};

}  // namespace velmo::selection::testing_support
