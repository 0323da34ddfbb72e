/*
 * Holds a parsed language document and the reader that applies it to forms. Open parses XMLText
 * when it has lines and FileName otherwise, and it makes the reader only after a successful parse.
 * Close drops both the reader and the document. Changing the source deactivates the controller, so
 * the next activation reads the new source. While a form resource is loading, SetActive only
 * records the request, and Loaded carries it out.
 */
#include "language/LangController.h"

#include "language/LangReader.h"
#include "platform/core/Classes.h"
#include "platform/core/Format.h"
#include "platform/rtti/Publish.h"
#include "platform/xml/XMLDoc.h"

TANDREL_ENUM_NAMES(TDesignType, "dtClient", "dtServer")

// The descendant publishes what forms set.
TANDREL_PUBLISH(TLanguageController) {}

TLanguageController::TLanguageController(TComponent* AOwner)
    : TComponent(AOwner),
      XMLText_(std::make_unique<TStringList>()),
      ExcludeControls_(std::make_unique<TStringList>()) {
  // The handlers capture this; the destructor clears them so that no change made while the lists
  // are destroyed calls back into the controller.
  XMLText_->OnChange = [this](TStrings*) { XMLTextChanged(); };
  ExcludeControls_->OnChange = [this](TStrings*) { ExcludeControlsChanged(); };
}

TLanguageController::~TLanguageController() {
  XMLText_->OnChange = nullptr;
  ExcludeControls_->OnChange = nullptr;
}

bool TLanguageController::Active() const {
  return Document_ != nullptr && Document_->DocumentElement() != nullptr;
}

void TLanguageController::SetActive(bool Value) {
  // FileName and XMLText may not be read yet, so opening now could use the wrong source.
  if (ComponentState().Contains(csLoading)) {
    RequestedActive_ = Value;
    return;
  }
  // An active controller is not reopened; a new source deactivates it first.
  if (Value == Active()) return;
  if (Value)
    Open();
  else
    Close();
}

void TLanguageController::Loaded() {
  TComponent::Loaded();
  SetActive(RequestedActive_);
}

void TLanguageController::SetFileName(const std::string& Value) {
  if (Value == FileName_) return;
  FileName_ = Value;
  // Open prefers XMLText, so it is emptied for the new name to take effect.
  XMLText_->Clear();
  Deactivate();
}

TStrings* TLanguageController::XMLText() const { return XMLText_.get(); }

void TLanguageController::SetXMLText(TStrings* Value) {
  if (Value == nullptr)
    XMLText_->Clear();
  else
    XMLText_->Assign(Value);
}

void TLanguageController::XMLTextChanged() {
  if (ComponentState().Contains(csLoading)) return;
  // An emptied text keeps FileName, so activation falls back to the file.
  if (XMLText_->Count() > 0) FileName_.clear();
  Deactivate();
}

TStrings* TLanguageController::ExcludeControls() const { return ExcludeControls_.get(); }

void TLanguageController::SetExcludeControls(TStrings* Value) {
  if (Value == nullptr)
    ExcludeControls_->Clear();
  else
    ExcludeControls_->Assign(Value);
}

void TLanguageController::ExcludeControlsChanged() {
  // The reader keeps its own copy of the list, so changes must be forwarded to it.
  if (Reader_ != nullptr) Reader_->SetExcludeControls(ExcludeControls_.get());
}

TLangReader* TLanguageController::Reader() const {
  if (!Active() || Reader_ == nullptr) throw LanguageControllerError("No active LanguageController!");
  return Reader_.get();
}

void TLanguageController::Open() {
  BeforeOpen(this);
  // Both are dropped before parsing, so a failed open leaves Active false and Reader raising.
  Reader_.reset();
  Document_.reset();
  auto Document = CoDOMDocument::Create();
  bool Loaded;
  if (XMLText_->Count() > 0) {
    Loaded = Document->LoadXML(XMLText_->Text());
  } else {
    if (FileName_.empty()) throw LanguageControllerError(Format("Cannot Find File %s!", {FileName_}));
    Loaded = Document->Load(FileName_);
  }
  if (!Loaded) throw LanguageControllerError(Document->ParseError().Reason);
  // The reader receives its copy of the shared document before the pointer is moved into
  // Document_. In the other order the reader would get null.
  Reader_ = std::make_unique<TLangReader>(Document, ExcludeControls_.get(), BeforeLoadComponent, AfterLoadComponent);
  Document_ = std::move(Document);
  AfterOpen(this);
}

// Unlike SetActive(false), leaves an activity asked for while loading alone:
// a resource may name its package after it asks for activity.
void TLanguageController::Deactivate() {
  if (Active()) Close();
}

void TLanguageController::Close() {
  BeforeClose(this);
  Reader_.reset();
  Document_.reset();
  AfterClose(this);
}
