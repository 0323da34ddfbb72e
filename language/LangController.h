#pragma once

#include <memory>
#include <string>

#include "platform/components/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/rtti/Events.h"

class TStrings;
class TStringList;
class TXMLNode;
class TXMLDocument;
class TLangReader;

TANDREL_EXCEPTION(LanguageControllerError, Exception);

// Which installation's configuration names the language folder.
enum TDesignType { dtClient, dtServer };
TANDREL_ENUM(TDesignType);

// Around the application of one language-file element to one component.
using TLoadComponentEvent = TEvent<"TLoadComponentEvent", TComponent*, TXMLNode*>;

// Loads a language document (from XMLText, else from FileName) when made
// active; its reader then translates the components of a form.
class TLanguageController : public TComponent {
  TANDREL_CLASS(TLanguageController, TComponent)

  explicit TLanguageController(TComponent* AOwner);
  ~TLanguageController() override;

  // A document with a root element is loaded.
  bool Active() const;
  // While the component is read from a form resource the value is only
  // remembered; Loaded applies it. Activation raises LanguageControllerError
  // for an empty FileName without XMLText ("Cannot Find File %s!") and with
  // the parser's reason for a document that cannot be read; the controller
  // then stays inactive.
  void SetActive(bool Value);

  const std::string& FileName() const { return FileName_; }
  // A different name empties XMLText and deactivates.
  void SetFileName(const std::string& Value);
  // Used instead of the file when not empty; a change deactivates, and a
  // non-empty text empties FileName.
  TStrings* XMLText() const;
  void SetXMLText(TStrings* Value);

  // Names of components never translated (trimmed, compared without case).
  TStrings* ExcludeControls() const;
  // Copies the list; nil empties it. Changes reach an existing reader.
  void SetExcludeControls(TStrings* Value);

  // The reader of the loaded document; raises LanguageControllerError
  // "No active LanguageController!" without one.
  TLangReader* Reader() const;

  TNotifyEvent BeforeOpen;
  TNotifyEvent AfterOpen;
  TNotifyEvent BeforeClose;
  TNotifyEvent AfterClose;
  TLoadComponentEvent BeforeLoadComponent;
  TLoadComponentEvent AfterLoadComponent;

  void Loaded() override;

 private:
  void Open();
  void Close();
  void Deactivate();
  void XMLTextChanged();

  void ExcludeControlsChanged();

  std::shared_ptr<TXMLDocument> Document_;
  std::unique_ptr<TLangReader> Reader_;
  bool RequestedActive_ = false;
  std::string FileName_;
  std::unique_ptr<TStringList> XMLText_;
  std::unique_ptr<TStringList> ExcludeControls_;
};
