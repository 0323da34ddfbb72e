/*
 * Shows portal users, code and name, in a two-column grid and returns the one picked.
 * PickPortalUser creates the dialog, fills it with SetUsers before ShowModal, and reads
 * SelectedUser only when the dialog ends with mrOk; a double click on the grid ends it that way.
 * FormClose copies the current row's two cells into SelectedUser on each close, so on OK it holds
 * the row under the cursor.
 */
#include "framework/PortalUser.h"

#include "platform/rtti/Publish.h"
#include "platform/ui/AlignGrid.h"
#include "platform/ui/Buttons.h"

TANDREL_PUBLISH(TfrmPortalUser) {
  Info.Field("grUser", &TfrmPortalUser::grUser);
  Info.Field("BitBtn1", &TfrmPortalUser::BitBtn1);
  Info.Field("BitBtn2", &TfrmPortalUser::BitBtn2);
  Info.Method<&TfrmPortalUser::FormCreate>("FormCreate");
  Info.Method<&TfrmPortalUser::FormClose>("FormClose");
  Info.Method<&TfrmPortalUser::grUserDblClick>("grUserDblClick");
}

TfrmPortalUser::TfrmPortalUser(TComponent* AOwner) : TfrmOVDialog(AOwner) {}

TfrmPortalUser::~TfrmPortalUser() = default;

void TfrmPortalUser::FormCreate(TObject* Sender) {
  TfrmOVDialog::FormCreate(Sender);
  const char* const Headers[] = {"用户编号", "用户名称"};
  for (int Col = 0; Col < 2; ++Col) {
    std::string Header;
    GetPhrase("TfrmPortalUser", "Cells" + std::to_string(Col) + "0", Header, true, Headers[Col]);
    grUser->SetCells(Col, 0, Header);
  }
}

void TfrmPortalUser::SetUsers(const std::vector<TPortalUser>& Users) {
  // One row per user plus the header: three users make four rows.
  grUser->SetRowCount(static_cast<int>(Users.size()) + 1);
  for (size_t I = 0; I < Users.size(); ++I) {
    grUser->SetCells(0, static_cast<int>(I) + 1, Users[I].first);
    grUser->SetCells(1, static_cast<int>(I) + 1, Users[I].second);
  }
}

void TfrmPortalUser::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
  // Runs on cancel too; PickPortalUser then ignores the stored pair.
  SelectedUser = VarArrayOf({Variant(grUser->Cells(0, grUser->Row())), Variant(grUser->Cells(1, grUser->Row()))});
}

void TfrmPortalUser::grUserDblClick(TObject* /*Sender*/) { SetModalResult(mrOk); }

bool PickPortalUser(TComponent* Owner, const std::vector<TPortalUser>& Users, TPortalUser& Selected) {
  // Cleared first, so an empty list or a cancel leaves an empty pair.
  Selected = {};
  // Without a user row the current row would be the header.
  if (Users.empty()) return false;
  auto* Dialog = CreateForm<TfrmPortalUser>(Owner);
  bool Picked = false;
  try {
    Dialog->SetUsers(Users);
    if (Dialog->ShowModal() == mrOk) {
      Selected = {Dialog->SelectedUser.GetElement(0).AsString(), Dialog->SelectedUser.GetElement(1).AsString()};
      Picked = true;
    }
  } catch (...) {
    // The dialog is freed on both paths and the exception is rethrown unchanged.
    Dialog->Free();
    throw;
  }
  Dialog->Free();
  return Picked;
}
