#include "language/LangReader.h"

#include <exception>

#include "platform/components/Component.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DBComboBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Forms.h"
#include "platform/xml/XMLDoc.h"

ILangReadPtr TReaderFactory::CreateReader(TComponent* Component, TXMLNode* Element) {
  if (dynamic_cast<TDBComboBox*>(Component) != nullptr)
    return std::make_shared<TwwDBCustomComboBoxRead>(Component, Element);
  if (dynamic_cast<TCustomComboBox*>(Component) != nullptr)
    return std::make_shared<TCustomComboBoxRead>(Component, Element);
  return std::make_shared<TComponentRead>(Component, Element);
}

TLangReader::TLangReader(std::shared_ptr<TXMLDocument> Document, const TStrings* ExcludeControls,
                         TLoadComponentEvent BeforeLoadComponent, TLoadComponentEvent AfterLoadComponent)
    : Document_(std::move(Document)),
      ExcludeControls_(std::make_unique<TStringList>()),
      BeforeLoadComponent_(BeforeLoadComponent),
      AfterLoadComponent_(AfterLoadComponent) {
  SetExcludeControls(ExcludeControls);
}

TLangReader::~TLangReader() = default;

TStrings* TLangReader::ExcludeControls() const { return ExcludeControls_.get(); }

void TLangReader::SetExcludeControls(const TStrings* Value) {
  if (Value == nullptr)
    ExcludeControls_->Clear();
  else
    ExcludeControls_->Assign(Value);
}

bool TLangReader::IsExcluded(const std::string& Name) const {
  const std::string Trimmed = Trim(Name);
  for (int I = 0; I < ExcludeControls_->Count(); ++I)
    if (SameText(Trim(ExcludeControls_->Strings(I)), Trimmed)) return true;
  return false;
}

void TLangReader::Apply(TComponent* Component, TXMLNode* Element) {
  BeforeLoadComponent_(Component, Element);
  TReaderFactory::CreateReader(Component, Element)->Load();
  AfterLoadComponent_(Component, Element);
}

// The form's own components (and those of the component the walk began
// with) answer to an element of their name anywhere in the document. The
// parts a control makes for itself do not: their texts come through the
// control's own properties (the selection panel's words and hints), and an
// element meant for a form component of the same name (the condition
// form's btnDelete) must not reach the panel's glyph-only btnDelete.
bool TLangReader::AnswersToName(const TComponent* Component) const {
  const TComponent* Owner = Component->Owner();
  return Component == Start_ || Owner == nullptr || Owner == Start_ || dynamic_cast<const TCustomForm*>(Owner) != nullptr;
}

void TLangReader::LoadComponent(TComponent* Component) {
  if (Component == nullptr || Document_ == nullptr) return;
  const bool Starts = Start_ == nullptr;
  if (Starts) Start_ = Component;
  struct TWalkEnd {
    TLangReader& Reader;
    bool Starts;
    ~TWalkEnd() {
      if (Starts) Reader.Start_ = nullptr;
    }
  } WalkEnd{*this, Starts};
  TXMLNode* Root = Document_->DocumentElement();
  if (Root != nullptr && dynamic_cast<TCustomForm*>(Component) != nullptr)
    Apply(Component, Root);
  const std::string& Name = Component->Name();
  if (!Name.empty() && !IsExcluded(Name) && AnswersToName(Component)) {
    TXMLNode* Element = nullptr;
    try {
      Element = Document_->SelectSingleNode("//" + Name);
    } catch (const std::exception&) {
      // A name that is no XML name has no element.
    }
    if (Element != nullptr) Apply(Component, Element);
  }
  for (int I = 0; I < Component->ComponentCount(); ++I) LoadComponent(Component->Components(I));
}
