#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/OVDialogCF.h"
#include "platform/core/Variant.h"

class TBitBtn;
class TStringAlignGrid;

// A portal user: number and name.
using TPortalUser = std::pair<std::string, std::string>;

// The picker of one portal user: a grid of numbers and names, selected by
// whole rows.
class TfrmPortalUser : public TfrmOVDialog {
  TANDREL_CLASS(TfrmPortalUser, TfrmOVDialog)

  explicit TfrmPortalUser(TComponent* AOwner);
  ~TfrmPortalUser() override;

  TStringAlignGrid* grUser = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TBitBtn* BitBtn2 = nullptr;

  // [number, name] of the current row, taken whenever the dialog closes.
  Variant SelectedUser;

  // One row a user, below the header row.
  void SetUsers(const std::vector<TPortalUser>& Users);

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // A double click on a user picks it as OK does.
  void grUserDblClick(TObject* Sender);
};

// Opens the picker modally on Users; true with the chosen user on OK, false
// (and Selected empty) on Cancel or when there is no user to offer.
bool PickPortalUser(TComponent* Owner, const std::vector<TPortalUser>& Users, TPortalUser& Selected);
