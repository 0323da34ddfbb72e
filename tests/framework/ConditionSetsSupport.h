/*
 * Helpers that drive a TfrmQvxSets form as its user would. Fill and Scramble put every condition
 * into two different states, and ExpectFilled checks that Fill's state has come back. A test can
 * therefore fill, save, scramble, reopen and verify. ItemNamed locates list items by caption for
 * Pick, Rename and the tests. Save and Rename make the same calls the form's naming dialog and
 * in-place editor make. An ASSERT failing inside Pick or Rename returns from the helper only, not
 * from the calling test.
 */
#pragma once

// Acting on the saved condition sets of a TfrmQvxSets form as a user does:
// filling and changing its conditions, saving, picking and renaming sets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/SelectPanel.h"
#include "platform/core/Classes.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/InplaceEdit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MaskEdit.h"
#include "tests/framework/QvxSetsForm.h"

namespace frameworktest {

// Every condition filled.
inline void Fill(TfrmQvxSets* F) {
  // Dates are written in the "/" layout. ExpectFilled takes the expected texts as parameters, so a
  // form with another date layout can be checked.
  F->meDate->SetText("2024/02/05");
  F->spDate->edBegin->SetText("2024/01/01");
  F->spDate->edFinal->SetText("2024/01/31");
  F->spCust->ClearList();
  F->spCust->ListBox->AddRow({"C01"});
  F->spCust->ListBox->AddRow({"C02"});
  F->chkAll->SetChecked(true);
  F->cboKind->SetItemIndex(1);
  // The semicolon and quotes check that the values text carries them through unchanged.
  F->edNote->SetText("备注;\"急\"");
  // User choice is switched off, so spArea keeps a discrete list of rows rather than range edits.
  F->spArea->SetUserChoice(false);
  F->spArea->ClearList();
  F->spArea->ListBox->AddRow({"A1"});
  F->meMonth->SetText("2024/03");
}
// Every condition changed away from Fill's values.
inline void Scramble(TfrmQvxSets* F) {
  F->meDate->SetText("");
  F->spDate->edBegin->SetText("");
  F->spDate->edFinal->SetText("");
  F->spCust->ClearList();
  F->chkAll->SetChecked(false);
  // Index 2 differs from Fill's 1, and every other value here also differs from Fill's.
  F->cboKind->SetItemIndex(2);
  F->edNote->SetText("other");
  F->spArea->SetUserChoice(true);
  F->spArea->ClearList();
  F->meMonth->SetText("");
}
inline void ExpectFilled(TfrmQvxSets* F, const std::string& Date, const std::string& Begin, const std::string& End,
                         const std::string& Month) {
  EXPECT_EQ(F->meDate->Text(), Date);
  EXPECT_EQ(F->spDate->edBegin->Text(), Begin);
  EXPECT_EQ(F->spDate->edFinal->Text(), End);
  // RowsText ends every row with \x04, the last row included.
  EXPECT_EQ(F->spCust->RowsText(), "C01\x04" "C02\x04");
  EXPECT_TRUE(F->chkAll->Checked());
  EXPECT_EQ(F->cboKind->ItemIndex(), 1);
  EXPECT_EQ(F->edNote->Text(), "备注;\"急\"");
  EXPECT_FALSE(F->spArea->UserChoice());
  EXPECT_EQ(F->spArea->RowsText(), "A1\x04");
  EXPECT_EQ(F->meMonth->Text(), Month);
}

inline TListItem* ItemNamed(TfrmQvxSets* F, const std::string& Caption) {
  // The scan returns the first item with the caption, so with duplicate captions the later items
  // are never found; it returns nullptr when no item matches.
  for (int I = 0; I < F->lstCondition->Items()->Count(); ++I)
    if (F->lstCondition->Items()->Item(I)->Caption() == Caption) return F->lstCondition->Items()->Item(I);
  return nullptr;
}
inline std::vector<std::string> Captions(TfrmQvxSets* F) {
  std::vector<std::string> Result;
  for (int I = 0; I < F->lstCondition->Items()->Count(); ++I)
    Result.push_back(F->lstCondition->Items()->Item(I)->Caption());
  return Result;
}
// Saves as the naming dialog's caller does: save, then list anew.
inline bool Save(TfrmQvxSets* F, const std::string& Name, bool Replace = false) {
  // The list is reloaded whether or not the save succeeded, so it always shows what the server
  // holds.
  const bool Saved = F->SaveConditionSet(F->SavedFieldList, Name, Replace);
  F->LoadConditionSets();
  return Saved;
}
inline void Pick(TfrmQvxSets* F, const std::string& Caption) {
  TListItem* Item = ItemNamed(F, Caption);
  ASSERT_NE(Item, nullptr) << Caption;
  F->lstCondition->SetSelected(Item);
}
// Edits the caption in place and accepts it.
inline void Rename(TfrmQvxSets* F, const std::string& Caption, const std::string& NewName) {
  TListItem* Item = ItemNamed(F, Caption);
  ASSERT_NE(Item, nullptr) << Caption;
  // EditCaption opens the list's in-place editor. EndEditing(true) accepts the text, which runs
  // the list's edited handler with the new name.
  ASSERT_TRUE(Item->EditCaption());
  F->lstCondition->Editor()->SetText(NewName);
  F->lstCondition->EndEditing(true);
}
}  // namespace frameworktest
