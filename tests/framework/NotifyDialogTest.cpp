// The recipients dialog acted out with the manager doubles: the rows a user
// types become the recipients XML, a stored list fills the grid again, the
// grid's keys and lookups, and what OK refuses.
#include <gtest/gtest.h>

#include "platform/core/Automation.h"
#include "platform/core/Classes.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "tests/framework/NotifySupport.h"

namespace frameworktest {
namespace {

// Every non-empty recipients list the dialog returns starts with this declaration; a list with no
// recipient is the bare text "N".
constexpr const char* Gb = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
using TRows = std::vector<std::vector<std::string>>;

// Each test queues steps in NotifySteps and then calls Pick, which shows the dialog. The queued
// step drives the dialog and ends it with OK or Cancel, and Pick returns the list that results.
class NotifyDialog : public TNotifyFixture {
 protected:
  // Types Rows (row 1 on; the grid grows with Down as a user makes it), then
  // presses OK.
  void TypeRowsThenOk(const TRows& Rows) {
    // Rows is copied into the step because the step runs later, inside Pick, after this call has
    // already returned.
    NotifySteps.push_back([this, Rows](TfrmNotify& D) {
      for (size_t R = 0; R < Rows.size(); ++R) {
        const int Row = static_cast<int>(R) + 1;
        // The grid starts with the header row and one empty row, so RowCount is 2. Row 1 is typed
        // at once, and each later row is first made by Down on the current last row. With three
        // rows: row 2 sees 2 >= 2 and adds a row, then row 3 sees 3 >= 3 and adds another.
        if (Row >= D.grReceive->RowCount()) {
          D.grReceive->FocusCell(0, D.grReceive->RowCount() - 1);
          THeadlessDriver::PressKey(VK_DOWN);
        }
        // TypeRow fills cells from column 0 in order and leaves the columns past the given texts
        // empty, so {} leaves a whole row blank.
        TypeRow(D, Row, Rows[R]);
      }
      ClickOk(D);
    });
  }
};

TEST_F(NotifyDialog, TypedRowsBecomeTheRecipientsElementByElement) {
  struct TCase {
    const char* Name;
    TRows Rows;
    std::string Xml;
  };
  // Across the cases, row N becomes element RN, gaps included. Name is always written, but Mob,
  // Mail and Type only when filled, and Type keeps just the number before the dot. The three flags
  // join into Msg, with an empty flag written as N and lower case raised. A row without a user
  // code is left out, and with no recipient at all the list is "N".
  const TCase Cases[] = {
      {"one full row",
       {{"U01", "张三", "13900000001", "zs@demo.example", "1.系统用户", "Y", "N", "Y"}},
       std::string(Gb) + "<Root><R1 ID=\"U01\" Name=\"张三\" Mob=\"13900000001\" Mail=\"zs@demo.example\" Type=\"1\" "
                         "Msg=\"YNY\"/></Root>"},
      {"no mobile, no type; flags Y, empty, Y keep their places",
       {{"U01", "", "", "zs@demo.example", "", "Y", "", "Y"}},
       std::string(Gb) + "<Root><R1 ID=\"U01\" Name=\"\" Mail=\"zs@demo.example\" Msg=\"YNY\"/></Root>"},
      {"rows 1 and 3 filled, row 2 empty",
       {{"U01", "", "", "", "", "Y"}, {}, {"U03", "王五", "", "", "", "N", "Y", "N"}},
       std::string(Gb) + "<Root><R1 ID=\"U01\" Name=\"\" Msg=\"YNN\"/><R3 ID=\"U03\" Name=\"王五\" Msg=\"NYN\"/></Root>"},
      {"a row with a name but no user code is no recipient",
       {{"", "无名"}, {"U02", "", "", "", "", "y", "n", "y"}},
       std::string(Gb) + "<Root><R2 ID=\"U02\" Name=\"\" Msg=\"YNY\"/></Root>"},
      {"blanks around the texts are dropped",
       {{" U01 ", " 张三 "}},
       std::string(Gb) + "<Root><R1 ID=\"U01\" Name=\"张三\" Msg=\"NNN\"/></Root>"},
      {"XML characters in a name", {{"U01", "A&B <\"C\">"}},
       std::string(Gb) + "<Root><R1 ID=\"U01\" Name=\"A&amp;B &lt;&quot;C&quot;&gt;\" Msg=\"NNN\"/></Root>"},
      {"all rows empty", {{}, {}}, "N"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Pick is given an old list so the assertion can tell that OK replaced it rather than kept it.
    TypeRowsThenOk(C.Rows);
    EXPECT_EQ(Pick("old list"), C.Xml);
    // An empty queue shows the step was used up, so the result came from this case's typing.
    EXPECT_TRUE(NotifySteps.empty());
  }
}

TEST_F(NotifyDialog, AStoredListFillsTheGridByRowNumber) {
  struct TCase {
    const char* Name;
    std::string Xml;
    std::string PortalEnabled;
    TRows Rows;
  };
  const std::string Full = std::string(Gb) +
                           "<Root><R1 ID=\"U01\" Name=\"张三\" Mob=\"139\" Mail=\"a@b.cn\" Type=\"1\" Msg=\"YNY\"/></Root>";
  const std::string Gap = std::string(Gb) + "<Root><R1 ID=\"U01\" Name=\"\" Msg=\"Y\"/><R3 ID=\"U03\" Name=\"\" Msg=\"Y\"/></Root>";
  const std::string Portal = std::string(Gb) + "<Root><R1 ID=\"P01\" Name=\"李\" Type=\"5\" Msg=\"NNY\"/></Root>";
  // Read back, Msg YNY shows N as an empty cell, and a short Msg such as "Y" fills only the first
  // flag. Type 1 shows as its full text, while Type 5 shows only when the portal is on and is left
  // blank otherwise.
  const TCase Cases[] = {
      {"every attribute", Full, "N", {{"U01", "张三", "139", "a@b.cn", "1.系统用户", "Y", "", "Y"}}},
      // The second row is looked up as R2, which the list does not hold.
      {"a gap in the numbers", Gap, "N", {{"U01", "", "", "", "", "Y", "", ""}, {"", "", "", "", "", "", "", ""}}},
      {"a portal user while the portal is off", Portal, "N", {{"P01", "李", "", "", "", "", "", "Y"}}},
      {"a portal user while the portal is on", Portal, "Y", {{"P01", "李", "", "", "5.Portal用户", "", "", "Y"}}},
      {"no recipient", "N", "N", {{"", "", "", "", "", "", "", ""}}},
      {"broken text", "<Root><R1", "N", {{"", "", "", "", "", "", "", ""}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRows Shown;
    // Shown is captured by reference; the step fills it during Pick, before the checks below read
    // it.
    NotifySteps.push_back([&](TfrmNotify& D) {
      // Row 0 holds the headers, so only rows 1 on are read. The gap case yields two rows because
      // the list holds two elements, so U03 in R3 never shows.
      for (int Row = 1; Row < D.grReceive->RowCount(); ++Row) Shown.push_back(RowCells(D, Row));
      ClickCancel(D);
    });
    // Cancel returns even "N" and broken text unchanged. A non-empty address is passed so that
    // portal mode depends on PortalEnabled alone.
    EXPECT_EQ(Pick(C.Xml, C.PortalEnabled, "http://127.0.0.1:1/portal"), C.Xml) << "Cancel keeps the list";
    EXPECT_EQ(Shown, C.Rows);
  }
}

TEST_F(NotifyDialog, TheDialogShowsItsModeAndHeaders) {
  struct TCase {
    const char* Name;
    std::string PortalEnabled, Address;
    std::string Type;
  };
  // Portal mode needs the flag to be Y and an address to be given, both after blanks are trimmed.
  // Missing either gives the system-user type, which is then also the only entry of the type
  // column's pick list.
  const TCase Cases[] = {
      {"no portal", "N", "", "1.系统用户"},
      {"portal on", "Y", "http://portal/ws", "5.Portal用户"},
      {"portal on with blanks from the table", "Y ", "http://portal/ws ", "5.Portal用户"},
      {"portal on without an address", "Y", "", "1.系统用户"},
      {"an address but no portal", "N", "http://portal/ws", "1.系统用户"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    NotifySteps.push_back([&](TfrmNotify& D) {
      EXPECT_EQ(D.Caption(), "被通知人");
      EXPECT_EQ(D.TypeLine(), C.Type);
      TStrings* Pick = D.grReceive->CellPickList(4, 1);
      ASSERT_NE(Pick, nullptr);
      // The pick list offers just the type of the current mode, as one line ending in CR LF.
      EXPECT_EQ(Pick->Text(), C.Type + "\r\n");
      EXPECT_EQ(D.grReceive->CellPickList(6, 1)->Text(), "Y\r\nN\r\n");
      // Column 0 gets an ellipsis button and a hint for F2, the lookup exercised by the tests
      // below.
      EXPECT_EQ(D.grReceive->CellEditStyle(0, 1), esEllipsis);
      EXPECT_EQ(D.grReceive->CellHint(0, 1), "[F2]系统用户开窗");
      std::vector<std::string> Headers;
      for (int Col = 0; Col < 8; ++Col) Headers.push_back(D.grReceive->Cells(Col, 0));
      EXPECT_EQ(Headers, (std::vector<std::string>{"收件人", "姓名", "手机号码", "邮箱地址", "类型", "消息", "短信", "邮件"}));
      ClickCancel(D);
    });
    // The second and third arguments carry the portal flag and the address. The returned list is
    // not checked, since the step cancels.
    Pick("", C.PortalEnabled, C.Address);
  }
}

// Down on the last row adds one; Ctrl+Delete takes the current row away,
// and on the only row empties it.
TEST_F(NotifyDialog, GridKeysAddAndRemoveRows) {
  // Down on row 1, the last row, raises RowCount to 3 and moves to row 2. After row 3 is added and
  // typed, Ctrl+Delete on row 2 drops U02 and shifts U03 up to row 2.
  NotifySteps.push_back([](TfrmNotify& D) {
    TypeRow(D, 1, {"U01"});
    THeadlessDriver::PressKey(VK_DOWN);
    EXPECT_EQ(D.grReceive->RowCount(), 3);
    EXPECT_EQ(D.grReceive->Row(), 2);
    TypeRow(D, 2, {"U02"});
    THeadlessDriver::PressKey(VK_DOWN);
    TypeRow(D, 3, {"U03"});
    D.grReceive->FocusCell(0, 2);
    THeadlessDriver::PressKey(VK_DELETE, {ssCtrl});
    EXPECT_EQ(D.grReceive->RowCount(), 3);
    EXPECT_EQ(D.grReceive->Cells(0, 2), "U03");
    // Down in the middle only moves.
    D.grReceive->FocusCell(0, 1);
    THeadlessDriver::PressKey(VK_DOWN);
    EXPECT_EQ(D.grReceive->RowCount(), 3);
    ClickOk(D);
  });
  // Elements are numbered by the grid rows left after the delete, so U03 becomes R2.
  EXPECT_EQ(Pick(""), std::string(Gb) + "<Root><R1 ID=\"U01\" Name=\"\" Msg=\"NNN\"/><R2 ID=\"U03\" Name=\"\" Msg=\"NNN\"/></Root>");

  NotifySteps.push_back([](TfrmNotify& D) {
    TypeRow(D, 1, {"U01", "张三"});
    // On the only row, Ctrl+Delete keeps the row and clears all eight cells, and OK on that empty
    // grid gives "N".
    THeadlessDriver::PressKey(VK_DELETE, {ssCtrl});
    EXPECT_EQ(D.grReceive->RowCount(), 2);
    EXPECT_EQ(RowCells(D, 1), std::vector<std::string>(8));
    ClickOk(D);
  });
  EXPECT_EQ(Pick(""), "N");

  // With a flag's list dropped down, Down chooses in the list.
  NotifySteps.push_back([](TfrmNotify& D) {
    // Column 5 is the message flag, whose pick list is Y then N. F4 drops it down, Down picks Y,
    // and Return confirms it without adding a row.
    D.grReceive->FocusCell(5, 1);
    THeadlessDriver::PressKey(VK_F4);
    THeadlessDriver::PressKey(VK_DOWN);
    THeadlessDriver::PressKey(VK_RETURN);
    EXPECT_EQ(D.grReceive->RowCount(), 2);
    EXPECT_EQ(D.grReceive->Cells(5, 1), "Y");
    ClickCancel(D);
  });
  Pick("");
}

TEST_F(NotifyDialog, F2OnTheUserCellPicksASuiteUser) {
  // The stubbed lookup answers one record. Its first four values fill code, name, mobile and mail,
  // and the row comes out typed as a system user with the message flag Y.
  State->F2Answer = VarArrayOf({VarArrayOf({Variant("U07"), Variant("赵六"), Variant("13700000007"),
                                            Variant("zl@demo.example"), Variant("Y")})});
  NotifySteps.push_back([this](TfrmNotify& D) {
    // Elsewhere than the user code, F2 looks nothing up.
    D.grReceive->FocusCell(1, 1);
    THeadlessDriver::PressKey(VK_F2);
    EXPECT_TRUE(State->F2Requests.empty());
    D.grReceive->FocusCell(0, 1);
    THeadlessDriver::PressKey(VK_F2);
    ASSERT_EQ(State->F2Requests.size(), 1u);
    // The lookup request names the ORVMA table; its other two elements are checked exactly as
    // given.
    const Variant Request = State->F2Requests[0];
    EXPECT_EQ(Request.GetElement(0).AsString(), "ORVMA");
    EXPECT_EQ(Request.GetElement(1).AsString(), "04");
    EXPECT_EQ(Request.GetElement(2).AsString(), "");
    EXPECT_EQ(RowCells(D, 1), (std::vector<std::string>{"U07", "赵六", "13700000007", "zl@demo.example", "1.系统用户",
                                                        "Y", "", ""}));
    EXPECT_EQ(D.grReceive->InplaceEditor()->Text(), "U07") << "the editor shows the picked code";
    // The cell's button on the next row does the same.
    THeadlessDriver::PressKey(VK_DOWN);
    THeadlessDriver::PressKey(VK_RETURN, {ssCtrl});
    EXPECT_EQ(D.grReceive->Cells(0, 2), "U07");
    ClickOk(D);
  });
  // The same user on two rows is accepted by OK and sent twice, each row as its own element.
  EXPECT_EQ(Pick(""), std::string(Gb) +
                          "<Root><R1 ID=\"U07\" Name=\"赵六\" Mob=\"13700000007\" Mail=\"zl@demo.example\" Type=\"1\" "
                          "Msg=\"YNN\"/><R2 ID=\"U07\" Name=\"赵六\" Mob=\"13700000007\" Mail=\"zl@demo.example\" "
                          "Type=\"1\" Msg=\"YNN\"/></Root>");
}

TEST_F(NotifyDialog, ALookupThatGivesNothingLeavesTheRow) {
  struct TCase {
    const char* Name;
    Variant Answer;
    bool Fails;
  };
  // These are four ways to get no record: an empty Variant, an array with no elements (bounds 0 to
  // -1), a row that is a bare value instead of an array, and a lookup that fails outright.
  const TCase Cases[] = {
      {"cancelled", Variant(), false},
      {"no rows", VarArrayCreate({0, -1}), false},
      {"a row that is no record", VarArrayOf({Variant("U09")}), false},
      {"the lookup window fails", Variant(), true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    State->F2Answer = C.Answer;
    State->LookupFails = C.Fails;
    // Row is captured by reference and read after Pick returns. The step cancels, so only the
    // grid's state after F2 counts.
    std::vector<std::string> Row;
    NotifySteps.push_back([&](TfrmNotify& D) {
      TypeRow(D, 1, {"U0", "typed"});
      D.grReceive->FocusCell(0, 1);
      THeadlessDriver::PressKey(VK_F2);
      Row = RowCells(D, 1);
      ClickCancel(D);
    });
    Pick("");
    // The partial code and the typed name must survive every case untouched.
    EXPECT_EQ(Row, (std::vector<std::string>{"U0", "typed", "", "", "", "", "", ""}));
  }
}

// What cannot be sent is refused before OK closes the dialog: the message
// names the row, the wrong cell has the focus, and nothing typed is lost.
TEST_F(NotifyDialog, OkRefusesRowsThatCannotBeSent) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Row;
    int Col;
    std::string MessageHas;
  };
  // Each case leaves one cell wrong. Col is where the focus must land, and MessageHas is a piece
  // of the error text; the first case also shows that the text names row 1.
  const TCase Cases[] = {
      {"a flag other than Y or N", {"U01", "", "", "", "", "Y", "X"}, 6, "第 1 行: 通知方式只能是 Y 或 N: X"},
      {"a flag of two letters", {"U01", "", "", "", "", "YN"}, 5, "通知方式只能是 Y 或 N: YN"},
      {"no at sign", {"U01", "", "", "zs.demo.example"}, 3, "邮箱地址不正确: zs.demo.example"},
      {"two at signs", {"U01", "", "", "a@b@c.cn"}, 3, "邮箱地址不正确"},
      {"no domain dot", {"U01", "", "", "zs@localhost"}, 3, "邮箱地址不正确"},
      {"a blank inside", {"U01", "", "", "z s@demo.cn"}, 3, "邮箱地址不正确"},
      {"a type that is none", {"U01", "", "", "", "3.其他"}, 4, "类型只能是 1 (系统用户) 或 5 (Portal 用户): 3.其他"},
      {"a user the suite does not know", {"NOBODY", "", "", "", "1.系统用户", "Y"}, 0, "用户不存在或已停用: NOBODY"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Reset starts a fresh driver record, so DialogTexts holds only this case's message. The
    // handler installed next plays queued steps and cancels the dialog once none are left.
    THeadlessDriver::Reset();
    THeadlessDriver::SetModalHandler([this](TCustomForm& F) {
      if (auto* D = dynamic_cast<TfrmNotify*>(&F)) {
        if (NotifySteps.empty()) return D->SetModalResult(mrCancel);
        auto Step = NotifySteps.front();
        NotifySteps.pop_front();
        Step(*D);
      }
    });
    std::vector<std::string> Kept;
    NotifySteps.push_back([&](TfrmNotify& D) {
      TypeRow(D, 1, C.Row);
      ClickOk(D);
      // Still open after the refusal: the row as typed, the cell focused;
      // mended, OK goes through.
      EXPECT_EQ(D.ModalResult(), mrNone);
      Kept = RowCells(D, 1);
      EXPECT_EQ(D.grReceive->Col(), C.Col);
      EXPECT_EQ(D.grReceive->Row(), 1);
      // Mending clears the bad cell, or puts U01 back for the unknown user, so the second OK can
      // close the dialog.
      D.grReceive->SetCells(C.Col, 1, C.Col == 0 ? "U01" : "");
      ClickOk(D);
      EXPECT_EQ(D.ModalResult(), mrOk);
    });
    // Only the first OK raised a message, so exactly one dialog is recorded, and Pick returns the
    // mended row rather than "old".
    const std::string Xml = Pick("old");
    ASSERT_EQ(DialogTexts().size(), 1u);
    EXPECT_NE(DialogTexts()[0].find(C.MessageHas), std::string::npos) << DialogTexts()[0];
    EXPECT_EQ(THeadlessDriver::Dialogs()[0].Type, mtError);
    std::vector<std::string> Typed = C.Row;
    // TypeRow left the columns past the typed texts empty, so the kept row is compared at its full
    // eight cells.
    Typed.resize(8);
    EXPECT_EQ(Kept, Typed);
    EXPECT_TRUE(Xml.starts_with(std::string(Gb) + "<Root><R1 ID=\"U01\"")) << Xml;
  }
}

TEST_F(NotifyDialog, UserCodesAreCheckedWithTheSuiteButNotPortalUsers) {
  State->ValidatorCalls.clear();  // the form's own start-up checks
  // A portal user is the portal's to know.
  TypeRowsThenOk({{"P900", "", "", "", "5.Portal用户", "Y"}});
  EXPECT_EQ(Pick("", "Y", "http://127.0.0.1:1/portal"),
            std::string(Gb) + "<Root><R1 ID=\"P900\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>");
  EXPECT_TRUE(DialogTexts().empty());
  // The portal user P900 caused no validator call at all.
  EXPECT_EQ(State->ValidatorCalls, std::vector<std::string>{});
  // The user's own default list goes through in either mode.
  for (const char* Portal : {"N", "Y"}) {
    NotifySteps.push_back([](TfrmNotify& D) { ClickOk(D); });
    // DefaultRecipients writes Type 5. With the portal off that type is not shown, so U01 is
    // checked with the suite; with it on, U01 counts as a portal user. That gives exactly one call
    // across both passes.
    const std::string Sent = Pick(DefaultRecipients("U01"), Portal, "http://127.0.0.1:1/portal");
    EXPECT_NE(Sent.find("ID=\"U01\""), std::string::npos) << Sent;
  }
  EXPECT_EQ(State->ValidatorCalls, (std::vector<std::string>{"CheckValue ORVMA 01 DB01 U01"}));
}

TEST_F(NotifyDialog, CancelKeepsTheListAsItWas) {
  NotifySteps.push_back([](TfrmNotify& D) {
    // Typing and then cancelling must return the old list itself, not the edited grid.
    TypeRow(D, 1, {"U05", "x"});
    ClickCancel(D);
  });
  const std::string Old = DefaultRecipients("U01");
  EXPECT_EQ(Pick(Old), Old);
  // Esc is Cancel too.
  NotifySteps.push_back([](TfrmNotify& D) {
    TypeRow(D, 1, {"U05"});
    // The focus is moved to BitBtn2, away from the grid's cells, before Esc is pressed.
    D.BitBtn2->SetFocus();
    THeadlessDriver::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(Pick(Old), Old);
}

TEST(DefaultRecipientsTest, NamesTheUserAsOneRecipient) {
  // The default list names the user as R1 with an empty name, Type 5 and only the message flag on;
  // the code is XML-escaped, as A&B shows.
  EXPECT_EQ(DefaultRecipients("U01"),
            "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"U01\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>");
  EXPECT_EQ(DefaultRecipients("A&B"),
            "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"A&amp;B\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>");
}

}  // namespace
}  // namespace frameworktest
