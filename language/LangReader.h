#pragma once

#include <memory>

#include "language/ComponentRead.h"
#include "language/LangController.h"

class TStringList;
class TXMLDocument;

// Walks a component and everything it owns and applies to each the first
// element of the document named like it; the root element stands for the
// form. Components named in the exclusion list are left as they are (their
// own components are still visited). The parts a control makes for itself
// take no element by their name: a form component may share it.
class TLangReader {
 public:
  TLangReader(std::shared_ptr<TXMLDocument> Document, const TStrings* ExcludeControls,
              TLoadComponentEvent BeforeLoadComponent, TLoadComponentEvent AfterLoadComponent);
  virtual ~TLangReader();
  TLangReader(const TLangReader&) = delete;
  TLangReader& operator=(const TLangReader&) = delete;

  virtual void LoadComponent(TComponent* Component);

  TStrings* ExcludeControls() const;
  void SetExcludeControls(const TStrings* Value);

 private:
  bool IsExcluded(const std::string& Name) const;
  bool AnswersToName(const TComponent* Component) const;
  void Apply(TComponent* Component, TXMLNode* Element);

  std::shared_ptr<TXMLDocument> Document_;
  std::unique_ptr<TStringList> ExcludeControls_;
  TLoadComponentEvent BeforeLoadComponent_;
  TLoadComponentEvent AfterLoadComponent_;
  // The component the current walk began with.
  const TComponent* Start_ = nullptr;
};

// The reader for a component's class: the combo boxes keep their selection.
class TReaderFactory {
 public:
  static ILangReadPtr CreateReader(TComponent* Component, TXMLNode* Element);
};
