#pragma once

// The recipients dialog acted out: an initialized test form as the owner
// (the manager doubles answer its lookups and checks), and scripts that
// play the user in the recipients dialog and the portal-user picker each
// time one of them waits for the user.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/OvNotify.h"
#include "framework/PortalUser.h"
#include "platform/ui/AlignGrid.h"
#include "platform/ui/Buttons.h"
#include "tests/framework/BaseGeneTestSupport.h"

namespace frameworktest {

using TNotifyStep = std::function<void(TfrmNotify&)>;
using TPickerStep = std::function<void(TfrmPortalUser&)>;

class TNotifyFixture : public TBaseGeneFixture {
 protected:
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    OpenForm();
    // The job asks for the lookup window, which the recipients dialog uses.
    Form->LookupFlags = 4;
    Form->CreateLookupWindow();
    for (const char* User : {"U01", "U02", "U03", "U07"}) State->Records["ORVMA " + std::string(User)] = VarArrayOf({Variant(User)});
    THeadlessDriver::SetModalHandler([this](TCustomForm& Form) { PlayUser(Form); });
  }

  // Opens the dialog on Current and plays the queued steps; a dialog still
  // waiting when they are used up is cancelled.
  std::string Pick(const std::string& Current, const std::string& PortalEnabled = "N",
                   const std::string& Address = "") {
    return PickRecipients(Form.get(), Current, PortalEnabled, Address);
  }

  // Types Texts into the row's cells from the first column on, as a user
  // does ('' leaves a cell alone).
  static void TypeRow(TfrmNotify& D, int Row, const std::vector<std::string>& Texts) {
    for (size_t Col = 0; Col < Texts.size(); ++Col) {
      if (Texts[Col].empty()) continue;
      ASSERT_TRUE(D.grReceive->FocusCell(static_cast<int>(Col), Row));
      THeadlessDriver::TypeText(Texts[Col]);
    }
  }
  static std::vector<std::string> RowCells(const TfrmNotify& D, int Row) {
    std::vector<std::string> Cells;
    for (int Col = 0; Col < D.grReceive->ColCount(); ++Col) Cells.push_back(D.grReceive->Cells(Col, Row));
    return Cells;
  }
  static void ClickOk(TfrmNotify& D) { THeadlessDriver::Click(D.BitBtn1); }
  static void ClickCancel(TfrmNotify& D) { THeadlessDriver::Click(D.BitBtn2); }

  std::deque<TNotifyStep> NotifySteps;
  std::deque<TPickerStep> PickerSteps;
  // What the picker showed each time: its rows below the header.
  std::vector<std::vector<TPortalUser>> PickerShown;

 private:
  void PlayUser(TCustomForm& Form) {
    if (auto* Picker = dynamic_cast<TfrmPortalUser*>(&Form)) {
      if (PickerShown.size() < 50) {
        std::vector<TPortalUser> Rows;
        for (int Row = 1; Row < Picker->grUser->RowCount(); ++Row)
          Rows.emplace_back(Picker->grUser->Cells(0, Row), Picker->grUser->Cells(1, Row));
        PickerShown.push_back(std::move(Rows));
      }
      if (PickerSteps.empty()) return Picker->SetModalResult(mrCancel);
      TPickerStep Step = std::move(PickerSteps.front());
      PickerSteps.pop_front();
      return Step(*Picker);
    }
    if (auto* Notify = dynamic_cast<TfrmNotify*>(&Form)) {
      if (NotifySteps.empty()) return Notify->SetModalResult(mrCancel);
      TNotifyStep Step = std::move(NotifySteps.front());
      NotifySteps.pop_front();
      return Step(*Notify);
    }
    Form.SetModalResult(mrCancel);
  }
};

}  // namespace frameworktest
