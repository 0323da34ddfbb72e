#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Forms.h"

class TBitmap;
class TCodeConverter;
struct TPropInfo;
class TOvLangController;

// The base of every form of the module: it owns the form's code converter
// and language controller and gives phrase lookup, message boxes, one-time
// text conversion, translation from the language packages of its class
// chain, and a disabled image for every single-image button glyph.
class TOVForm : public TForm {
  TANDREL_CLASS(TOVForm, TForm)

  explicit TOVForm(TComponent* AOwner);
  ~TOVForm() override;

  TCodeConverter* OvConverter = nullptr;
  TOvLangController* LangController = nullptr;

  // The texts went through ConvertTexts once.
  bool TextsConverted = false;
  // Translate from the language packages on every show.
  bool TranslateOnShow = false;

  // Applies the language packages of the classes from the first one below
  // TForm down to Component's own class, so the most derived wins.
  virtual void TranslateByClassChain(TComponent* Component);
  // The same without TOVForm's own package.
  virtual void TranslateByOwnClasses(TComponent* Component);

  // Bound in the form resource; derived forms call them first.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);

  // The phrase Key of the language file of ClassName; DefaultText (through
  // DesignToUI when ConvertDefault, as defaults are in the design code
  // page) when the file or the key is missing.
  void GetPhrase(const std::string& ClassName, const std::string& Key, std::string& Text, bool ConvertDefault,
                 const std::string& DefaultText) const;
  // A message dialog of the class library's type and button-set numbers
  // (3 and 3: confirmation, Yes and No); gives the modal result.
  int MessageBox(const std::string& Text, int DlgType, int Buttons);
  // Converts the form's texts, lists included, once.
  void ConvertTexts();

  std::string GetSysCodePage() const;
  std::string GetUICodePage() const;
  uint8_t GetUIConvertMode() const;
  uint8_t GetDBConvertMode() const;

 private:
  void TranslateClasses(TComponent* Component, bool WithOwnBase);
};

// Gives a one-image glyph its disabled-state image: the glyph doubles its
// width and shows the embossed shape of its dark and edge pixels on the
// right. The caller checks that the glyph holds exactly one image.
void AppendDisabledImage(TBitmap& Glyph);

// A component's published text property ImeName (emptied when a form is
// made, so the user's own input method is used); nil when it has none.
const TPropInfo* ImeNameProp(const TComponent* Component);
