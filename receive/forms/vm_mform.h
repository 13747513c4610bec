#pragma once
// vmMForm: the start-up form.  Its load runs the start-up (RunStartup,
// receive/startup.h); then it stays for the whole run as the status strip, a
// frameless window on top of the others along the bottom of the screen, with
// the six panes Pic(0)..Pic(5) (receive/status_bar.h) and the receive timer
// Timer1 (3 ms, receive/receive_timer.h).
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <QTimer>
#include <QWidget>

#include "platform/forms/picture_box.h"
#include "receive/day_job.h"
#include "receive/forms/frm_init.h"
#include "receive/receive_state.h"
#include "receive/startup.h"
#include "receive/status_bar.h"

namespace velmo::receive {

inline constexpr int kTimer1IntervalMs = 3;

class vmMForm final : public QWidget, public StartupWindows {
 public:
  // `start`, `receive` and `events` must outlive the form; `events` reach
  // the windows in front and the keyboard wizard, and are read when the
  // events come (so they may be filled after the form is made).
  vmMForm(StartupEnv& start, ReceiveEnv& receive, const StripEventHooks& events);
  ~vmMForm() override;

  // The start-up.  False when another copy runs: the message was shown and
  // the strip unloaded, so the program ends.
  bool Form_Load(const StartupHooks& hooks);
  // The focus back to the window ActiveView names.
  void Form_Activate();
  // Digits of the digit row and the keypad open the keyboard wizard.
  void Form_KeyDown(int keyCode, int shift);
  // Ends the program at once: the event loop ends whatever the other windows
  // would answer to a close.
  void Form_Unload();
  // One receive tick.
  void Timer1_Timer();

  // ReceiveHooks::PrintStatus: clears pane `pane` and prints the segments.
  // Panes outside 0..5 are ignored.
  void PrintStatus(int pane, std::span<const StatusSegment> text);
  // ReceiveHooks::StandingEvent: `text` stands in EventsText until it is
  // ended (empty), whatever the pane shows meanwhile; its end clears the
  // pane where the pane still shows it.
  void StandingEvent(std::string_view text);
  // What the events pane holds whole, however much of it the pane shows: its
  // last event, the standing line when another has taken the pane, then the
  // start-up's notices one a line.  Its tooltip, and the message box a click
  // on it brings.
  std::string EventsText() const;
  // Timer1 as the day commands stop and start it.
  ReceiveTimerHooks TimerHooks();
  // The progress box of the start-up, also shown by the exit save.
  Frminit& InitBox() { return *initBox_; }

  // Controls under their names.
  std::array<PictureBox*, kStatusPanes> Pic{};
  QTimer* Timer1;

  // StartupWindows.
  double ScreenWidth() const override;
  double ScreenHeight() const override;
  void UnloadStrip() override;
  void ShowStripTopmost() override;
  void SetStripFont(const std::string& face) override;
  double StripTextHeight() const override;
  void PlaceStrip(const StripPlace& place) override;
  void SetBusyPointer(bool busy) override;
  void ShowInitBox() override;
  void UnloadInitBox() override;
  StatusStripView& Strip() override { return panes_; }
  void EnableTimer() override;

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  static void EndEventLoop();
  void ShowEventsText();

  // The panes as the strip's layout and drawing see them (twips).
  class Panes final : public StatusStripView {
   public:
    explicit Panes(vmMForm& form) : form_(form) {}
    Canvas& Pic(int pane) override;
    double StripWidth() const override;
    double StripHeight() const override;
    void PlacePic(int pane, double left, double top, double width, double height) override;
    void SetPicVisible(int pane, bool visible) override;
    void KeepNotices(std::string_view lines) override;

   private:
    vmMForm& form_;
  };

  StartupEnv& start_;
  ReceiveEnv& receive_;
  const StripEventHooks& events_;
  Panes panes_{*this};
  std::unique_ptr<Frminit> initBox_;
  bool busy_ = false;
  std::string lastEvent_;  // the events pane's last print, whole
  std::string standing_;   // a line that stands while its state lasts
  std::string notices_;    // the start-up's notices, one a line
};

}  // namespace velmo::receive
