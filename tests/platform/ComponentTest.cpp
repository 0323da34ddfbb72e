/*
 * Exercises component ownership, removal notices, name lookup and the collection classes by
 * observable behaviour alone. Tests build owners with owned children, then free, rename, move or
 * reorder them and check what owners, handlers and lookups report. TProbe counts destructions, and
 * TListener appends every removal notice it hears to a log shared by a test case; it can free or
 * create components in the middle of a notice, so tests can check the order and number of notices.
 * Two seeded random tests run thousands of steps against a plain vector model and compare the two
 * at checkpoints.
 */
#include "platform/components/Component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/components/Collection.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/TypInfo.h"
#include "tests/platform/SampleClasses.h"

namespace {

// Counts its own destruction.
class TProbe : public TComponent {
 public:
  // Destroyed is held by reference, so the counter must outlive every probe; each test keeps it on
  // its stack until after the owner is deleted.
  TProbe(TComponent* AOwner, int& Destroyed) : TComponent(AOwner), Destroyed_(Destroyed) {}
  ~TProbe() override { ++Destroyed_; }

 private:
  int& Destroyed_;
};

// Keeps what it was told; told of Trigger's removal, it frees Victim or
// makes a new component of its owner.
class TListener : public TComponent {
 public:
  // Log is held by reference and shared by all listeners of one case, including ones created
  // inside Notification, so one vector holds the whole ordered trace.
  TListener(TComponent* AOwner, std::vector<std::string>& Log) : TComponent(AOwner), Log_(Log) {}
  // Only a removal of this component runs the side effects; removals of any other component are
  // just logged.
  TComponent* Trigger = nullptr;
  TComponent* Victim = nullptr;
  // Cleared before the new listener is built, so one removal of Trigger creates at most one
  // listener.
  bool AddsOne = false;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // The notice reaches the base class before anything is logged or freed here.
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Entries read "listener:removed"; for example, B hearing that Gone left logs "B:Gone".
    Log_.push_back(Name() + ":" + AComponent->Name());
    if (AComponent != Trigger) return;
    // std::exchange clears Victim before Free runs, so Victim is freed at most once even if
    // Trigger's notice came again.
    if (Victim != nullptr) std::exchange(Victim, nullptr)->Free();
    if (AddsOne) {
      AddsOne = false;
      // The new listener has the same owner and an empty name; nothing frees it directly, so it
      // goes when the owner does.
      new TListener(Owner(), Log_);
    }
  }

 private:
  std::vector<std::string>& Log_;
};

// Freeing a component sends removal notices to the other components of its owner; the cases check
// each hears once and in list order, even when a handler frees or adds a component mid-walk.
TEST(Components, RemovalReachesEachOwnedComponentOnceWhileHandlersChangeTheList) {
  struct TCase {
    const char* Name;
    bool FreesOne;
    bool AddsOne;
    std::vector<std::string> Expected;
  };
  // Gone is no TListener, so it never logs; in "plain" each of A to D logs exactly one line.
  const TCase Cases[] = {
      {"plain", false, false, {"A:Gone", "B:Gone", "C:Gone", "D:Gone"}},
      // B frees D: all hear of D, then the walk goes on with C, without D.
      {"frees", true, false, {"A:Gone", "B:Gone", "A:D", "B:D", "C:D", "C:Gone"}},
      // One made meanwhile was not there when Gone left.
      {"adds", false, true, {"A:Gone", "B:Gone", "C:Gone", "D:Gone"}},
  };
  for (const TCase& C : Cases) {
    std::vector<std::string> Log;
    // A stack owner per iteration, so its destructor frees the remaining listeners before the next
    // case starts.
    TComponent Owner(nullptr);
    TListener* Listeners[4];
    const char* Names[] = {"A", "B", "C", "D"};
    for (int I = 0; I < 4; ++I) {
      Listeners[I] = new TListener(&Owner, Log);
      Listeners[I]->SetName(Names[I]);
    }
    // Created after the four listeners, so it stands last in the owner's list.
    auto* Gone = new TComponent(&Owner);
    Gone->SetName("Gone");
    Listeners[1]->Trigger = Gone;
    if (C.FreesOne) Listeners[1]->Victim = Listeners[3];
    Listeners[1]->AddsOne = C.AddsOne;
    Gone->Free();
    EXPECT_EQ(Log, C.Expected) << C.Name;
    // Gone must also have left the owner's name lookup.
    EXPECT_EQ(Owner.FindComponent("Gone"), nullptr) << C.Name;
  }
}

// An owner being destroyed frees all it owns: only the components that asked
// hear of each removal, wherever they stand in the freeing order.
TEST(Components, WhileTheOwnerIsDestroyedThoseThatAskedHearOfRemovals) {
  struct TCase {
    const char* Name;
    bool WatcherFirst;  // created before the one it watches, so freed after it
  };
  for (const TCase C : {TCase{"watcher first", true}, TCase{"watcher last", false}}) {
    std::vector<std::string> Log;
    auto* Owner = new TComponent(nullptr);
    TListener* Watcher = nullptr;
    if (C.WatcherFirst) Watcher = new TListener(Owner, Log);
    auto* Watched = new TSampleControl(Owner);
    auto* Bystander = new TListener(Owner, Log);
    if (!C.WatcherFirst) Watcher = new TListener(Owner, Log);
    Watcher->SetName("Watcher");
    Watched->SetName("Watched");
    Bystander->SetName("Bystander");
    // Watcher asks to hear of Watched's removal; Bystander asks nothing, so it must log nothing in
    // either order.
    Watched->FreeNotification(Watcher);
    // Buddies both ways: each clears its reference when the other goes first.
    auto* Buddy = new TSampleControl(Owner);
    Buddy->SetBuddy(Watched);
    Watched->SetBuddy(Buddy);
    delete Owner;
    // Freed in creation order, a watcher made first is still alive when Watched goes and logs it;
    // a watcher made last is already gone.
    const std::vector<std::string> Expected =
        C.WatcherFirst ? std::vector<std::string>{"Watcher:Watched"} : std::vector<std::string>{};
    EXPECT_EQ(Log, Expected) << C.Name;
  }
}

// Only removals are logged, so the log stays empty: creating a second owned component sends no
// removal notice to the first.
TEST(Components, InsertionsReachOnlyTheOwner) {
  std::vector<std::string> Log;
  TComponent Owner(nullptr);
  new TListener(&Owner, Log);
  new TComponent(&Owner);
  EXPECT_TRUE(Log.empty());
}

// The grandchild belongs to Child, not Owner, so Owner counts 2 while deleting Owner destroys all
// 3 probes: two directly, one through Child.
TEST(Components, OwnerFreesItsComponents) {
  int Destroyed = 0;
  auto* Owner = new TComponent(nullptr);
  auto* Child = new TProbe(Owner, Destroyed);
  new TProbe(Child, Destroyed);
  new TProbe(Owner, Destroyed);
  EXPECT_EQ(Owner->ComponentCount(), 2);
  EXPECT_EQ(Owner->Components(0), Child);
  EXPECT_EQ(Child->ComponentIndex(), 0);
  delete Owner;
  EXPECT_EQ(Destroyed, 3);
}

// Ok shares Cancel's owner and Stranger has none; freeing Cancel must clear both buddy links and
// leave only Ok in the owner.
TEST(Components, FreedComponentLeavesOwnerAndTellsThoseThatAsked) {
  TComponent Owner(nullptr);
  auto* Ok = new TSampleControl(&Owner);
  auto* Cancel = new TSampleControl(&Owner);
  auto* Stranger = new TSampleControl(nullptr);
  Ok->SetBuddy(Cancel);
  Stranger->SetBuddy(Cancel);
  delete Cancel;
  EXPECT_EQ(Owner.ComponentCount(), 1);
  EXPECT_EQ(Owner.Components(0), Ok);
  EXPECT_EQ(Ok->Buddy(), nullptr);
  EXPECT_EQ(Stranger->Buddy(), nullptr) << "told although owned elsewhere";
  // The link goes both ways: freeing the one that asked leaves no dangling entry.
  auto* Other = new TSampleControl(&Owner);
  Other->SetBuddy(Stranger);
  delete Other;
  delete Stranger;
  // Stranger never belonged to Owner, so only Ok remains after both deletions.
  EXPECT_EQ(Owner.ComponentCount(), 1);
}

TEST(Components, NamesAreIdentifiersUniqueIgnoringCase) {
  TComponent Owner(nullptr);
  auto* First = new TComponent(&Owner);
  auto* Second = new TComponent(&Owner);
  First->SetName("btnOk");
  // Each is refused: a leading digit, a space, a hyphen, non-ASCII characters and a dot.
  const char* Invalid[] = {"1abc", "a b", "a-b", "名字", "a.b"};
  for (const char* Name : Invalid) EXPECT_THROW(Second->SetName(Name), EComponentError) << Name;
  try {
    // Matching ignores case, so "BTNOK" clashes with "btnOk"; the message quotes the name as it
    // was asked for.
    Second->SetName("BTNOK");
    FAIL();
  } catch (const EComponentError& E) {
    EXPECT_EQ(E.Message(), "A component named BTNOK already exists");
  }
  First->SetName("BtnOK");  // its own name in other letters
  Second->SetName("_second2");
  EXPECT_EQ(Owner.FindComponent("btnok"), First);
  EXPECT_EQ(Owner.FindComponent("_SECOND2"), Second);
  // The empty name is never found, though unnamed components exist.
  EXPECT_EQ(Owner.FindComponent(""), nullptr);
  EXPECT_EQ(Owner.FindComponent("none"), nullptr);
  // Clearing a name drops it from the lookup.
  Second->SetName("");
  EXPECT_EQ(Owner.FindComponent("_second2"), nullptr);
}

// The owner's name index is kept through every rename, removal and free:
// each live name is found in any case, each dropped one is not.
TEST(Components, NamesStayFoundIgnoringCaseThroughManyChanges) {
  // A fixed seed makes any failing step reproducible.
  std::mt19937 Random(7);
  TComponent Owner(nullptr), Elsewhere(nullptr);
  std::vector<TComponent*> Owned;
  std::vector<std::string> Dropped;
  // XOR with 0x20 swaps the case of an ASCII letter, each letter with even odds, so "Comp5" may
  // become "cOmP5".
  auto Flip = [&](std::string Name) {
    for (char& C : Name)
      if (std::isalpha(static_cast<unsigned char>(C)) && Random() % 2 == 0) C = static_cast<char>(C ^ 0x20);
    return Name;
  };
  // Names are unique because each step is; every third step adds a suffix, e.g. step 3 gives
  // "Comp3_LongerThanFifteen" and step 4 "Comp4".
  auto NewName = [&](int Step) { return "Comp" + std::to_string(Step) + (Step % 3 == 0 ? "_LongerThanFifteen" : ""); };
  for (int Step = 0; Step < 3000; ++Step) {
    // Pick is read only in cases 1 to 4, which need at least 40 components, so the empty case
    // never indexes.
    const size_t Pick = Owned.empty() ? 0 : Random() % Owned.size();
    // Below 40 components every step adds one; above it, each of the five actions has equal odds.
    switch (Owned.size() < 40 ? 0 : Random() % 5) {
      case 0:
        Owned.push_back(new TComponent(&Owner));
        Owned.back()->SetName(NewName(Step));
        break;
      case 1:
        Dropped.push_back(Owned[Pick]->Name());
        // A quarter of renames only flip the case of the current name, which the owner must accept
        // as its own; the rest take a fresh name.
        Owned[Pick]->SetName(Random() % 4 == 0 ? Flip(Owned[Pick]->Name()) : NewName(Step));
        break;
      case 2:
        Dropped.push_back(Owned[Pick]->Name());
        delete Owned[Pick];
        Owned.erase(Owned.begin() + static_cast<std::ptrdiff_t>(Pick));
        break;
      case 3:
        Dropped.push_back(Owned[Pick]->Name());
        // Moving it to another owner must drop the name from Owner's lookup.
        Elsewhere.InsertComponent(Owned[Pick]);
        Owned.erase(Owned.begin() + static_cast<std::ptrdiff_t>(Pick));
        break;
      default:
        Dropped.push_back(Owned[Pick]->Name());
        Owned[Pick]->SetName("");
        delete Owned[Pick];
        Owned.erase(Owned.begin() + static_cast<std::ptrdiff_t>(Pick));
    }
    if (Step % 50 != 0) continue;
    for (TComponent* C : Owned) ASSERT_EQ(Owner.FindComponent(Flip(C->Name())), C) << C->Name() << " at " << Step;
    for (const std::string& Name : Dropped) {
      TComponent* Found = Owner.FindComponent(Flip(Name));
      // A dropped name may still resolve only to a component whose name equals it ignoring case,
      // which is what a case-flipping rename leaves.
      ASSERT_TRUE(Found == nullptr || SameText(Found->Name(), Name)) << Name << " at " << Step;
    }
  }
  // Elsewhere's own lookup must find a component that arrived with its name already set.
  EXPECT_EQ(Elsewhere.FindComponent(Elsewhere.Components(0)->Name()), Elsewhere.Components(0));
}

TEST(Components, InsertRemoveAndReorder) {
  TComponent A(nullptr), B(nullptr);
  auto* X = new TComponent(&A);
  auto* Y = new TComponent(&A);
  X->SetName("X");
  // Moving Y to the front shifts X from index 0 to 1.
  Y->SetComponentIndex(0);
  EXPECT_EQ(A.Components(0), Y);
  EXPECT_EQ(X->ComponentIndex(), 1);
  // InsertComponent moves X from A to B, taking its name lookup along.
  B.InsertComponent(X);
  EXPECT_EQ(X->Owner(), &B);
  EXPECT_EQ(A.ComponentCount(), 1);
  EXPECT_EQ(B.FindComponent("x"), X);
  EXPECT_EQ(A.FindComponent("x"), nullptr) << "gone with the component to its new owner";
  X->SetName("Renamed");
  EXPECT_EQ(B.FindComponent("x"), nullptr);
  EXPECT_EQ(B.FindComponent("RENAMED"), X);
  X->SetName("X");
  auto* Clash = new TComponent(&A);
  Clash->SetName("X");
  // B already holds a component named X, so inserting Clash throws.
  EXPECT_THROW(B.InsertComponent(Clash), EComponentError);
  EXPECT_EQ(Clash->Owner(), &A) << "a refused component stays with its owner";
  // RemoveComponent detaches without freeing; Y is ownerless afterwards and the test must delete
  // it itself.
  A.RemoveComponent(Y);
  EXPECT_EQ(Y->Owner(), nullptr);
  EXPECT_EQ(Y->ComponentIndex(), -1);
  // An index past the end throws rather than returning null.
  EXPECT_THROW(A.Components(5), EListError);
  delete Y;
}

// Naming a component sets the owner's published field of that name; renaming or deleting it sets
// that field back to null.
TEST(Components, PublishedFieldFollowsTheName) {
  TSampleBase Form(nullptr);
  auto* Button = new TSampleControl(&Form);
  Button->SetName("btnOk");
  EXPECT_EQ(Form.btnOk, Button);
  Button->SetName("btnOther");
  EXPECT_EQ(Form.btnOk, nullptr);
  Button->SetName("btnCancel");
  EXPECT_EQ(Form.btnCancel, Button);
  delete Button;
  EXPECT_EQ(Form.btnCancel, nullptr);
  // A field cannot point at a component of another class.
  auto* Plain = new TComponent(&Form);
  // A name whose field expects another class is refused, and the old empty name stays.
  EXPECT_THROW(Plain->SetName("btnOk"), EComponentError);
  EXPECT_EQ(Plain->Name(), "");
}

// Destroying marks the owner and the components it owns, without freeing anything; Tag is also
// read back through the RTTI property "Tag".
TEST(Components, StateAndDestroying) {
  TComponent Owner(nullptr);
  auto* Child = new TComponent(&Owner);
  EXPECT_TRUE(Owner.ComponentState().Empty());
  Owner.Destroying();
  EXPECT_TRUE(Owner.ComponentState().Contains(csDestroying));
  EXPECT_TRUE(Child->ComponentState().Contains(csDestroying));
  Owner.SetTag(42);
  EXPECT_EQ(GetOrdProp(&Owner, "Tag"), 42);
}

TEST(Collections, ItemsKnowTheirPlace) {
  TSampleControl Control(nullptr);
  TCollection& Columns = *Control.Columns();
  // Add returns the base item type; the test casts to reach Caption.
  auto* First = static_cast<TSampleColumn*>(Columns.Add());
  auto* Second = static_cast<TSampleColumn*>(Columns.Add());
  First->Caption = "a";
  EXPECT_EQ(Columns.Count(), 2);
  EXPECT_EQ(Second->Index(), 1);
  // Items are owned by the collection, and the collection by the control.
  EXPECT_EQ(First->GetOwner(), &Columns);
  EXPECT_EQ(Columns.GetOwner(), &Control);
  Second->SetIndex(0);
  EXPECT_EQ(Columns.Items(0), Second);
  // FindItemID finds an item by its ID wherever it now stands.
  EXPECT_EQ(Columns.FindItemID(First->ID()), First);
  // Deleting an item directly removes it from the collection and renumbers the rest, so First
  // moves to 0.
  delete Second;
  EXPECT_EQ(Columns.Count(), 1);
  EXPECT_EQ(First->Index(), 0);
  Columns.Delete(0);
  EXPECT_EQ(Columns.Count(), 0);
  EXPECT_THROW(Columns.Items(0), EListError);
}

// SetOrder accepts only an exact permutation of the collection's own items; the wrong orders are
// too short, a duplicate, a foreign item, and one too many.
TEST(Collections, SetOrderTakesEachItemOnce) {
  TSampleControl Control(nullptr);
  TCollection& Columns = *Control.Columns();
  TCollectionItem* A = Columns.Add();
  TCollectionItem* B = Columns.Add();
  TCollectionItem* C = Columns.Add();
  Columns.SetOrder({C, A, B});
  EXPECT_EQ(Columns.Items(0), C);
  EXPECT_EQ(A->Index(), 1);
  EXPECT_EQ(B->Index(), 2);
  TSampleControl Other(nullptr);
  TCollectionItem* Stranger = Other.Columns()->Add();
  const std::vector<std::vector<TCollectionItem*>> Wrong = {{A, B}, {A, A, B}, {A, B, Stranger}, {A, B, C, C}};
  for (const auto& Order : Wrong) EXPECT_THROW(Columns.SetOrder(Order), EListError);
  EXPECT_EQ(Columns.Items(0), C) << "a refused order changes nothing";
}

// Long collections are kept in blocks: every change must leave the items in
// the order a plain array would have, each knowing its place.
TEST(Collections, LongCollectionsMatchAPlainArrayThroughEveryChange) {
  std::mt19937 Random(11);
  auto Pick = [&](size_t Count) { return static_cast<int>(Random() % Count); };
  TSampleControl Control(nullptr);
  TCollection& Columns = *Control.Columns();
  std::vector<TCollectionItem*> Model;
  // Each position is checked both ways: the collection's item at I, and that item's own Index().
  auto Check = [&](const char* Step) {
    ASSERT_EQ(Columns.Count(), static_cast<int>(Model.size())) << Step;
    for (size_t I = 0; I < Model.size(); ++I) {
      ASSERT_EQ(Columns.Items(static_cast<int>(I)), Model[I]) << Step << " at " << I;
      ASSERT_EQ(Model[I]->Index(), static_cast<int>(I)) << Step << " at " << I;
    }
  };
  for (int Step = 0; Step < 8000; ++Step) {
    // Below 50 items every step adds; above that, 3 of 7 outcomes add and 2 remove, so the
    // collection keeps growing.
    switch (Model.size() < 50 ? 0 : Random() % 7) {
      case 0:
        Model.push_back(Columns.Add());
        break;
      case 1:
      case 2: {
        // At may equal the count, which appends.
        const int At = Pick(Model.size() + 1);
        Model.insert(Model.begin() + At, Columns.Insert(At));
        break;
      }
      case 3: {
        const int At = Pick(Model.size());
        Columns.Delete(At);
        Model.erase(Model.begin() + At);
        break;
      }
      case 4: {  // freed by itself, wherever it is
        const int At = Pick(Model.size());
        delete Model[static_cast<size_t>(At)];
        Model.erase(Model.begin() + At);
        break;
      }
      default: {
        // Erasing then inserting at To mirrors SetIndex, where To is the final index: with five
        // items, From 1 and To 3 leaves the item at 3.
        const int From = Pick(Model.size()), To = Pick(Model.size());
        TCollectionItem* Moved = Model[static_cast<size_t>(From)];
        Moved->SetIndex(To);
        Model.erase(Model.begin() + From);
        Model.insert(Model.begin() + To, Moved);
        break;
      }
    }
    // Checks at steps 999, 1999 and so on, since a full check costs one pass over every item.
    if (Step % 1000 == 999) Check("changes");
  }
  // Guards that the run reached a long collection before the final checks.
  ASSERT_GT(Model.size(), 1000u);
  Check("changes");
  std::shuffle(Model.begin(), Model.end(), Random);
  // A shuffle of every item is a valid permutation, so SetOrder must accept it.
  Columns.SetOrder(Model);
  Check("new order");
  for (TCollectionItem* Item : Model) EXPECT_EQ(Columns.FindItemID(Item->ID()), Item);
  Columns.Clear();
  EXPECT_EQ(Columns.Count(), 0);
}

}  // namespace
