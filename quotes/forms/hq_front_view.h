#pragma once
// HqFrontView: the quote window as the receive loop's window in front.  The
// quote-table members forward to a FrmHq (its display list, page rows, row
// routines and index strip); ActiveView comes from WindowLinks, so the loop
// redraws the table only while it is the window in front.  The chart, detail
// and multi-stock members keep the "no such window" defaults until those
// windows exist.
//
// The receive loop finds a received security's page row by code and market
// together (receive/quote_intake.cpp), so two rows sharing a code (the index
// 000001 and the Shenzhen 000001) are told apart.
#include "receive/receive_hooks.h"
#include "quotes/window_links.h"

namespace velmo::quotes {

class FrmHq;

class HqFrontView : public receive::FrontView {
 public:
  HqFrontView(FrmHq& hq, const WindowLinks& links) : hq_(hq), links_(links) {}

  std::uint8_t ActiveView() const override;

  int VisibleRows() const override;
  int ShownTop() const override;
  int ShownCount() const override;
  int ShownListRow(int position) const override;
  int SelectedRow() const override;
  void hqonecls(int pageRow) override;
  void hqonecls1(int pageRow) override;
  void hqdspone(int pageRow) override;
  void HqPicRefresh() override;
  void hqalldsp() override;
  void hqdisp() override;
  int IndexStripRow(int line) const override;
  void ZsOneDsp(int line) override;

 private:
  FrmHq& hq_;
  const WindowLinks& links_;
};

}  // namespace velmo::quotes
