#pragma once

#include <memory>
#include <string>

#include "platform/core/Variant.h"

class TComponent;
class TObject;
class TXMLNode;

// Applies one language-file element to one component: each attribute names
// a property path (Caption, Font.Name, Items_3, Columns_1.Caption,
// Panels.Items_0.Text) and gives its text.
class ILangRead {
 public:
  virtual ~ILangRead() = default;

  virtual TComponent* Component() const = 0;
  virtual void SetComponent(TComponent* Value) = 0;
  virtual TXMLNode* Element() const = 0;
  virtual void SetElement(TXMLNode* Value) = 0;

  // Applies one attribute node; an attribute naming nothing that can take
  // its text is skipped.
  virtual void ApplyAttribute(TXMLNode* Node) = 0;
  // The attribute at an integer position, or of a name given as text, when
  // the element has it; any other kind of index does nothing.
  virtual void LoadItem(const Variant& Index) = 0;
  // Every attribute of the element, in document order.
  virtual void Load() = 0;
};

using ILangReadPtr = std::shared_ptr<ILangRead>;

class TComponentRead : public ILangRead {
 public:
  TComponentRead(TComponent* Component, TXMLNode* Element);

  TComponent* Component() const override { return Component_; }
  void SetComponent(TComponent* Value) override { Component_ = Value; }
  TXMLNode* Element() const override { return Element_; }
  void SetElement(TXMLNode* Value) override { Element_ = Value; }

  void ApplyAttribute(TXMLNode* Node) override;
  void LoadItem(const Variant& Index) override;
  void Load() override;

  // A string list grows to this many lines at most; a larger index is a
  // fault of the file, not a reason to fill the memory.
  static constexpr int MaxListIndex = 65535;

 private:
  TComponent* Component_;
  TXMLNode* Element_;
};

// Combo boxes keep their selection while a file replaces their items.
class TCustomComboBoxRead : public TComponentRead {
 public:
  using TComponentRead::TComponentRead;
  void Load() override;
};

// The data-aware combo box, alike.
class TwwDBCustomComboBoxRead : public TComponentRead {
 public:
  using TComponentRead::TComponentRead;
  void Load() override;
};

// Sets the published property Path (dotted through object properties) of
// Object to the text Value: identifiers for integer types that have them
// (clRed, crHourGlass), trimmed names for enumerations and sets, a string
// list's text for a list property. Object and event properties and a
// component's Name never take a text. False instead of raising when anything
// fails.
bool SetPropByPath(TObject* Object, const std::string& Path, const std::string& Value);
