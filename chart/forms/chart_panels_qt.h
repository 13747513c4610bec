#pragma once
// The classic-analysis panels' controls on a chart window, and what the
// toolbar's commands do to the window beyond ChartForm: the rows of PicOX
// (CmdOX "关闭"; PicCk: "输入天数：", TxtCk, CmdCk "确认"; PicOX1: "格值:", TxtGz,
// "跳格:", TxtTg, "基值:", TxtJz, OXUpDown, CmdGz "确认" and its hint) and the
// contents of FrmeRoll (LabRoll, CmdRoll and CmdFB "关闭", LstRoll, PicFB with
// Labfb).  The boxes' events run the panels' logic; the four text boxes are
// the window's input boxes, so keys typed there stay there.
#include <QObject>
#include <QPointer>

#include "chart/chart_tools.h"
#include "chart/forms/frm_kline.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QWidget;

namespace velmo::chart {

class ChartPanelsQt final : public QObject, public ToolsForm {
 public:
  // Made on `window` (and destroyed with it).
  ChartPanelsQt(frmKline& window, ToolsEnv env);

  frmKline* Window() const { return window_.data(); }
  QListWidget* LstRoll() const { return lstRoll_; }
  PictureBox* PicFB() const { return picFB_; }

  // ToolsForm.
  void PopupMenu(std::string_view menu) override;
  void CloseWindow() override;
  void ClearF10Text() override;
  void ShowPart(ToolPart p, bool shown) override;
  void SetText(ToolPart p, const std::string& text) override;
  std::string Text(ToolPart p) const override;
  void Focus(ToolPart p) override;
  PaneBox PartBox(ToolPart p) const override;
  void PlacePart(ToolPart p, float left, float top) override;
  void PlacePicOX(const PaneBox& box) override;
  Canvas* PicOXCanvas() override;
  PaneBox FrmeRollBox() const override;
  void PlaceFrmeRoll(float left, float top) override;
  void SetFrmeRoll(std::string_view caption, double points) override;
  void SetLabRoll(const std::string& caption) override;
  void SetListFont(double points, bool bold) override;
  void SetLabfb(std::string_view caption, double points, std::int32_t fore, std::int32_t back) override;

 protected:
  // Enter in a box is the box's own: TxtCk confirms its days, the others
  // take it as nothing; it never goes on to the window's keys.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* Part(ToolPart p) const;
  void Shown();

  QPointer<frmKline> window_;
  ToolsEnv env_;
  QPushButton* cmdOX_ = nullptr;
  QWidget* picCk_ = nullptr;
  QLineEdit* txtCk_ = nullptr;
  QPushButton* cmdCk_ = nullptr;
  QWidget* picOX1_ = nullptr;
  QLineEdit* txtGz_ = nullptr;
  QLineEdit* txtTg_ = nullptr;
  QLineEdit* txtJz_ = nullptr;
  QSpinBox* oxUpDown_ = nullptr;
  QPushButton* cmdGz_ = nullptr;
  QLabel* labRoll_ = nullptr;
  QPushButton* cmdRoll_ = nullptr;
  QPushButton* cmdFB_ = nullptr;
  QListWidget* lstRoll_ = nullptr;
  PictureBox* picFB_ = nullptr;
  QLabel* labfb_ = nullptr;
};

}  // namespace velmo::chart
