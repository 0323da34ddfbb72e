// Dragging and docking played as a user plays them through the headless
// driver: a press, moves over other controls, then a release or Esc. The
// form stands at (100, 50) on the screen, so client and screen positions
// differ everywhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/components/FormReader.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panels.h"
#include "tests/platform/ControlHost.h"
#include "tests/platform/DragLog.h"

namespace {

using Strings = std::vector<std::string>;

// The new control is owned by the parent's owner when there is one, otherwise by the parent; it is
// named before it is parented and sized.
template <class T>
T* Place(TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height) {
  T* Control = new T(Parent->Owner() != nullptr ? Parent->Owner() : Parent);
  Control->SetName(Name);
  Control->SetParent(Parent);
  Control->SetBounds(Left, Top, Width, Height);
  return Control;
}

// A linear search, for checks where only the presence of a line matters, not its order.
bool Contains(const Strings& Log, const std::string& Line) {
  return std::find(Log.begin(), Log.end(), Line) != Log.end();
}

// A source and two targets side by side: pnlA takes drops, pnlB refuses them.
class DragDropTest : public ::testing::Test {
 protected:
  // Both source events go to the log, so "start" and "end" lines appear in Log.Log; putting B in
  // Refusing is what makes its drag-over refuse.
  DragDropTest() {
    Host.Form->SetBounds(100, 50, 400, 300);
    Source->SetDragMode(dmAutomatic);
    Source->OnStartDrag = TStartDragEvent::Of<&TDragLog::StartDrag>(&Log);
    Source->OnEndDrag = TEndDragEvent::Of<&TDragLog::EndDrag>(&Log);
    Log.Watch(A);
    Log.Watch(B);
    Log.Refusing.insert(B);
  }

  TControlHost Host;
  // Members initialise in declaration order, so Host and its form exist before Place runs here.
  TPanel* Source = Place<TPanel>(Host.Form, "pnlSource", 10, 10, 50, 30);
  TPanel* A = Place<TPanel>(Host.Form, "pnlA", 100, 10, 80, 60);
  TPanel* B = Place<TPanel>(Host.Form, "pnlB", 200, 10, 80, 60);
  TDragLog Log;
};

// Clicks, moves and presses that begin a drag from OnMouseDown.
struct TPressProbe {
  TDragLog* Log;
  // When false, BeginDrag waits until the pointer has moved the threshold distance.
  bool Immediate = false;
  void Down(TObject* Sender, TMouseButton, TShiftState, int, int) {
    // A threshold of 5 pixels: the threshold test shows a 4-pixel move staying an ordinary move
    // and a fifth starting the drag.
    static_cast<TControl*>(Sender)->BeginDrag(Immediate, 5);
  }
  void Moved(TObject* Sender, TShiftState, int X, int Y) {
    Log->Add("move " + TDragLog::NameOf(Sender) + " " + TDragLog::At(X, Y));
  }
  void Clicked(TObject* Sender) { Log->Add("click " + TDragLog::NameOf(Sender)); }
};

TEST_F(DragDropTest, ADragEntersMovesAndLeavesTargetsAndDropsWhereItIsTaken) {
  TPressProbe Press{&Log};
  Source->OnClick = TNotifyEvent::Of<&TPressProbe::Clicked>(&Press);
  THeadlessDriver::MouseDown(Source, mbLeft, 5, 5);
  // With dmAutomatic the press alone starts the drag.
  EXPECT_TRUE(Source->Dragging());
  THeadlessDriver::MouseMove(A, 10, 10);
  // The drag cursor shows over a target that accepts, and crNoDrop over one that refuses.
  EXPECT_EQ(Screen().Cursor(), crDrag);
  THeadlessDriver::MouseMove(A, 12, 14);
  // pnlB's (1, 2) is pnlA's (101, 2).
  THeadlessDriver::MouseMove(B, 1, 2);
  EXPECT_EQ(Screen().Cursor(), crNoDrop);
  // The pointer may be given relative to the source, as a captured mouse is:
  // its (100, 20) is the form's (110, 30), pnlA's (10, 20), pnlB's (-90, 20).
  THeadlessDriver::MouseMove(Source, 100, 20);
  // The release adds a final move at the drop point before the drop itself.
  THeadlessDriver::MouseUp(A, mbLeft, 10, 20);
  EXPECT_EQ(Log.Log, (Strings{"start pnlSource", "over pnlA enter 10,10", "over pnlA move 12,14",
                              "over pnlA leave 101,2", "over pnlB enter 1,2", "over pnlB leave -90,20",
                              "over pnlA enter 10,20", "over pnlA move 10,20", "drop pnlA pnlSource 10,20",
                              "end pnlSource pnlA 10,20"}));
  // With no drag object from OnStartDrag, the targets see the source control itself.
  EXPECT_EQ(Log.LastSource, Source);
  EXPECT_FALSE(Source->Dragging());
  EXPECT_EQ(Screen().Cursor(), crDefault);
}

// Whatever ends a drag, the source's end event fires once; a drag with no drop reports a nil
// target at 0,0.
TEST_F(DragDropTest, EveryWayADragEndsTellsTheSourceWhereItLanded) {
  struct TCase {
    const char* Name;
    std::function<void()> Finish;
    Strings Expected;
  };
  std::vector<TCase> Cases = {
      {"release over a control that refuses",
       [this] {
         THeadlessDriver::MouseMove(B, 5, 5);
         // Over a refusing target the release is no drop: a leave, then an end with a nil target.
         THeadlessDriver::MouseUp(B, mbLeft, 5, 5);
       },
       {"over pnlB enter 5,5", "over pnlB move 5,5", "over pnlB leave 5,5", "end pnlSource nil 0,0"}},
      {"Esc over a control that takes it",
       [this] {
         THeadlessDriver::MouseMove(A, 5, 5);
         // Esc cancels even over a target that would accept.
         THeadlessDriver::PressKey(VK_ESCAPE);
       },
       {"over pnlA enter 5,5", "over pnlA leave 5,5", "end pnlSource nil 0,0"}},
      {"EndDrag without dropping",
       [this] {
         THeadlessDriver::MouseMove(A, 5, 5);
         // EndDrag(false) acts like Esc.
         Source->EndDrag(false);
       },
       {"over pnlA enter 5,5", "over pnlA leave 5,5", "end pnlSource nil 0,0"}},
      {"EndDrag dropping over a control that takes it",
       [this] {
         THeadlessDriver::MouseMove(A, 5, 5);
         // EndDrag(true) drops at the last position, with no leave.
         Source->EndDrag(true);
       },
       {"over pnlA enter 5,5", "drop pnlA pnlSource 5,5", "end pnlSource pnlA 5,5"}},
      // The source's (-300, 5) lies left of the form; pnlA's (-390, 5).
      {"release outside every form",
       [this] {
         THeadlessDriver::MouseMove(A, 5, 5);
         // The leave is still given in pnlA's coordinates at the new pointer position.
         THeadlessDriver::MouseUp(Source, mbLeft, -300, 5);
       },
       {"over pnlA enter 5,5", "over pnlA leave -390,5", "end pnlSource nil 0,0"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The first clear drops the previous case's lines, the second the "start" line, so only what
    // Finish causes is compared.
    Log.Log.clear();
    THeadlessDriver::MouseDown(Source, mbLeft, 5, 5);
    Log.Log.clear();
    C.Finish();
    EXPECT_EQ(Log.Log, C.Expected);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(Screen().Cursor(), crDefault);
  }
}

TEST_F(DragDropTest, ADragBegunWithAThresholdStartsOnlyOnceThePointerMovesThatFar) {
  TPressProbe Press{&Log};
  // dmManual, so drags start only through BeginDrag in OnMouseDown.
  Source->SetDragMode(dmManual);
  Source->OnMouseDown = TMouseEvent::Of<&TPressProbe::Down>(&Press);
  Source->OnMouseMove = TMouseMoveEvent::Of<&TPressProbe::Moved>(&Press);
  Source->OnClick = TNotifyEvent::Of<&TPressProbe::Clicked>(&Press);

  // Released where it was pressed: a plain click.
  THeadlessDriver::MouseDown(Source, mbLeft, 5, 5);
  THeadlessDriver::MouseUp(Source, mbLeft, 5, 5);
  EXPECT_EQ(Log.Log, (Strings{"click pnlSource"}));
  EXPECT_FALSE(Source->Dragging());

  // Four pixels are an ordinary move; the fifth starts the drag.
  Log.Log.clear();
  THeadlessDriver::MouseDown(Source, mbLeft, 5, 5);
  // From 5 to 9 is four pixels, under the threshold: logged as an ordinary move.
  THeadlessDriver::MouseMove(Source, 9, 5);
  // Five pixels starts the drag, and this move is not logged as an ordinary one.
  THeadlessDriver::MouseMove(Source, 10, 5);
  THeadlessDriver::MouseUp(A, mbLeft, 5, 5);
  EXPECT_EQ(Log.Log, (Strings{"move pnlSource 9,5", "start pnlSource", "over pnlA enter 5,5",
                              "drop pnlA pnlSource 5,5", "end pnlSource pnlA 5,5"}));

  // Begun at once, the press is the drag's and the release no click.
  Log.Log.clear();
  // BeginDrag starts the drag at the press, so releasing on the spot ends it with no target and no
  // click.
  Press.Immediate = true;
  THeadlessDriver::MouseDown(Source, mbLeft, 5, 5);
  THeadlessDriver::MouseUp(Source, mbLeft, 5, 5);
  EXPECT_EQ(Log.Log, (Strings{"start pnlSource", "end pnlSource nil 0,0"}));
}

TEST_F(DragDropTest, AnAutomaticDragTakesThePressSoAClickIsNoClick) {
  TPressProbe Press{&Log};
  Source->OnClick = TNotifyEvent::Of<&TPressProbe::Clicked>(&Press);
  // The automatic drag takes the press, so the click yields start and end lines only; under
  // dmManual the same click is a plain click.
  THeadlessDriver::Click(Source);
  EXPECT_EQ(Log.Log, (Strings{"start pnlSource", "end pnlSource nil 0,0"}));
  Source->SetDragMode(dmManual);
  Log.Log.clear();
  THeadlessDriver::Click(Source);
  EXPECT_EQ(Log.Log, (Strings{"click pnlSource"}));
}

TEST_F(DragDropTest, ADragObjectHandedByOnStartDragIsTheSourceTheTargetsSee) {
  TDragObject Given;
  // The log hands this object back from OnStartDrag.
  Log.Given = &Given;
  THeadlessDriver::MouseDown(Source, mbLeft, 5, 5);
  THeadlessDriver::MouseMove(A, 7, 8);
  EXPECT_EQ(Given.DragTarget(), A);
  EXPECT_EQ(Given.DragTargetPos(), (TPoint{7, 8}));
  // DragPos is in screen coordinates, DragTargetPos in the target's.
  EXPECT_EQ(Given.DragPos(), A->ClientToScreen({7, 8}));
  THeadlessDriver::MouseUp(A, mbLeft, 7, 8);
  EXPECT_EQ(Log.LastSource, &Given);
  // The drop names the drag object's class, not a control.
  EXPECT_TRUE(Contains(Log.Log, "drop pnlA TDragObject 7,8"));
  EXPECT_TRUE(Given.Dropped());
}

TEST_F(DragDropTest, TheTargetIsTheInnermostVisibleEnabledControlUnderThePointer) {
  auto* Outer = Place<TPanel>(Host.Form, "pnlOuter", 10, 100, 200, 100);
  auto* Label = Place<TLabel>(Outer, "lblInner", 10, 10, 50, 20);
  // With auto size off, the 50 by 20 bounds from Place stand, so (15, 15) falls inside the label.
  Label->SetAutoSize(false);
  auto* Disabled = Place<TPanel>(Outer, "pnlDisabled", 100, 10, 50, 50);
  Disabled->SetEnabled(false);
  auto* Hidden = Place<TPanel>(Outer, "pnlHidden", 10, 50, 50, 30);
  Hidden->SetVisible(false);
  // Later siblings lie in front of earlier ones.
  auto* Under = Place<TPanel>(Outer, "pnlUnder", 150, 50, 40, 40);
  auto* Over = Place<TPanel>(Outer, "pnlOver", 140, 40, 40, 40);
  for (TControl* C : std::initializer_list<TControl*>{Outer, Label, Disabled, Hidden, Under, Over}) Log.Watch(C);
  struct TCase {
    TPoint At;  // in pnlOuter
    const char* Target;
  };
  // (110, 20) is in the disabled panel and (15, 55) in the hidden one, so both fall through to
  // pnlOuter; (155, 55) lies in both pnlUnder and pnlOver, and the later pnlOver wins; (185, 85)
  // is past pnlOver's right edge at 180, so pnlUnder takes it.
  const TCase Cases[] = {{{15, 15}, "lblInner"}, {{110, 20}, "pnlOuter"}, {{15, 55}, "pnlOuter"},
                         {{5, 5}, "pnlOuter"},   {{155, 55}, "pnlOver"},  {{185, 85}, "pnlUnder"}};
  THeadlessDriver::MouseDown(Source, mbLeft, 5, 5);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Target);
    Log.Log.clear();
    THeadlessDriver::MouseMove(Outer, C.At.X, C.At.Y);
    ASSERT_FALSE(Log.Log.empty());
    // rfind at 0 tests that the latest line starts with "over <target> ", checking only which
    // control heard the move.
    EXPECT_EQ(Log.Log.back().rfind(std::string("over ") + C.Target + " ", 0), 0u) << Log.Log.back();
  }
  // Ends the drag so the fixture is torn down with no drag running.
  Source->EndDrag(false);
}

TEST_F(DragDropTest, ControlsFreedDuringADragLeaveIt) {
  THeadlessDriver::MouseDown(Source, mbLeft, 5, 5);
  THeadlessDriver::MouseMove(A, 5, 5);
  A->Free();
  Log.Log.clear();
  // Where pnlA was, only the form is; pnlA hears nothing more.
  THeadlessDriver::MouseUp(Source, mbLeft, 100, 10);
  EXPECT_EQ(Log.Log, (Strings{"end pnlSource nil 0,0"}));

  THeadlessDriver::MouseDown(Source, mbLeft, 5, 5);
  // Freeing the source mid-drag ends the drag silently: no end line follows, and the cursor is
  // back to default.
  Source->Free();
  Log.Log.clear();
  THeadlessDriver::MouseMove(B, 5, 5);
  THeadlessDriver::MouseUp(B, mbLeft, 5, 5);
  EXPECT_TRUE(Log.Log.empty());
  EXPECT_EQ(Screen().Cursor(), crDefault);
}

// --- docking ----------------------------------------------------------------------------------

// A control dragged to dock, a site with a site inside it, and a third site.
struct TDockScene {
  TDockScene() {
    Host.Form->SetBounds(100, 50, 400, 300);
    // dkDock makes dragging the client a docking drag; dmAutomatic starts it on the press.
    Client->SetDragKind(dkDock);
    Client->SetDragMode(dmAutomatic);
    Log.Watch(Client, false);
    for (TPanel* Site : {Site1, Site2, Site3}) {
      Site->SetDockSite(true);
      Log.Watch(Site);
    }
  }

  TControlHost Host;
  // Client at (10, 150) on the form; pnlDock1 at (100, 100), 150 by 120; pnlDock2 inside it at
  // (10, 10), 60 by 50; pnlDock3 at (300, 100), 80 by 80.
  TPanel* Client = Place<TPanel>(Host.Form, "pnlClient", 10, 150, 40, 30);
  TPanel* Site1 = Place<TPanel>(Host.Form, "pnlDock1", 100, 100, 150, 120);
  TPanel* Site2 = Place<TPanel>(Site1, "pnlDock2", 10, 10, 60, 50);
  TPanel* Site3 = Place<TPanel>(Host.Form, "pnlDock3", 300, 100, 80, 80);
  TDragLog Log;
};

TEST(DockTest, DockingMovesTheControlIntoTheInnermostSiteAndLeavingAsksTheOldSite) {
  TDockScene S;
  THeadlessDriver::MouseDown(S.Client, mbLeft, 4, 6);
  THeadlessDriver::MouseMove(S.Site1, 5, 5);
  // pnlDock2 sits at (10, 10) in pnlDock1.
  THeadlessDriver::MouseMove(S.Site2, 20, 20);
  THeadlessDriver::MouseUp(S.Site2, mbLeft, 20, 20);
  EXPECT_EQ(S.Log.Log, (Strings{"startdock pnlClient", "dockover pnlDock1 enter 5,5 pnlClient",
                                "dockover pnlDock1 leave 30,30 pnlClient", "dockover pnlDock2 enter 20,20 pnlClient",
                                "dockover pnlDock2 move 20,20 pnlClient", "dockdrop pnlDock2 20,20 in pnlDock2",
                                "enddock pnlClient pnlDock2 20,20"}));
  // The point it was grabbed at stays under the pointer.
  EXPECT_EQ(S.Client->HostDockSite(), S.Site2);
  // Grabbed at (4, 6) and dropped at pnlDock2's (20, 20), the client's top-left lands at (20 - 4,
  // 20 - 6) = (16, 14).
  EXPECT_EQ(S.Client->BoundsRect(), Bounds(16, 14, 40, 30));

  // Out to pnlDock3: the site it leaves refuses, then lets it go.
  // pnlDock3's (10, 10) is pnlDock2's (200, 0).
  S.Log.Refusing.insert(S.Site2);
  S.Log.Log.clear();
  // The client's (1, 1) is pnlDock2's (17, 15), hence the first dockover line.
  THeadlessDriver::MouseDown(S.Client, mbLeft, 1, 1);
  // The release goes straight to pnlDock3; pnlDock2 is asked to let the client go, refuses, and
  // the drag ends with no target.
  THeadlessDriver::MouseUp(S.Site3, mbLeft, 10, 10);
  EXPECT_EQ(S.Log.Log, (Strings{"startdock pnlClient", "dockover pnlDock2 enter 17,15 pnlClient",
                                "dockover pnlDock2 leave 200,0 pnlClient", "dockover pnlDock3 enter 10,10 pnlClient",
                                "undock pnlDock2 pnlClient pnlDock3", "dockover pnlDock3 leave 10,10 pnlClient",
                                "enddock pnlClient nil 0,0"}));
  EXPECT_EQ(S.Client->Parent(), S.Site2);

  S.Log.Refusing.clear();
  S.Log.Log.clear();
  THeadlessDriver::MouseDown(S.Client, mbLeft, 1, 1);
  THeadlessDriver::MouseUp(S.Site3, mbLeft, 10, 10);
  EXPECT_TRUE(Contains(S.Log.Log, "undock pnlDock2 pnlClient pnlDock3"));
  EXPECT_EQ(S.Log.Log.back(), "enddock pnlClient pnlDock3 10,10");
  EXPECT_EQ(S.Client->Parent(), S.Site3);
  // Grabbed at (1, 1) and dropped at (10, 10), it lands at (9, 9) in pnlDock3.
  EXPECT_EQ(S.Client->BoundsRect(), Bounds(9, 9, 40, 30));

  // ManualDock with no target site throws.
  EXPECT_THROW(S.Client->ManualDock(nullptr), EInvalidControlOperation);
}

TEST(DockTest, TheSitesAnswersDecideWhereAControlDocks) {
  struct TCase {
    const char* Name;
    std::function<void(TDockScene&)> Prepare;
    std::function<TControl*(TDockScene&)> Over;
    TPoint At;
    const char* Parent;
    std::string End;
  };
  // The last case releases over the client itself, where no site lies, so it stays on the form.
  const TCase Cases[] = {
      {"a site", [](TDockScene&) {}, [](TDockScene& S) { return S.Site1; }, {5, 5}, "pnlDock1",
       "enddock pnlClient pnlDock1 5,5"},
      {"a site whose OnDockOver refuses", [](TDockScene& S) { S.Log.Refusing.insert(S.Site1); },
       [](TDockScene& S) { return S.Site1; }, {5, 5}, "", "enddock pnlClient nil 0,0"},
      // Over the inner site that cannot take it, the outer one does: pnlDock2's
      // (20, 20) is pnlDock1's (30, 30).
      {"an inner site whose OnGetSiteInfo refuses",
       [](TDockScene& S) {
         S.Log.WatchSiteInfo(S.Site2);
         S.Log.Refusing.insert(S.Site2);
       },
       [](TDockScene& S) { return S.Site2; }, {20, 20}, "pnlDock1", "enddock pnlClient pnlDock1 30,30"},
      {"beside a site that widens its area",
       [](TDockScene& S) {
         S.Log.WatchSiteInfo(S.Site3);
         S.Log.Widen = 20;
       },
       [](TDockScene& S) { return S.Site3; }, {-10, 10}, "pnlDock3", "enddock pnlClient pnlDock3 -10,10"},
      {"away from every site", [](TDockScene&) {}, [](TDockScene& S) { return S.Client; }, {5, 5}, "",
       "enddock pnlClient nil 0,0"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh scene per case, so refusals, watches and the last parent never carry over.
    TDockScene S;
    C.Prepare(S);
    THeadlessDriver::MouseDown(S.Client, mbLeft, 4, 6);
    THeadlessDriver::MouseUp(C.Over(S), mbLeft, C.At.X, C.At.Y);
    EXPECT_EQ(S.Log.Log.back(), C.End);
    // An empty Parent means the client stayed on the form, compared by the form's name.
    EXPECT_EQ(S.Client->Parent()->Name(), *C.Parent != 0 ? C.Parent : S.Host.Form->Name());
  }
}

TEST(DockTest, SitesAreAskedInTheirOwnCoordinates) {
  TDockScene S;
  // Only pnlDock2's site-info query is logged; the influence rect 0,0-60,50 matches pnlDock2's own
  // 60 by 50 size.
  S.Log.WatchSiteInfo(S.Site2);
  THeadlessDriver::MouseDown(S.Client, mbLeft, 4, 6);
  THeadlessDriver::MouseMove(S.Site1, 30, 40);
  S.Client->EndDrag(false);
  // pnlDock1's (30, 40) is pnlDock2's (20, 30).
  EXPECT_TRUE(Contains(S.Log.Log, "siteinfo pnlDock2 pnlClient 20,30 0,0-60,50"));
}

// --- form resources ---------------------------------------------------------------------------

class TDragSampleForm : public TForm {
  TANDREL_CLASS(TDragSampleForm, TForm)

  using TForm::TForm;

  // Each field bears the name of an object in the resource text and is published under that name
  // below.
  TPanel* pnlSource = nullptr;
  TLabel* lblTarget = nullptr;
  TPanel* pnlClient = nullptr;
  TPanel* pnlSite = nullptr;
  TDragLog Log;
  // Records the screen cursor at drop time, showing the resource's DragCursor in effect.
  TCursor CursorOverTarget = crDefault;

  // Each handler forwards to the log; the resource binds them by the published method names.
  void SourceStartDrag(TObject* Sender, TDragObject*& Object) { Log.StartDrag(Sender, Object); }
  void SourceEndDrag(TObject* Sender, TObject* Target, int X, int Y) { Log.EndDrag(Sender, Target, X, Y); }
  void TargetDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Log.DragOver(Sender, Source, X, Y, State, Accept);
  }
  void TargetDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
    CursorOverTarget = Screen().Cursor();
    Log.DragDrop(Sender, Source, X, Y);
  }
  void ClientStartDock(TObject* Sender, TDragDockObject*& Object) { Log.StartDock(Sender, Object); }
  void ClientEndDock(TObject* Sender, TObject* Target, int X, int Y) { Log.EndDock(Sender, Target, X, Y); }
  void SiteGetSiteInfo(TObject* Sender, TControl* Client, TRect& Influence, TPoint MousePos, bool& CanDock) {
    Log.GetSiteInfo(Sender, Client, Influence, MousePos, CanDock);
  }
  void SiteDockOver(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Log.DockOver(Sender, Source, X, Y, State, Accept);
  }
  void SiteDockDrop(TObject* Sender, TDragDockObject* Source, int X, int Y) { Log.DockDrop(Sender, Source, X, Y); }
  void SiteUnDock(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow) {
    Log.UnDock(Sender, Client, NewTarget, Allow);
  }
};

}  // namespace

// The names here must match the object names and event values in the resource text.
TANDREL_PUBLISH(TDragSampleForm) {
  Info.Field("pnlSource", &TDragSampleForm::pnlSource);
  Info.Field("lblTarget", &TDragSampleForm::lblTarget);
  Info.Field("pnlClient", &TDragSampleForm::pnlClient);
  Info.Field("pnlSite", &TDragSampleForm::pnlSite);
  Info.Method<&TDragSampleForm::SourceStartDrag>("SourceStartDrag");
  Info.Method<&TDragSampleForm::SourceEndDrag>("SourceEndDrag");
  Info.Method<&TDragSampleForm::TargetDragOver>("TargetDragOver");
  Info.Method<&TDragSampleForm::TargetDragDrop>("TargetDragDrop");
  Info.Method<&TDragSampleForm::ClientStartDock>("ClientStartDock");
  Info.Method<&TDragSampleForm::ClientEndDock>("ClientEndDock");
  Info.Method<&TDragSampleForm::SiteGetSiteInfo>("SiteGetSiteInfo");
  Info.Method<&TDragSampleForm::SiteDockOver>("SiteDockOver");
  Info.Method<&TDragSampleForm::SiteDockDrop>("SiteDockDrop");
  Info.Method<&TDragSampleForm::SiteUnDock>("SiteUnDock");
}

namespace {

TEST(DragResourceTest, AFormResourceSetsTheDragPropertiesAndBindsTheEvents) {
  // Created outside a fixture, so the driver is reset first.
  THeadlessDriver::Reset();
  auto* Form = CreateForm<TDragSampleForm>(nullptr);
  ReadComponentText(Form,
                    "object frmDrag: TDragSampleForm\n"
                    "  Left = 100\n  Top = 50\n  Width = 400\n  Height = 300\n"
                    "  object pnlSource: TPanel\n"
                    "    Left = 10\n    Top = 10\n    Width = 50\n    Height = 30\n"
                    "    DragCursor = crHandPoint\n    DragMode = dmAutomatic\n"
                    "    OnStartDrag = SourceStartDrag\n    OnEndDrag = SourceEndDrag\n"
                    "  end\n"
                    "  object lblTarget: TLabel\n"
                    "    Left = 100\n    Top = 10\n    Caption = 'target'\n"
                    "    OnDragOver = TargetDragOver\n    OnDragDrop = TargetDragDrop\n"
                    "  end\n"
                    "  object pnlClient: TPanel\n"
                    "    Left = 10\n    Top = 150\n    Width = 40\n    Height = 30\n"
                    "    DragKind = dkDock\n    DragMode = dmAutomatic\n"
                    "    OnStartDock = ClientStartDock\n    OnEndDock = ClientEndDock\n"
                    "  end\n"
                    "  object pnlSite: TPanel\n"
                    "    Left = 200\n    Top = 100\n    Width = 150\n    Height = 120\n"
                    "    DockSite = True\n"
                    "    OnGetSiteInfo = SiteGetSiteInfo\n    OnDockOver = SiteDockOver\n"
                    "    OnDockDrop = SiteDockDrop\n    OnUnDock = SiteUnDock\n"
                    "  end\n"
                    "end\n",
                    "drag");
  Form->Show();
  THeadlessDriver::MouseDown(Form->pnlSource, mbLeft, 5, 5);
  THeadlessDriver::MouseUp(Form->lblTarget, mbLeft, 2, 3);
  THeadlessDriver::MouseDown(Form->pnlClient, mbLeft, 0, 0);
  THeadlessDriver::MouseUp(Form->pnlSite, mbLeft, 10, 10);
  // Docking the client back onto the form asks pnlSite to let it go with the form as the new
  // target, giving the undock line.
  EXPECT_TRUE(Form->pnlClient->ManualDock(Form));
  const Strings& Log = Form->Log.Log;
  // Checked by presence, not order, since only the resource bindings are under test.
  for (const char* Line : {"start pnlSource", "drop lblTarget pnlSource 2,3", "end pnlSource lblTarget 2,3",
                           "startdock pnlClient", "siteinfo pnlSite pnlClient 10,10 0,0-150,120",
                           "dockdrop pnlSite 10,10 in pnlSite", "enddock pnlClient pnlSite 10,10",
                           "undock pnlSite pnlClient frmDrag"})
    EXPECT_TRUE(Contains(Log, Line)) << Line;
  // The resource's DragCursor is the cursor shown over an accepting target.
  EXPECT_EQ(Form->CursorOverTarget, crHandPoint);
  Form->Free();
  Application().ProcessMessages();
}

}  // namespace
